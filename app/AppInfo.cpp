/*
 * Joins the fixed product constants with the build's version and source path, and asks SDL for the
 * per-user folder.
 */
#include "app/AppInfo.h"

#include "game/core/App.h"

#include <SDL.h>

namespace App {

std::string ProductLine() {
    return std::string(ProductName) + " " + std::string(Game::Core::BuiltVersion());
}

std::filesystem::path DefaultAssetsDirectory() {
    return std::filesystem::path(CROWNLINE_SOURCE_DIR) / "assets";
}

std::filesystem::path DefaultContentDirectory() {
    return std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
}

std::filesystem::path UserDataDirectory() {
    const std::string org(OrganisationName), app(ProductName);
    char* path = SDL_GetPrefPath(org.c_str(), app.c_str());
    if (!path)
        return {};
    std::filesystem::path result(path);
    // SDL allocated this string, so it is freed here once the path has its own copy.
    SDL_free(path);
    return result;
}

} // namespace App
