/*
 * Runs frames back to back until one answers false; save transfer and session hooks are left empty
 * here.
 */
#ifndef __EMSCRIPTEN__
#include "app/platform/Platform.h"

namespace App {

void RunFrameLoop(const std::function<bool()>& frame, const std::function<int()>&, bool) {
    while (frame()) {
    }
}

Game::UI::SaveFileTransfer PlatformSaveTransfer() {
    return {};
}

void AttachPlatform(SceneSession&, SessionHost&, Renderer&, const std::filesystem::path&) {}

} // namespace App
#endif
