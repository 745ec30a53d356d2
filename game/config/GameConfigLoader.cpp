#include "game/config/GameConfig.h"

namespace Game {

GameConfigLoadResult LoadGameConfig(const std::filesystem::path& directory) {
    GameConfigLoadResult result;
    result.Errors.push_back(directory.string() + ": content loading not written yet");
    return result;
}

} // namespace Game
