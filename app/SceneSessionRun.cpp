#include "app/SceneSession.h"
#include "app/SessionHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <tuple>

namespace App {

namespace {

constexpr float FrameSeconds = 1.0f / 120.0f;

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int SceneSession::Run(SessionHost& host, const SessionRun& run, std::ostream& errors) {
    const bool scripted = run.Scripted;
    const std::vector<ScriptStep>& steps = run.Steps;
    if (scripted) {
        std::error_code ec;
        std::filesystem::create_directories(run.Shots, ec);
    }
    // The first frame fixes the output size the input maps through.
    host.Draw();

    if (!scripted) {
        auto last = std::chrono::steady_clock::now();
        double accumulator = 0.0;
        for (;;) {
            if (!host.PumpEvents())
                return 0;
            const auto now = std::chrono::steady_clock::now();
            accumulator += std::min(std::chrono::duration<double>(now - last).count(), 0.25);
            last = now;
            for (int n = 0; accumulator >= FrameSeconds && n < 30; ++n) {
                StepFrame();
                accumulator -= FrameSeconds;
            }
            accumulator = std::min(accumulator, static_cast<double>(FrameSeconds));
            host.Draw();
            host.Present();
        }
    }

    // A scripted run: one fixed frame per loop, the script acting between frames.
    std::size_t index = 0;
    long frame = 0; // frames spent in the current step
    long total = 0;
    // Where the time of a run goes, told with --verbose.
    double logicSeconds = 0.0, drawSeconds = 0.0;
    long pictures = 0;
    const auto fps = [](float seconds) { return static_cast<long>(std::lround(seconds / FrameSeconds)); };
    auto& touches = _touches;
    // Where a pressed finger is, for the steps that move and lift it.
    Engine::Vec2 finger, moveFrom;
    // A tap's or drag's ends, found when the step begins (a hint's only then).
    Engine::Vec2 from, to;
    for (;;) {
        bool frameDue = false;
        while (!frameDue && index < steps.size()) {
            const ScriptStep& s = steps[index];
            const auto next = [&] {
                ++index;
                frame = 0;
            };
            switch (s.Kind) {
            case StepKind::Wait:
                if (frame < fps(s.Seconds)) {
                    ++frame;
                    frameDue = true;
                } else {
                    next();
                }
                break;
            case StepKind::Tap:
                if (frame == 0) {
                    from = s.From;
                    if (s.AtHint) {
                        const auto hint = HintTap();
                        if (!hint) {
                            errors << s.Where << ": no tutorial hint to tap on screen\n";
                            return 2;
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
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0) {
                    from = s.From;
                    to = s.To;
                    if (s.AtHint) {
                        const auto hint = HintDrag();
                        if (!hint) {
                            errors << s.Where << ": no tutorial finger path on screen\n";
                            return 2;
                        }
                        std::tie(from, to) = *hint;
                    }
                    touches.Press(0, from);
                } else if (frame <= hold) {
                } else if (frame <= hold + n) {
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
                finger = s.From;
                frameDue = true;
                next();
                break;
            case StepKind::Move: {
                const long n = std::max(1L, fps(s.Seconds));
                if (frame == 0)
                    moveFrom = finger;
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
                PressKey(s.Text);
                next();
                break;
            case StepKind::Type:
                TextInput(s.Text);
                next();
                break;
            case StepKind::Until:
                if (Holds(s.Text)) {
                    next();
                } else if (frame >= fps(s.Seconds)) {
                    errors << s.Where << ": timed out after " << s.Seconds << " s waiting for " << s.Text
                           << "\n";
                    return 2;
                } else {
                    ++frame;
                    frameDue = true;
                }
                break;
            case StepKind::Shot: {
                const auto t0 = std::chrono::steady_clock::now();
                host.Draw();
                drawSeconds += SecondsSince(t0);
                ++pictures;
                std::string error;
                const auto file = run.Shots / (s.Text + ".png");
                if (!host.SavePicture(file, error)) {
                    errors << s.Where << ": cannot write " << file.string() << ": " << error << "\n";
                    return 1;
                }
                next();
                break;
            }
            case StepKind::Dump: {
                // The frame as it stands, so the dump lists the texts the screen shows now.
                host.Draw();
                nlohmann::json state = Dump();
                state["texts"] = host.DrawnTexts();
                const auto file = run.Shots / (s.Text + ".json");
                std::ofstream dump(file);
                dump << state.dump(2) << "\n";
                if (!dump) {
                    errors << s.Where << ": cannot write " << file.string() << "\n";
                    return 1;
                }
                next();
                break;
            }
            }
        }
        if (!frameDue) {
            if (run.Verbose)
                errors << "script done: " << total << " frames, logic "
                       << (total ? logicSeconds * 1000.0 / static_cast<double>(total) : 0.0)
                       << " ms a frame; " << pictures << " shots drawn, "
                       << (pictures ? drawSeconds * 1000.0 / static_cast<double>(pictures) : 0.0)
                       << " ms a picture at " << host.OutputSizeText() << "\n";
            return 0;
        }
        if (!host.PumpEvents()) {
            errors << run.ScriptFile.string() << ": the window was closed before the script ended\n";
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        StepFrame();
        logicSeconds += SecondsSince(t0);
        ++total;
        // A visible window shows the run at about 60 pictures per second of game time.
        if (host.HasWindow() && total % 2 == 0) {
            host.Draw();
            host.Present();
        }
    }
}

} // namespace App
