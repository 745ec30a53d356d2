// `crownline content check [DIR]`: loads and validates a content folder the way the game does.
#include "tools/ContentCommands.h"

#include "game/config/GameConfig.h"
#include "game/match/MatchContent.h"
#include "tools/Cli.h"

#include <cstdio>
#include <memory>

namespace Tools {

// Waves are summed over normal and looped levels together: two normal levels of 5 waves and one
// looped level of 3 read "2 levels + 1 looped (13 waves)".
std::string ContentSummary(const Game::GameConfig& config) {
    std::size_t waves = 0;
    for (const auto* levels : {&config.LevelsSettings.Levels, &config.LevelsSettings.LoopedLevels})
        for (const auto& level : *levels)
            waves += level.Waves.size();
    return "content OK: " + std::to_string(config.AllTowersList.Towers.size()) + " towers, " +
           std::to_string(config.CardStorage.size()) + " cards, " + std::to_string(config.Enemies.size()) +
           " enemies, " + std::to_string(config.LevelsSettings.Levels.size()) + " levels + " +
           std::to_string(config.LevelsSettings.LoopedLevels.size()) + " looped (" + std::to_string(waves) +
           " waves), " + std::to_string(config.Skills.size()) + " skills";
}

// The base folder is a compile-time macro, so a binary keeps using the path it was built with.
std::filesystem::path DefaultContentDirectory() {
    return std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
}

// Extends the line of the config-only overload. Config, Upgrades, Layout, Bot and Camera must all
// be set, since each is dereferenced here.
std::string ContentSummary(const Game::MatchContent& content) {
    std::size_t upgradeCards = content.Upgrades->HeroUpgradeCards.HeroUpgradeCards.size();
    return ContentSummary(*content.Config) + ", " + std::to_string(upgradeCards) + " upgrade cards, " +
           std::to_string(content.Layout->PlayerRow.Slots.size()) + " + " +
           std::to_string(content.Layout->BotRow.Slots.size()) + " board slots, bot pool of " +
           std::to_string(content.Bot->Upgrades.HeroUpgradeCards.HeroUpgradeCards.size()) + " cards, " +
           std::to_string(content.Camera->Rig.CameraPOV_s.size()) + " camera views";
}

int RunContentCheck(const std::filesystem::path& directory, std::FILE* out, std::FILE* err) {
    const auto result = Game::LoadMatchContent(directory);
    // A null Content marks a failed load. The errors then go out one per line, followed by their
    // total, and no summary is written.
    if (!result.Content) {
        for (const auto& line : result.Errors)
            std::fprintf(err, "%s\n", line.c_str());
        std::fprintf(err, "content check failed: %zu error%s in %s\n", result.Errors.size(),
                     result.Errors.size() == 1 ? "" : "s", directory.string().c_str());
        return 2;
    }
    std::fprintf(out, "%s\n", ContentSummary(*result.Content).c_str());
    return 0;
}

void RegisterContentCommands(CliContext& cli) {
    auto* content = cli.App.add_subcommand("content", "designer content tools");
    content->require_subcommand(1);
    auto* check = content->add_subcommand("check", "load and validate a content folder");
    auto directory = std::make_shared<std::string>();
    check->add_option("DIR", *directory, "content folder (default: the repository's content/)");
    // Parsing only stores the action, and RunCli runs it afterwards. The string is shared because
    // it must outlive this function: CLI11 writes DIR into it during the parse and the action
    // reads it later.
    check->callback([&cli, directory] {
        cli.Action = [directory] {
            // DIR is optional, and leaving it out keeps the string empty, which selects the
            // default folder.
            return RunContentCheck(directory->empty() ? DefaultContentDirectory()
                                                      : std::filesystem::path(*directory),
                                   stdout, stderr);
        };
    });
}

} // namespace Tools
