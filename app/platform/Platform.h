#pragma once
// Platform: the few things a desktop and a browser do differently around the session. A desktop runs
// the loop itself; a browser runs it from its animation frame, keeps the data folder in its persistent
// storage and lets the page reach the session (its visibility, the notch, the texts on screen).
#include "game/ui/menu/SettingsPopup.h"

#include <filesystem>
#include <functional>

namespace App {

class Renderer;
class SceneSession;
class SessionHost;

// Calls `frame` until it answers false; `code` then gives the run's exit code. A desktop loops here.
// A browser calls it from each animation frame (a scripted run as many times as fit in one), never
// returns, and tells the page the exit code when the run ends.
void RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>& code, bool scripted);

// How the settings screen hands the save file out and takes one in; empty where the data folder can
// be reached (the screen shows it).
Game::UI::SaveFileTransfer PlatformSaveTransfer();

// Hooks the platform's events to a session that is about to run, whose save lives in `dataFolder`.
void AttachPlatform(SceneSession& session, SessionHost& host, Renderer& renderer,
                    const std::filesystem::path& dataFolder);

} // namespace App
