// `crownline demo`: the headless demonstration behind `./dev play` until the window exists. It loads
// the content, sets up a small board on both rows, fights the first level's opening waves and
// tells what happened in plain words.
#include "game/battle/Battle.h"
#include "game/battle/Enemy.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "tools/Cli.h"
#include "tools/ContentCommands.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Tools {

namespace {

using namespace Game;

std::string Capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z')
        s[0] = static_cast<char>(s[0] - 'a' + 'A');
    for (auto& c : s)
        if (c == '_')
            c = ' ';
    return s;
}

std::string TowerLine(const Tower& t) {
    return t.Config().Name + " (level " + std::to_string(t.Level() + 1) + ", " + std::to_string(t.Health()) + " hp, " +
           std::to_string(t.Attack()) + " atk)";
}

std::string RowLine(const Battle& b, bool bot) {
    std::string line;
    const auto& slots = b.Board->GetActualTowers(bot);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        line += "  [" + std::to_string(i + 1) + "] ";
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

int RunDemo(const std::string& contentDir, int waves, std::uint64_t seed) {
    Engine::Logger log(Engine::Logger::StderrSink());
    auto loaded = LoadGameConfig(contentDir.empty() ? DefaultContentDirectory() : std::filesystem::path(contentDir));
    if (!loaded.Config) {
        for (const auto& e : loaded.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    auto layout = LoadBoardLayout(contentDir.empty() ? DefaultContentDirectory() : std::filesystem::path(contentDir));
    if (!layout.Layout) {
        for (const auto& e : layout.Errors)
            std::fprintf(stderr, "%s\n", e.c_str());
        return 2;
    }
    const GameConfig& config = *loaded.Config;
    SaveData save;
    Core::CashManager cash(save, config.CurrenciesSettings, log);
    Core::GlobalEventsManager global;
    Battle battle(BattleSetup{config, *layout.Layout, save, cash, global, log, seed});

    Engine::SubscriptionSet subs;
    const auto name = [&](const Tower& t) {
        if (&t == battle.Board->RoyalTower())
            return std::string("the Royal tower");
        return std::string(t.IsBotTower() ? "the bot's " : "your ") + t.Config().Name;
    };
    subs.Add(battle.Events.EnemyOnFight.Subscribe([&](Enemy& e, Tower& t) {
        std::printf("  %6.2fs  %s meets %s: tower %d hp, enemy %d hp%s\n", battle.Time.GameTime(),
                    Capitalised(e.Config().EnemyKey()).c_str(), name(t).c_str(), t.Health(), e.Health(),
                    e.IsDead() ? " - the enemy falls" : "");
    }));
    subs.Add(battle.Events.TowerOnDeath.Subscribe([&](Tower& t, CombatCharacter*) {
        std::printf("  %6.2fs  %s is down until the wave ends\n", battle.Time.GameTime(), Capitalised(name(t)).c_str());
    }));
    subs.Add(battle.Events.TowerOnAddTokens.Subscribe([&](Engine::Vec3, int n) {
        std::printf("  %6.2fs  +%d tokens for you\n", battle.Time.GameTime(), n);
    }));

    battle.Start();
    // A small opening on both rows, as a player might buy it.
    const TowerTypes opening[] = {TowerTypes::Paladin, TowerTypes::Chest, TowerTypes::Guardian};
    for (int bot = 0; bot < 2; ++bot) {
        const auto& slots = battle.Board->GetActualTowers(bot == 1);
        for (std::size_t i = 0; i < std::size(opening) && i < slots.size(); ++i) {
            Item item(battle.Context, *config.GetTowerOfType(opening[i]), bot == 1);
            slots[i]->TryToSetupItem(item, bot == 1);
        }
    }

    const auto* level = battle.Level->CurrentLevel();
    std::printf("Crownline - %s, %d waves, %zu lives\n\n", level->BiomeData.Name.c_str(), battle.Level->WavesCount(),
                battle.Level->GetLifes().size());
    std::printf("Your row (slot 1 stands next to the Royal tower):\n%s", RowLine(battle, false).c_str());
    std::printf("The bot's row:\n%s", RowLine(battle, true).c_str());
    std::printf("Royal tower: %s\n", TowerLine(*battle.Board->RoyalTower()).c_str());

    for (int w = 0; w < waves && !battle.IsGameOver(); ++w) {
        bool ended = false, won = false;
        Engine::Subscription end = battle.Fight->OnFinishWave.Subscribe([&](bool success, bool) {
            ended = true;
            won = success;
        });
        const std::size_t count = level->Waves[static_cast<std::size_t>(battle.Level->CurrentWave())].Enemies.size();
        std::printf("\nWave %d: %zu %s on each path\n", battle.Level->CurrentWave() + 1, count,
                    count == 1 ? "enemy" : "enemies");
        battle.PressFight();
        const long limit = static_cast<long>(600 * Engine::FrameDriver::DefaultFrameRate);
        if (!battle.RunUntil([&] { return ended; }, limit)) {
            std::printf("  the wave did not end in 10 minutes of game time\n");
            return 1;
        }
        std::printf("  %s  Lives %s, tokens %.0f\n", won ? "Wave won." : "The Royal tower fell: a life is lost.",
                    Lives(battle.Level->GetLifes()).c_str(), cash.GetAmountInGame(Core::Currencies::Tokens));
        battle.RunUntil([&] { return battle.IsGameOver() || battle.Phase() == BattlePhase::Shop; }, limit);
    }
    if (battle.IsGameOver())
        std::printf("\nThe level is %s.\n", battle.Result() == GameOverType::Win ? "won" : "lost");
    std::printf("\nThe windowed game comes later; `./dev test` runs the rules' tests, `crownline sandbox` plays "
                "your own scenarios.\n");
    return 0;
}

} // namespace

void RegisterDemoCommand(CliContext& cli) {
    struct Args {
        std::string Content;
        int Waves = 2;
        std::uint64_t Seed = 1;
    };
    auto args = std::make_shared<Args>();
    auto* demo = cli.App.add_subcommand("demo", "load the content, fight the opening waves headless and tell the story");
    demo->add_option("--content", args->Content, "content folder (default: the repository's content/)");
    demo->add_option("--waves", args->Waves, "how many waves to fight")->check(CLI::Range(1, 100));
    demo->add_option("--seed", args->Seed, "random seed");
    demo->callback([&cli, args] { cli.Action = [args] { return RunDemo(args->Content, args->Waves, args->Seed); }; });
}

} // namespace Tools
