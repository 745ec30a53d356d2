/*
 * Turns the JSON text of a scripted run into a checked list of steps, or into one error message
 * that names the offending place. Loading reads the whole file and hands its text to the parser,
 * which finds the array of steps and takes them in order. Each step is first checked by itself,
 * then against the finger state left by the steps before it. The checks throw on the first problem
 * and the parser catches it, so a caller gets either steps or an error and sees no exception from
 * these checks.
 */
#include "app/Script.h"

#include "game/config/JsonReader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace App {

namespace {

using nlohmann::json;

// Thrown by the step checks with a complete message, and caught in ParseScript, which copies the
// message into the result.
struct Failure {
    std::string Message;
};

// "." and ".." would pass the character test below, yet they name directories, so they are refused
// by name. Separators such as '/' and '\' fail the character test, so a name cannot lead into
// another directory.
bool IsPlainName(const std::string& s) {
    if (s.empty() || s.size() > 100 || s == "." || s == "..")
        return false;
    for (const char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_' || c == '.'))
            return false;
    return true;
}

// A day: longer is a slip, not a script.
constexpr double MaxStepSeconds = 86400.0;

float Seconds(const json& v, const std::string& where, bool positive) {
    if (!v.is_number())
        throw Failure{where + ": expected a number of seconds"};
    const double s = v.get<double>();
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too. The range is checked on the double, before narrowing to float.
    if (!(s >= 0.0) || (positive && s <= 0.0) || s > MaxStepSeconds)
        throw Failure{where + (positive ? ": expected seconds above 0 and at most 86400"
                                        : ": expected seconds from 0 to 86400")};
    return static_cast<float>(s);
}

// The bound keeps the conversion to float in Point within range: 1e39 is a valid JSON number but
// does not fit a float.
bool IsCoordinate(const json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

Engine::Vec2 Point(const json& v, const std::string& where) {
    if (!v.is_array() || v.size() != 2 || !IsCoordinate(v[0]) || !IsCoordinate(v[1]))
        throw Failure{where + ": expected a position [x, y]"};
    return {v[0].get<float>(), v[1].get<float>()};
}

// Checks run from the general to the particular: one known action, no stray fields, then the
// action's own value. `where` locates the step, and `at` adds the action, as in "file:
// /steps/3/tap".
ScriptStep ParseStep(const json& step, const std::string& where) {
    if (!step.is_object())
        throw Failure{where + ": expected a step object"};
    static const char* actions[] = {"wait", "tap",   "drag", "key",     "until", "shot",
                                    "dump", "press", "move", "release", "type"};
    std::string action;
    // The loop goes on after a match so that a second action is noticed. Names are reported in
    // table order: a step with both "tap" and "wait" gives "wait" first.
    for (const char* a : actions)
        if (step.contains(a)) {
            if (!action.empty())
                throw Failure{where + ": one action per step, found \"" + action + "\" and \"" + a + "\""};
            action = a;
        }
    if (action.empty())
        throw Failure{where +
                      ": no action (wait, tap, drag, press, move, release, key, type, until, shot or dump)"};
    // Extra fields depend on the action, so "seconds" beside "tap" or "timeout" beside "wait" is
    // an error, not silently ignored.
    for (const auto& [key, value] : step.items())
        if (key != action && !((action == "drag" || action == "move") && key == "seconds") &&
            !(action == "until" && key == "timeout"))
            throw Failure{where + "/" + key + ": unknown field"};

    ScriptStep s;
    s.Where = where;
    const std::string at = where + "/" + action;
    const json& v = step.at(action);
    if (action == "wait") {
        s.Kind = StepKind::Wait;
        s.Seconds = Seconds(v, at, false);
    } else if (action == "tap") {
        s.Kind = StepKind::Tap;
        // Comparing a JSON array with a string is simply false, so positions fall through to
        // Point. With a hint, From keeps its default and AtHint must be tested before it is used.
        if (v == "hint")
            s.AtHint = true;
        else
            s.From = Point(v, at);
    } else if (action == "drag") {
        s.Kind = StepKind::Drag;
        if (v == "hint") {
            s.AtHint = true;
        } else {
            if (!v.is_array() || v.size() != 2)
                throw Failure{at + ": expected [[x1, y1], [x2, y2]] or \"hint\""};
            s.From = Point(v[0], at + "/0");
            s.To = Point(v[1], at + "/1");
        }
        s.Seconds = step.contains("seconds") ? Seconds(step["seconds"], where + "/seconds", false) : 0.25f;
    } else if (action == "press") {
        s.Kind = StepKind::Press;
        s.From = Point(v, at);
    } else if (action == "move") {
        s.Kind = StepKind::Move;
        s.To = Point(v, at);
        s.Seconds = step.contains("seconds") ? Seconds(step["seconds"], where + "/seconds", false) : 0.25f;
    } else if (action == "release") {
        s.Kind = StepKind::Release;
        if (!v.is_boolean() || !v.get<bool>())
            throw Failure{at + ": expected true"};
    } else if (action == "type") {
        s.Kind = StepKind::Type;
        if (!v.is_string())
            throw Failure{at + ": expected the text to type"};
        s.Text = v.get<std::string>();
    } else if (action == "key") {
        s.Kind = StepKind::Key;
        if (!v.is_string() || !IsScriptKey(v.get<std::string>()))
            throw Failure{at + ": expected a key name (Escape, Space, R, 1 to 5, Return or Backspace)"};
        s.Text = v.get<std::string>();
    } else if (action == "until") {
        s.Kind = StepKind::Until;
        if (!v.is_string() || !IsScriptCondition(v.get<std::string>()))
            throw Failure{at + ": expected \"scene:NAME\", \"canvas:NAME\", \"state:NAME\", \"phase:NAME\", "
                               "\"tutorial:ID\" or \"replay:done\""};
        s.Text = v.get<std::string>();
        // The timeout has no default, and it must be above 0.
        if (!step.contains("timeout"))
            throw Failure{where + "/timeout: missing (seconds to wait at most)"};
        s.Seconds = Seconds(step["timeout"], where + "/timeout", true);
    } else {
        // Only shot and dump are left here; a new entry in `actions` needs its own branch above,
        // or it would be taken for a dump.
        s.Kind = action == "shot" ? StepKind::Shot : StepKind::Dump;
        if (!v.is_string() || !IsPlainName(v.get<std::string>()))
            throw Failure{at + ": expected a plain name (letters, digits, '-', '_', '.'), not a path"};
        s.Text = v.get<std::string>();
    }
    return s;
}

// The finger a press leaves down is the one taps and drags use too.
void CheckFinger(const ScriptStep& s, const std::string& where, bool& down) {
    switch (s.Kind) {
    case StepKind::Press:
    case StepKind::Tap:
    case StepKind::Drag:
        if (down)
            throw Failure{where + ": the finger is still down from a press (release it first)"};
        // Only a press leaves the finger down; a tap or drag ends with it up, so another may
        // follow directly.
        down = s.Kind == StepKind::Press;
        break;
    case StepKind::Move:
    case StepKind::Release:
        if (!down)
            throw Failure{where + ": no finger is down (press first)"};
        // A move keeps the finger down, so several can follow one press; a release lifts it.
        down = s.Kind == StepKind::Move;
        break;
    // Other steps leave the state alone, so a wait or shot may stand between press and release.
    default:
        break;
    }
}

} // namespace

bool IsScriptKey(std::string_view name) {
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '5')
        return true;
    return name == "Escape" || name == "Space" || name == "R" || name == "Return" || name == "Backspace";
}

bool IsScriptCondition(std::string_view c) {
    if (c == "replay:done")
        return true;
    // The length test refuses a bare prefix: "scene:" fails, "scene:X" passes. Whether the name
    // exists is not checked here.
    for (const std::string_view prefix : {"scene:", "canvas:", "state:", "phase:", "tutorial:"})
        if (c.size() > prefix.size() && c.substr(0, prefix.size()) == prefix)
            return true;
    return false;
}

ScriptLoadResult ParseScript(std::string_view text, const std::string& fileName) {
    ScriptLoadResult result;
    Game::ContentLoading::JsonReadError error;
    const auto read = Game::ContentLoading::ReadJson<json>(text, error);
    if (!read) {
        result.Error = error.Line(fileName);
        return result;
    }
    const json& doc = *read;
    try {
        std::string base;
        const json* steps = &doc;
        if (doc.is_object()) {
            for (const auto& [key, value] : doc.items())
                if (key != "steps")
                    throw Failure{fileName + ": /" + key + ": unknown field"};
            if (!doc.contains("steps"))
                throw Failure{fileName + ": /steps: missing"};
            steps = &doc.at("steps");
            // Stays empty for a bare array, so step 3 is "/3" there and "/steps/3" in an object.
            base = "/steps";
        }
        if (!steps->is_array())
            throw Failure{fileName + ": " + (base.empty() ? "/" : base) + ": expected an array of steps"};
        // Lives outside the loop because the finger's state carries over from step to step.
        bool fingerDown = false;
        for (std::size_t i = 0; i < steps->size(); ++i) {
            const std::string where = fileName + ": " + base + "/" + std::to_string(i);
            ScriptStep step = ParseStep((*steps)[i], where);
            CheckFinger(step, where, fingerDown);
            result.Steps.push_back(std::move(step));
        }
    } catch (const Failure& f) {
        // Steps accepted before the failure are dropped, so a broken script never yields a partial
        // run.
        result.Steps.clear();
        result.Error = f.Message;
    }
    return result;
}

ScriptLoadResult LoadScript(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ScriptLoadResult r;
        r.Error = file.string() + ": cannot read the file";
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), file.string());
}

} // namespace App
