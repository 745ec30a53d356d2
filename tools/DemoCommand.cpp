// `crownline demo`: the headless demonstration behind `./dev play` until the window exists. It plays
// one whole match with the smart auto-player against the bot on the real shop, hero upgrade and bot
// models, and tells what happened in plain words: what each side bought and placed, the upgrade
// picks, each wave's result and the lives.
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/bot/BotUpgradesManager.h"
#include "game/config/GameConfig.h"
#include "game/match/Match.h"
#include "game/shop/upgrades/UpgradeCardSO.h"
#include "game/ui/shop/ShopUI.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tools {

namespace {

using namespace Game;

// Levels are stored from 0 and shown from 1, so a stored level of 2 prints as "level 3".
std::string TowerLine(const Tower& t) {
    return t.Config().Name + " (level " + std::to_string(t.Level() + 1) + ", " + std::to_string(t.Health()) +
           " hp, " + std::to_string(t.Attack()) + " atk)";
}

std::string RowLine(const Battle& b, bool bot) {
    std::string line;
    const auto& slots = b.Board->GetActualTowers(bot);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        line += "    [" + std::to_string(i + 1) + "] ";
        // The open state is tested first, so a closed slot reads "closed" whether or not it holds
        // a tower.
        if (!slots[i]->IsOpen())
            line += "closed";
        else if (const Tower* t = slots[i]->GetTower())
            line += TowerLine(*t);
        else
            line += "empty";
        line += "\n";
    }
    return line;
}

std::string Lives(const std::vector<bool>& lives) {
    std::string s;
    for (bool alive : lives)
        s += alive ? "[+]" : "[ ]";
    return s;
}

// What stands on a row: per slot the tower key and level, to tell what the bot changed.
std::vector<std::pair<const TowerSettingsSO*, int>> RowState(const Battle& b, bool bot) {
    std::vector<std::pair<const TowerSettingsSO*, int>> row;
    for (const LevelSlot* slot : b.Board->GetActualTowers(bot)) {
        const Tower* t = slot->GetTower();
        // An empty slot still gets an entry, a null key with level 0, so that an index means the
        // same slot in two snapshots and they can be compared position by position.
        row.emplace_back(t ? &t->Config() : nullptr, t ? t->Level() : 0);
    }
    return row;
}

std::string Join(const std::vector<std::string>& parts) {
    // Keeps the sentence whole when a round had no purchases or picks, as in "You bought:
    // nothing."
    if (parts.empty())
        return "nothing";
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i)
        s += (i ? ", " : "") + parts[i];
    return s;
}

