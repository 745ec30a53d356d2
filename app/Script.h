#pragma once
// Script: a scripted run's list of steps, read strictly from JSON (an array of steps, or an object
// with "steps"). Each step is one object with one action: {"wait": s}, {"tap": [x, y]},
// {"drag": [[x1, y1], [x2, y2]], "seconds": s}, {"key": "Escape"}, {"type": "text"} (typed into the
// text field being edited), {"until": "kind:NAME",
// "timeout": s}, {"shot": "NAME"}, {"dump": "NAME"}. Positions are in the logical layout. Shot and
// dump names become file names, so they are plain names (letters, digits, '-', '_', '.'), never paths.
// {"tap": "hint"} taps where the running tutorial points (its button, arrow or finger, else its text on
// a tap-anywhere step) and {"drag": "hint"} drags along the tutorial finger's path, both read from the
// dump's "tutorial" when the step begins; with no hint on screen the run fails at that step.
// A dump holds the session's state and every text on screen with its box in layout units.
//
// A drag can also be spelled out, so that other steps (waits, shots, dumps) run while the finger is
// down: {"press": [x, y]} puts the finger down and leaves it there; {"move": [x, y], "seconds": s}
// glides it from where it is to (x, y) over s seconds (default 0.25; 0 jumps in one frame);
// {"release": true} lifts it where it is. Each takes at least one frame. The finger's state is checked
// when the script is read: a move or release needs a pressed finger, and a press, tap or drag needs
// it up, so a broken sequence fails with its step named instead of misbehaving halfway through a run.
#include "engine/Geometry.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace App {

enum class StepKind { Wait, Tap, Drag, Key, Type, Until, Shot, Dump, Press, Move, Release };

struct ScriptStep {
    StepKind Kind = StepKind::Wait;
    float Seconds = 0.0f; // wait, drag, move; the timeout of until
    Engine::Vec2 From;    // tap, drag, press
    Engine::Vec2 To;      // drag, move
    std::string Text;     // key name, typed text, until condition, shot or dump name
    std::string Where;    // "file: /steps/3", for messages
    bool AtHint = false;  // tap, drag: where the tutorial points, found when the step begins
};

struct ScriptLoadResult {
    std::vector<ScriptStep> Steps;
    std::string Error; // empty when the script is sound
};

// The keys a script may press.
bool IsScriptKey(std::string_view name);
// "scene:", "canvas:", "state:" or "phase:" followed by a name, "tutorial:" followed by the id of the
// tutorial to be running ("tutorial:none": none running), or "replay:done" (a playback reached its
// recording's end).
bool IsScriptCondition(std::string_view condition);

ScriptLoadResult ParseScript(std::string_view text, const std::string& fileName);
ScriptLoadResult LoadScript(const std::filesystem::path& file);

} // namespace App
