/*
 * Drives a session frame by frame, either by the wall clock or by a script, and yields the exit
 * code. Run hands a shared SessionLoop to the platform's frame loop, which calls Frame until it
 * returns false and then reads Code. A live pass pumps events, runs as many logic frames as the
 * elapsed time has earned, then draws once. A scripted pass lets steps act until one of them needs
 * a frame, then runs exactly one, so the script's position and timing live in the loop's fields
 * between passes.
 */
#include "app/SceneSession.h"
#include "app/SessionHost.h"
#include "app/platform/Platform.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <tuple>

namespace App {

namespace {

// The length of one StepFrame. Script seconds and wall-clock time are both converted with it, so
// it has to match the session's own logic step.
constexpr float FrameSeconds = 1.0f / 120.0f;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One pass of the session's loop at a time, so that a browser can call it from its animation frame.
class SessionLoop {
public:
    // Everything but the clock is held by reference, so the session, host, run and stream must
    // stay alive for as long as frames are called. The first live pass measures its time from this
    // construction.
    SessionLoop(SceneSession& session, SessionHost& host, const SessionRun& run, std::ostream& errors)
        : _session(session), _host(host), _run(run), _errors(errors),
          _last(std::chrono::steady_clock::now()) {}

    // One pass; false once the run has ended, with its exit code in Code.
    bool Frame() { return _run.Scripted ? ScriptedFrame() : LiveFrame(); }
    // Has meaning only once Frame has returned false; until then it is 0.
    int Code = 0;

private:
    // Wall-clock frames until the window closes.
    bool LiveFrame() {
        if (!_host.PumpEvents())
            return End(0);
        const auto now = std::chrono::steady_clock::now();
        // A pass counts at most a quarter of a second, so a stall does not turn into a long burst.
        // The pace multiplies game time: at pace 4, a pass of 1/60 s earns 4/60 s, which is 8
        // logic frames instead of 2.
        _accumulator += std::min(std::chrono::duration<double>(now - _last).count(), 0.25) * _session.Pace();
        _last = now;
        // At most 30 steps a pass, which is the full quarter second at pace 1. At pace 4 a capped
        // pass earns 120 frames and still runs only 30.
        for (int n = 0; _accumulator >= FrameSeconds && n < 30; ++n) {
            _session.StepFrame();
            _accumulator -= FrameSeconds;
        }
        // Drops the backlog the step limit left, keeping at most one frame of it. Otherwise a slow
        // machine would owe more time with each pass and never catch up.
        _accumulator = std::min(_accumulator, static_cast<double>(FrameSeconds));
        _host.Draw();
        _host.Present();
        return true;
    }
    bool ScriptedFrame();
    // Returns false so that a caller can store the code and stop the loop in one statement.
    bool End(int code) {
        Code = code;
        return false;
    }