// `log` is the command line's (`--log`): its debug channel carries the rules' and the bot's lines.
int RunDemo(const std::string& contentDir, int level, std::uint64_t seed, const Engine::Logger& log) {
    const auto loaded =
        LoadMatchContent(contentDir.empty() ? DefaultContentDirectory() : std::filesystem::path(contentDir));
    if (!loaded.Content) {
        for (const auto& e : loaded.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    const int levels = static_cast<int>(loaded.Content->Config->LevelsSettings.Levels.size());
    // The option's validator knows only the lower bound; the upper one depends on the content, so
    // it can be tested only after loading.
    if (level < 1 || level > levels) {
        std::fprintf(stderr, "crownline demo: --level %d: the content has levels 1 to %d\n", level, levels);
        return 2;
    }
    MatchOptions options;
    options.Seed = seed;
    // The match counts levels from 0, so --level 3 becomes 2.
    options.Level = level - 1;
    options.Player = PlayerStrength::Smart;
    Match match(*loaded.Content, options, log);
    Battle& b = match.GetBattle();

    // The story is gathered by event handlers: purchases and picks pile up in these lists between
    // waves, and the start-wave handler prints and empties them. The bot's side is worked out by
    // comparing its state with what was kept from the previous wave start.
    std::vector<std::string> playerBuys, playerPicks;
    // Taken before the match starts, so that round 1 has a baseline to compare with.
    auto botRow = RowState(b, true);
    std::map<std::string, int> botPicks;
    int wave = 0;
    Engine::SubscriptionSet subs;
    // A drop is told once the board has taken the card (a card that went back to the shop was not bought).
    std::string pendingDrop;
    const TowerSettingsSO* pendingCard = nullptr;
    subs.Add(match.Player().OnDropCard.Subscribe([&](const TowerSettingsSO& card, int slot) {
        const LevelSlot* target = b.Shop->BoardSlot(slot);
        // Dropping a card on a tower with the same config counts as a merge. The test compares
        // addresses, not names, so it relies on both sides pointing at the same config object.
        // This has to be decided at the drop, while the slot still shows what stood there before.
        const bool merge = target && target->GetTower() && &target->GetTower()->Config() == &card;
        pendingCard = &card;
        pendingDrop = card.Name + (merge ? " merged into slot " : " on slot ") + std::to_string(slot + 1);
    }));
    subs.Add(b.Board->Events().LevelSlotOnSetupComplete.Subscribe([&](const Item& item) {
        // The purchase is recorded only if the finished item is the card last dropped. The pending
        // card is cleared either way, so a later setup of the same card without a new drop is not
        // counted again.
        if (item.Config == pendingCard)
            playerBuys.push_back(pendingDrop);
        pendingCard = nullptr;
    }));
    subs.Add(match.Player().OnReroll.Subscribe([&] { playerBuys.push_back("a reroll"); }));
    subs.Add(match.Player().OnTakeUpgrade.Subscribe(
        [&](const UpgradeCardSO& card) { playerPicks.push_back(card.Name); }));
    subs.Add(b.LevelOnStartWave.Subscribe([&] {
        // This counts rounds, not waves: winning wave 1, losing wave 2 and fighting it again
        // prints "Round 3: wave 2".
        ++wave;
        // A lost wave is fought again, so rounds can outnumber the level's waves.
        std::printf("\nRound %d: wave %d of %d, lives %s\n", wave, b.Level->CurrentWave() + 1,
                    b.Level->WavesCount(), Lives(b.Level->GetLifes()).c_str());
        std::printf("  You bought: %s.\n", Join(playerBuys).c_str());
        std::printf("  Your upgrade: %s.\n", Join(playerPicks).c_str());
        playerBuys.clear();
        playerPicks.clear();

        std::vector<std::string> botBuys;
        const auto now = RowState(b, true);
        for (std::size_t i = 0; i < now.size(); ++i) {
            // A different config in a slot reads as a new tower, and the same config with a higher
            // level as a raise: stored level 0 going to 1 prints "raised to level 2". Only the net
            // change since the last wave start shows, so two raises in between give one entry, and
            // a slot that became empty is not mentioned. Indexing botRow with i needs the row to
            // keep its number of slots.
            if (now[i].first && now[i].first != botRow[i].first)
                botBuys.push_back(now[i].first->Name + " on slot " + std::to_string(i + 1));
            else if (now[i].first && now[i].second > botRow[i].second)
                botBuys.push_back(now[i].first->Name + " raised to level " +
                                  std::to_string(now[i].second + 1));
        }
        // Becomes the baseline for the next round; it must be replaced after the comparison, or no
        // change would be found.
        botRow = now;
        std::vector<std::string> botUpgrades;
        if (const BotUpgradesManager* bot = b.Bot.UpgradesManager()) {
            // Upgrades() gives a running count per card key, so a count above the remembered one
            // means a new pick. A key seen for the first time is created in botPicks with 0, which
            // makes its first pick pass as 1 > 0. A card picked twice since the last wave is named
            // once.
            for (const auto& [key, picks] : bot->Upgrades())
                if (picks > botPicks[key]) {
                    const UpgradeCardSO* card = loaded.Content->Upgrades->GetCard(key);
                    // A key without a card in the content is printed as it is.
                    botUpgrades.push_back(card ? card->Name : key);
                }
            botPicks = bot->Upgrades();
        }
        std::printf("  The bot bought: %s.\n", Join(botBuys).c_str());
        std::printf("  The bot's upgrade: %s.\n", Join(botUpgrades).c_str());
        std::printf("  Your row (slot 1 stands next to the Royal tower):\n%s", RowLine(b, false).c_str());
        std::printf("  The bot's row:\n%s", RowLine(b, true).c_str());
    }));
    subs.Add(b.Fight->OnFinishWave.Subscribe([&](bool success, bool) {
        std::printf("  %6.1fs  %s\n", b.Time.GameTime(),
                    success ? "Wave won." : "The Royal tower fell: a life is lost.");
    }));
    subs.Add(b.Level->OnUpdateLifes.Subscribe([&](const LevelManager::Lifes& lives) {
        std::printf("           Lives %s\n", Lives(lives).c_str());
    }));
    subs.Add(match.Player().OnFireSkill.Subscribe([&](SkillTypes type) {
        std::printf("  %6.1fs  you fire %s\n", b.Time.GameTime(),
                    std::string(SkillTypesTable.Name(type)).c_str());
    }));

    // Starting comes after the subscriptions, so events raised during the start reach the handlers
    // too.
    match.Start();
    const auto* lvl = b.Level->CurrentLevel();
    std::printf("Crownline - %s, %d waves, %zu lives; the smart auto-player against the bot\n",
                lvl->BiomeData.Name.c_str(), b.Level->WavesCount(), b.Level->GetLifes().size());
    // The rounds are told by the handlers while this call runs, which puts them before the totals
    // below.
    const MatchStats& stats = match.Run();
    // Only a match that did not finish counts as a failure. A lost match is still a complete
    // demonstration and returns 0.
    if (!stats.Finished) {
        std::printf("\nThe match did not end within %ld frames.\n", stats.Frames);
        return 1;
    }
    std::printf("\nThe level is %s after %.0f seconds of game time: %d of %d waves won, lives %s.\n",
                stats.Won ? "won" : "lost", stats.GameSeconds, stats.WavesWon, stats.Waves,
                Lives(b.Level->GetLifes()).c_str());
    std::printf("Tokens: you earned %.0f and spent %.0f; the bot earned %.0f and spent %.0f.\n",
                stats.PlayerEarned, stats.PlayerSpent, stats.BotEarned, stats.BotSpent);
    std::printf(
        "\nThe game window is `./dev window`; `./dev test` runs the rules' tests, `crownline sim` plays "
        "many matches, `crownline sandbox` plays your own scenarios.\n");
    return 0;
}

} // namespace

void RegisterDemoCommand(CliContext& cli) {
    struct Args {
        std::string Content;
        int Level = 1;
        std::uint64_t Seed = 1;
    };
    // Shared by the option bindings, which write to it during the parse, and the stored action,
    // which reads it after this function has returned. Without --seed the seed is 1 on each run,
    // not a fresh random one.
    auto args = std::make_shared<Args>();
    auto* demo =
        cli.App.add_subcommand("demo", "play one whole match with the smart auto-player and tell the story");
    demo->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    demo->add_option("--level", args->Level, "level number, from 1")->check(LevelNumber());
    demo->add_option("--seed", args->Seed, "random seed");
    demo->callback([&cli, args] {
        cli.Action = [&cli, args] {
            // The logger is made inside the action because the --log value is settled only once
            // parsing is done.
            const Engine::Logger log = MakeLogger(cli.Options);
            return RunDemo(args->Content, args->Level, args->Seed, log);
        };
    });
}

} // namespace Tools
