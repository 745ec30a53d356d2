// Whole matches on the screen models: the auto-player against the bot, from the shop row to the
// level's end, on the shipped content with the first level's enemies made harmless or overwhelming.
#include "game/match/Match.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/bot/BotTowerSetter.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/shop/ShopUI.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace Game {
namespace {

const std::filesystem::path ContentDir = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

// The shipped content with every enemy of the first level at the given health and attack.
std::unique_ptr<const MatchContent> ContentWithEnemies(int health, int attack) {
    // Only the first level is changed; the tests that use this content leave MatchOptions::Level
    // alone and so meet these enemies.
    std::ifstream in(ContentDir / "levels.json");
    std::stringstream text;
    text << in.rdbuf();
    auto levels = nlohmann::json::parse(text.str());
    for (auto& wave : levels["Levels"][0]["Waves"])
        for (auto& enemy : wave["Enemies"]) {
            enemy["Health"] = health;
            enemy["Attack"] = attack;
        }
    auto loaded = LoadMatchContent(ContentDir, {{"levels.json", levels}});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    // A failed load therefore comes back as a null pointer, which the callers assert on.
    EXPECT_TRUE(loaded.Content) << (loaded.Errors.empty() ? "" : loaded.Errors.front());
    // Content is a member of loaded, so it would not be moved on its own when returned.
    return std::move(loaded.Content);
}

int TowersOnRow(Battle& b, bool bot) {
    int n = 0;
    for (const LevelSlot* slot : b.Board->GetActualTowers(bot))
        n += slot->GetTower() ? 1 : 0;
    return n;
}

struct WholeMatch : ::testing::TestWithParam<PlayerStrength> {};

TEST_P(WholeMatch, HarmlessEnemiesAreAWinWithEveryWaveAndLifeThroughTheModels) {
    const auto content = ContentWithEnemies(1, 1);
    ASSERT_TRUE(content);
    MatchOptions options;
    options.Seed = 11;
    options.Player = GetParam();
    Match match(*content, options, Engine::NullLogger());
    std::vector<GameOverType> gameOvers;
    int upgradesTaken = 0;
    Engine::SubscriptionSet subs;
    Battle& b = match.GetBattle();
    // Collecting the events in a list shows both the outcome and that it was raised exactly once.
    subs.Add(b.GlobalEvents.OnGameOver.Subscribe(
        [&](const Core::GameOverEvent& e) { gameOvers.push_back(e.GameOverType); }));
    subs.Add(match.Player().OnTakeUpgrade.Subscribe([&](const UpgradeCardSO&) { ++upgradesTaken; }));

    const MatchStats& stats = match.Run();
    ASSERT_TRUE(stats.Finished) << "frames: " << stats.Frames;
    EXPECT_TRUE(stats.Won);
    EXPECT_EQ(b.Result(), GameOverType::Win);
    EXPECT_EQ(gameOvers, std::vector<GameOverType>{GameOverType::Win});
    EXPECT_EQ(stats.Waves, b.Level->WavesCount());
    EXPECT_EQ(stats.WavesWon, stats.Waves);
    // GetLifes keeps an entry for a lost life too, so its size is the number the level began with,
    // and equality means that none was lost.
    EXPECT_EQ(stats.LivesLeft, static_cast<int>(b.Level->GetLifes().size()));
    // Everything went through the screens: cards dragged and paid, one upgrade per opening, the bot
    // on its own row with its own upgrades.
    EXPECT_GT(match.Player().Drops(), 0);
    EXPECT_GT(stats.PlayerSpent, 0.0f);
    EXPECT_GT(TowersOnRow(b, false), 0);
    EXPECT_EQ(upgradesTaken, stats.Waves);
    // Upgrades() pairs a key with how often it was taken, so the counts are summed rather than the
    // keys counted: one card taken twice and two taken once are 3 keys but 4 picks.
    int picks = 0;
    for (const auto& [key, n] : b.PlayerUpgradesManager->Upgrades())
        picks += n;
    EXPECT_EQ(picks, stats.Waves);
    EXPECT_GT(TowersOnRow(b, true), 0);
    EXPECT_GT(stats.BotSpent, 0.0f);
    // The bot's manager is reached through a pointer, so it is asserted before the next line
    // follows it.
    ASSERT_NE(b.Bot.UpgradesManager(), nullptr);
    EXPECT_FALSE(b.Bot.UpgradesManager()->Upgrades().empty());
}

INSTANTIATE_TEST_SUITE_P(Strengths, WholeMatch,
                         ::testing::Values(PlayerStrength::Random, PlayerStrength::Greedy,
                                           PlayerStrength::Smart),
                         [](const auto& p) { return std::string(PlayerStrengthName(p.param)); });

TEST(WholeMatchLoss, OverwhelmingEnemiesTakeALifePerWaveUntilTheLevelIsLost) {
    const auto content = ContentWithEnemies(5000, 5000);
    ASSERT_TRUE(content);
    MatchOptions options;
    options.Seed = 3;
    Match match(*content, options, Engine::NullLogger());
    std::vector<GameOverType> gameOvers;
    Engine::SubscriptionSet subs;
    subs.Add(match.GetBattle().GlobalEvents.OnGameOver.Subscribe(
        [&](const Core::GameOverEvent& e) { gameOvers.push_back(e.GameOverType); }));
    const MatchStats& stats = match.Run();
    ASSERT_TRUE(stats.Finished);
    EXPECT_FALSE(stats.Won);
    EXPECT_EQ(match.GetBattle().Result(), GameOverType::Lose);
    EXPECT_EQ(gameOvers, std::vector<GameOverType>{GameOverType::Lose});
    EXPECT_EQ(stats.WavesWon, 0);
    // A lost wave is fought again, so Waves counts fights, not distinct waves: with 3 lives it
    // reaches 3 while no wave is won.
    EXPECT_EQ(stats.Waves, static_cast<int>(match.GetBattle().Level->GetLifes().size()));
    EXPECT_EQ(stats.LivesLeft, 0);
    EXPECT_GT(match.Player().Drops(), 0);
}

TEST(WholeMatchDeterminism, TheSameSeedPlaysTheSameMatchAndAnotherSeedAnother) {
    const auto loaded = LoadMatchContent(ContentDir);
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    // Each call builds a new match over the same loaded content, so equal results also show that
    // the first match left nothing in the content that alters the second.
    const auto play = [&](std::uint64_t seed) {
        MatchOptions options;
        options.Seed = seed;
        Match match(*loaded.Content, options, Engine::NullLogger());
        const MatchStats s = match.Run();
        EXPECT_TRUE(s.Finished);
        // The tuple joins the outcome, the length in frames and the money of both sides; two
        // matches count as different as soon as one of these differs.
        return std::tuple(s.Won, s.Frames, s.WavesWon, s.PlayerEarned, s.PlayerSpent, s.BotEarned, s.BotSpent,
                          s.Bought);
    };
    EXPECT_EQ(play(21), play(21));
    EXPECT_NE(play(21), play(22));
}

// A match from a given state: both rows' towers stand on that state's card levels (the bot copies
// the player's cards), and the given state itself is left as it was.
TEST(WholeMatchStartSave, TowersOfBothRowsTakeTheGivenCardLevelsAndTheGivenStateStaysUntouched) {
    const auto loaded = LoadMatchContent(ContentDir);
    ASSERT_TRUE(loaded.Content) << loaded.Errors.front();
    for (const int cardLevel : {0, 6, Card::MaxMetaLevel - 1}) {
        auto start = std::make_shared<SaveData>();
        for (const Card* card : loaded.Content->Config->AllCards.Cards)
            start->TowersCards[card->CardKey()] = CardSaveData(cardLevel, 3);
        // A copy, compared at the end. The match gets the original through the shared pointer, so
        // a write to its cards would show up there.
        const CardMap before = start->TowersCards;
        MatchOptions options;
        options.Seed = 8;
        options.StartSave = start;
        Match match(*loaded.Content, options, Engine::NullLogger());
        // Start and single steps are used instead of Run, because the towers have to be looked at
        // when the first fight begins. A step that returns false fails the test and so ends the
        // loop.
        match.Start();
        Battle& b = match.GetBattle();
        // The match steps, so the auto-player places its cards.
        while (b.Phase() != BattlePhase::Fight)
            ASSERT_TRUE(match.Step());
        for (const bool bot : {false, true}) {
            int checked = 0;
            for (const LevelSlot* slot : b.Board->GetActualTowers(bot)) {
                const Tower* tower = slot->GetTower();
                const Item* item = tower ? tower->GetItem() : nullptr;
                // Left out are empty slots, towers already raised above level 0, whose stats come
                // from more than the card level, and the Royal tower.
                if (!item || item->Level != 0 || tower->Config().Type == TowerTypes::RoyalTower)
                    continue;
                EXPECT_EQ(item->Health(),
                          tower->Config().GetHealthAtCardLevel(cardLevel, Engine::NullLogger()))
                    << tower->Config().Name << " bot " << bot << " card level " << cardLevel;
                EXPECT_EQ(item->Attack(),
                          tower->Config().GetAttackAtCardLevel(cardLevel, Engine::NullLogger()))
                    << tower->Config().Name << " bot " << bot << " card level " << cardLevel;
                ++checked;
            }
            // Fails if the filter above skipped the whole row, in which case nothing was compared.
            EXPECT_GT(checked, 0) << "bot " << bot << " card level " << cardLevel;
        }
        EXPECT_EQ(start->TowersCards, before);
        // The bot's copies of the cards must not be written into the given state.
        EXPECT_TRUE(start->BotTowerCards.empty());
        EXPECT_FALSE(start->TutorialCompleted);
    }
}

TEST(WholeMatchScreens, TheFightButtonIsPressedAtItsPlaceAndTheShopTimerPressesItToo) {
    const auto loaded = LoadMatchContent(ContentDir);
    ASSERT_TRUE(loaded.Content);
    // Nobody plays: the shop time runs out, the button clicks itself, the window takes a card at random.
    MatchOptions options;
    // The test advances the battle itself rather than the match, so the auto-player does not get a
    // turn.
    Match match(*loaded.Content, options, Engine::NullLogger());
    match.Start();
    Battle& b = match.GetBattle();
    // The limit is the shop time plus 2 seconds, turned into frames at 120 a second: a timer of 30
    // would give 32 × 120 = 3840.
    const long shopFrames = static_cast<long>(loaded.Content->Config->GlobalSettings.ShopTimer + 2) * 120;
    ASSERT_TRUE(b.RunUntil([&] { return b.Phase() != BattlePhase::Shop; }, shopFrames));
    ASSERT_TRUE(b.RunUntil([&] { return b.Phase() == BattlePhase::Fight; }, 120L * 200));
    int picks = 0;
    for (const auto& [key, n] : b.PlayerUpgradesManager->Upgrades())
        picks += n;
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(b.Shop->IsShown());
}

} // namespace
} // namespace Game
