/*
 * Hands a link to SDL and turns its zero-for-success result into true.
 */
#include "app/platform/SdlUrl.h"

#include <SDL.h>

namespace App {

bool OpenUrlWithSdl(const std::string& url, const Engine::Logger& log) {
    if (SDL_OpenURL(url.c_str()) == 0)
        return true;
    log.Warning("cannot open " + url + ": " + SDL_GetError());
    return false;
}

} // namespace App
