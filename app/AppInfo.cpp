#include "app/AppInfo.h"

#include <SDL.h>

namespace App {

std::string_view VersionText() {
    return CROWNLINE_VERSION;
}

std::string ProductLine() {
    return std::string(ProductName) + " " + std::string(VersionText());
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
    SDL_free(path);
    return result;
}

} // namespace App
