// Battle benchmarks: one frame step of a full battle (both rows full, 10 enemies on each path) and
// one whole wave from the fight button to the end of the level, the hero upgrade window included.
#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/core/GlobalEventsManager.h"
#include "game/match/MatchContent.h"
#include "game/match/PlayerAction.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace Game;
using Json = nlohmann::json;

const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

Json ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(text.str());
}

// The shipped content with one level whose only wave is `enemies` copies of one enemy.
std::unique_ptr<const MatchContent> ContentWithWave(int enemies, int health, int attack) {
    Json levels = ReadJson(ContentDir / "levels.json");
    Json level = levels["Levels"][0];
    Json list = Json::array();
    for (int i = 0; i < enemies; ++i)
        list.push_back({{"Config", "goblin"}, {"Health", health}, {"Attack", attack}});
    level["Waves"] = Json::array({Json{{"Enemies", list}}});
    levels["Levels"] = Json::array({level});
    auto loaded = LoadMatchContent(ContentDir, {{"levels.json", levels}});
    if (!loaded.Content)
        throw std::runtime_error(loaded.Errors.front());
    return std::move(loaded.Content);
}

struct BenchBattle {
    explicit BenchBattle(const MatchContent& content)
        : Cash(Save, content.Config->CurrenciesSettings, Engine::NullLogger()),
          B(BattleSetup::Of(content, Save, Cash, Global, Engine::NullLogger(), 1)) {
        B.Start();
    }
    bool Fight() {
        return ExecuteAction(PlayerAction::Fight(), PlayerActionTargets::Of(B)) == ActionRefusal::None;
    }
    // The player takes the first card as soon as the upgrade window lets them (the first offer is
    // the tutorial's, which waits for a tap).
    void TakeOffer() { ExecuteAction(PlayerAction::TakeUpgrade(0), PlayerActionTargets::Of(B)); }
    // Opens every slot of both rows and fills it with a sturdy tower.
    void FillRows(int health, int attack) {
        const TowerTypes types[] = {TowerTypes::Paladin, TowerTypes::Guardian, TowerTypes::Chest,
                                    TowerTypes::Glass,   TowerTypes::Ladder,   TowerTypes::Squire};
        for (int bot = 0; bot < 2; ++bot) {
            const auto& slots = B.Board->GetActualTowers(bot == 1);
            for (std::size_t i = 0; i < slots.size(); ++i) {
                slots[i]->Open();
                Item item(B.Context, *B.Config.GetTowerOfType(types[i % std::size(types)]), bot == 1);
                item.HealthOverride = health;
                item.AttackOverride = attack;
                slots[i]->TryToSetupItem(item, bot == 1);
            }
        }
    }
    SaveData Save;
    Core::GlobalEventsManager Global;
    Core::CashManager Cash;
    Battle B;
};

void BM_BattleFrameStep(benchmark::State& state) {
    const auto content = ContentWithWave(10, 1'000'000, 1);
    BenchBattle battle(*content);
    battle.FillRows(1'000'000, 1);
    battle.Fight();
    // Into the fight, past the walk-in, so the front enemies are charging and exchanging blows.
    battle.B.RunUntil(
        [&] {
            battle.TakeOffer();
            return battle.B.Phase() == BattlePhase::Fight;
        },
        120 * 60);
    for (int i = 0; i < 120 * 8; ++i)
        battle.B.StepFrame();
    long exchanges = 0;
    Engine::Subscription count = battle.B.Events.EnemyOnFight.Subscribe([&](Enemy&, Tower&) { ++exchanges; });
    for (auto _ : state)
        battle.B.StepFrame();
    state.counters["enemies"] =
        static_cast<double>(battle.B.Fight->PlayerEnemies().size() + battle.B.Fight->BotEnemies().size());
    state.counters["exchanges/frame"] =
        static_cast<double>(exchanges) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleFrameStep)->Unit(benchmark::kMicrosecond);

void BM_BattleWholeWave(benchmark::State& state) {
    const auto content = ContentWithWave(10, 12, 3);
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto battle = std::make_unique<BenchBattle>(*content);
        battle->FillRows(40, 4);
        const auto start = battle->B.Time.FrameCount();
        state.ResumeTiming();
        battle->Fight();
        battle->B.RunUntil(
            [&] {
                battle->TakeOffer();
                return battle->B.IsGameOver();
            },
            120 * 600);
        frames += battle->B.Time.FrameCount() - start;
        state.PauseTiming();
        battle.reset();
        state.ResumeTiming();
    }
    state.counters["frames/wave"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleWholeWave)->Unit(benchmark::kMillisecond);

} // namespace