    SceneSession& _session;
    SessionHost& _host;
    const SessionRun& _run;
    std::ostream& _errors;
    std::chrono::steady_clock::time_point _last;
    double _accumulator = 0.0;
    std::size_t _index = 0;
    // Reset to 0 whenever the script moves on; a step sees 0 as its first visit and does its
    // set-up then.
    long _frame = 0; // frames spent in the current step
    long _total = 0;
    // Where the time of a run goes, told with --verbose.
    double _logicSeconds = 0.0, _drawSeconds = 0.0;
    long _pictures = 0;
    // Where a pressed finger is, for the steps that move and lift it.
    Engine::Vec2 _finger, _moveFrom;
    // A tap's or drag's ends, found when the step begins (a hint's only then).
    Engine::Vec2 _from, _to;
};

} // namespace

int SceneSession::Run(SessionHost& host, const SessionRun& run, std::ostream& errors) {
    if (run.Scripted) {
        std::error_code ec;
        // An error is not reported here.
        std::filesystem::create_directories(run.Shots, ec);
    }
    // The first frame fixes the output size the input maps through.
    host.Draw();
    // Shared with the frame calls: a browser's loop outlives this call.
    auto loop = std::make_shared<SessionLoop>(*this, host, run, errors);
    RunFrameLoop([loop] { return loop->Frame(); }, [loop] { return loop->Code; }, run.Scripted);
    // Where the frame loop outlives this call, this is still the initial 0.
    return loop->Code;
}

// A scripted run: one fixed frame per pass, the script acting between frames.
bool SessionLoop::ScriptedFrame() {
    const std::vector<ScriptStep>& steps = _run.Steps;
    // Rounds to the nearest frame: 0.5 s gives 60, while 0.004 s gives 0.
    const auto fps = [](float seconds) { return static_cast<long>(std::lround(seconds / FrameSeconds)); };
    auto& touches = _session.Touches();
    auto& index = _index;
    auto& frame = _frame;
    auto& finger = _finger;
    auto& moveFrom = _moveFrom;
    auto& from = _from;
    auto& to = _to;
    auto& errors = _errors;
    auto& host = _host;
    {
        bool frameDue = false;
        // Steps that need no game time run one after another in the same pass; the loop stops at
        // the first that asks for a frame.
        while (!frameDue && index < steps.size()) {
            const ScriptStep& s = steps[index];
            const auto next = [&] {
                ++index;
                frame = 0;
            };
            switch (s.Kind) {
            case StepKind::Wait:
                // Once the frames are spent, the next step acts in this same pass, so a wait of
                // 0.5 s costs exactly 60 frames.
                if (frame < fps(s.Seconds)) {
                    ++frame;
                    frameDue = true;
                } else {
                    next();
                }
                break;
            case StepKind::Tap:
                // A tap takes two frames: one run with the finger down and one after it lifts, so
                // the game sees both before the next step acts.
                if (frame == 0) {
                    from = s.From;
                    // Looked up once and kept in the loop, because the press itself may change the
                    // tutorial's hint before the release.
                    if (s.AtHint) {
                        const auto hint = _session.HintTap();
                        if (!hint) {
                            errors << s.Where << ": no tutorial hint to tap on screen\n";
                            return End(2);
                        }
                        from = *hint;
                    }
                    touches.Press(0, from);
                } else if (frame == 1) {
                    touches.Release(0, from);
                }
                if (frame < 2) {
                    ++frame;
                    frameDue = true;
                } else {
                    next();
                }
                break;
            case StepKind::Drag: {
                // Along a hint the finger holds the card a moment before it moves and lets it settle
                // on the slot before letting go, as a person does.
                const long hold = s.AtHint ? 18 : 0, settle = s.AtHint ? 60 : 0;
                // At least one frame, which also keeps the division below from dividing by zero. A
                // hint drag of 0.5 s presses at frame 0, holds through 18, moves from 19 to 78,
                // settles through 138 and releases at 139.
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0) {
                    from = s.From;
                    to = s.To;
                    if (s.AtHint) {
                        const auto hint = _session.HintDrag();
                        if (!hint) {
                            errors << s.Where << ": no tutorial finger path on screen\n";
                            return End(2);
                        }
                        std::tie(from, to) = *hint;
                    }
                    touches.Press(0, from);
                } else if (frame <= hold) {
                } else if (frame <= hold + n) {
                    // Reaches 1 on the last moving frame, so the finger arrives exactly at the end
                    // point.
                    const float t = static_cast<float>(frame - hold) / static_cast<float>(n);
                    touches.Move(0, from + (to - from) * t);
                } else if (frame <= hold + n + settle) {
                } else if (frame == hold + n + settle + 1) {
                    touches.Release(0, to);
                } else {
                    next();
                    break;
                }
                ++frame;
                frameDue = true;
                break;
            }
            case StepKind::Press:
                touches.Press(0, s.From);
                // Remembered because the later Move and Release steps carry on from here.
                finger = s.From;
                frameDue = true;
                next();
                break;
            case StepKind::Move: {
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0)
                    moveFrom = finger;
                // The frame is counted before the fraction is taken, so the path runs from 1/n to
                // 1. A move of 0 s jumps to its target in one frame.
                if (frame < n) {
                    ++frame;
                    const float t = static_cast<float>(frame) / static_cast<float>(n);
                    finger = moveFrom + (s.To - moveFrom) * t;
                    touches.Move(0, finger);
                    frameDue = true;
                } else {
                    next();
                }
                break;
            }
            case StepKind::Release:
                touches.Release(0, finger);
                frameDue = true;
                next();
                break;
            case StepKind::Key:
                // Asks for no frame, so a key and the step after it can act before the same logic
                // frame.
                _session.PressKey(s.Text);
                next();
                break;
            case StepKind::Type:
                _session.TextInput(s.Text);
                next();
                break;
            case StepKind::Until:
                // Tested before the time limit, so a condition that already holds costs no frame,
                // and one that comes true on the last allowed frame still passes.
                if (_session.Holds(s.Text)) {
                    next();
                } else if (frame >= fps(s.Seconds)) {
                    errors << s.Where << ": timed out after " << s.Seconds << " s waiting for " << s.Text
                           << "\n";
                    return End(2);
                } else {
                    ++frame;
                    frameDue = true;
                }
                break;
            case StepKind::Shot: {
                const auto t0 = std::chrono::steady_clock::now();
                // Drawn afresh, since passes draw only for a visible window and then only every
                // second frame. No logic frame runs, so taking a shot does not shift the script's
                // timing.
                host.Draw();
                _drawSeconds += SecondsSince(t0);
                ++_pictures;
                std::string error;
                const auto file = _run.Shots / (s.Text + ".png");
                if (!host.SavePicture(file, error)) {
                    errors << s.Where << ": cannot write " << file.string() << ": " << error << "\n";
                    return End(1);
                }
                next();
                break;
            }
            case StepKind::Dump: {
                // The frame as it stands, so the dump lists the texts the screen shows now.
                host.Draw();
                nlohmann::json state = _session.Dump();
                state["texts"] = host.DrawnTexts();
                const auto file = _run.Shots / (s.Text + ".json");
                std::ofstream dump(file);
                dump << state.dump(2) << "\n";
                // A file that could not be opened leaves the stream failed too, so this test
                // covers that case as well.
                if (!dump) {
                    errors << s.Where << ": cannot write " << file.string() << "\n";
                    return End(1);
                }
                next();
                break;
            }
            }
        }
        // The steps ran out without asking for a frame. Closing shots or dumps have been written
        // by now, and an empty script ends here at once.
        if (!frameDue) {
            if (_run.Verbose)
                errors << "script done: " << _total << " frames, logic "
                       << (_total ? _logicSeconds * 1000.0 / static_cast<double>(_total) : 0.0)
                       << " ms a frame; " << _pictures << " shots drawn, "
                       << (_pictures ? _drawSeconds * 1000.0 / static_cast<double>(_pictures) : 0.0)
                       << " ms a picture at " << host.OutputSizeText() << "\n";
            return End(0);
        }
        // Reached only when a frame is due, so a script whose last steps need no frame finishes
        // with 0 without looking at the window again.
        if (!host.PumpEvents()) {
            errors << _run.ScriptFile.string() << ": the window was closed before the script ended\n";
            return End(1);
        }
        const auto t0 = std::chrono::steady_clock::now();
        _session.StepFrame();
        _logicSeconds += SecondsSince(t0);
        ++_total;
        // A visible window shows the run at about 60 pictures per second of game time.
        if (host.HasWindow() && _total % 2 == 0) {
            // Left out of the drawing time, which covers the shots alone.
            host.Draw();
            host.Present();
        }
    }
    return true;
}

} // namespace App
