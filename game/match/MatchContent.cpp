/*
 * Loads the parts of a match's content one after another and gathers the problems of all loaders
 * in one list. Independent parts come first, then the upgrades, which need the game config, then
 * the bot's settings, which need the upgrades and the board layout. The bundle is handed out only
 * if no problem was reported and each part is present, so the caller gets either content or at
 * least one error.
 */
#include "game/match/MatchContent.h"

#include "game/bot/BotConfigLoader.h"
#include "game/meta/PlayerXpConfigLoader.h"

namespace Game {

MatchContentLoadResult LoadMatchContent(const std::filesystem::path& directory) {
    return LoadMatchContent(directory, {});
}

MatchContentLoadResult LoadMatchContent(const std::filesystem::path& directory,
                                        const std::map<std::string, nlohmann::json>& replacedFiles) {
    MatchContentLoadResult result;
    auto content = std::make_unique<MatchContent>();
    // Appends, so the errors stay in the order in which the parts were loaded.
    const auto take = [&](std::vector<std::string>& errors) {
        result.Errors.insert(result.Errors.end(), errors.begin(), errors.end());
    };

    auto game = LoadGameConfig(directory, replacedFiles);
    take(game.Errors);
    auto layout = LoadBoardLayout(directory);
    take(layout.Errors);
    auto camera = Core::LoadCameraSettings(directory);
    take(camera.Errors);
    auto leagues = Social::LoadLeaguesSettings(directory);
    take(leagues.Errors);
    auto users = Social::LoadUsersContent(directory);
    take(users.Errors);
    auto playerLevels = LoadPlayerXpConfig(directory);
    take(playerLevels.Errors);
    auto device = Platform::LoadDeviceSettings(directory);
    take(device.Errors);
    auto tutorials = Tutorials::LoadTutorials(directory);
    take(tutorials.Errors);
    // Parts are moved in even when their loader reported errors, so each one is tested for
    // presence before it is used below.
    content->Config = std::move(game.Config);
    content->Layout = std::move(layout.Layout);
    content->Camera = std::move(camera.Settings);
    content->Leagues = std::move(leagues.Settings);
    content->Users = std::move(users.Content);
    content->PlayerLevels = std::move(playerLevels.Config);
    content->Device = std::move(device.Settings);
    content->Tutorials = std::move(tutorials.Content);

    // The upgrade cards name towers, the bot's settings name upgrade cards and slots of the board.
    if (content->Config) {
        // Needs the config already moved into the bundle. Without a config the upgrades are
        // skipped, and the bot's settings with them, so the list holds the cause and not its
        // consequences.
        auto upgrades = LoadUpgradesConfig(directory, *content->Config, replacedFiles);
        take(upgrades.Errors);
        content->Upgrades = std::move(upgrades.Config);
    }
    if (content->Upgrades && content->Layout) {
        auto bot = LoadBotConfig(directory, *content->Upgrades,
                                 static_cast<int>(content->Layout->BotRow.Slots.size()));
        take(bot.Errors);
        content->Bot = std::move(bot.Config);
    }

    // A single error withholds the bundle, even when every part was filled in.
    if (result.Errors.empty() && content->Config && content->Layout && content->Upgrades && content->Bot &&
        content->Camera && content->Leagues && content->Users && content->PlayerLevels && content->Device &&
        content->Tutorials)
        result.Content = std::move(content);
    else if (result.Errors.empty())
        // A failure always says where, even when a part gave no reason.
        result.Errors.push_back(directory.string() + ": the content could not be loaded");
    return result;
}

} // namespace Game
