#pragma once
// MatchRewards: what one finished match pays, decided apart from any screen so the results screen,
// the season simulator and tests share one rule. Compute decides everything from the level, the
// waves won and the saved state as it is when the match ends, drawing the card parts with the given
// generator, and changes nothing; Apply then pays that decision into the state in memory. Writing
// the file is the caller's (MatchRewardPayout does both once).
//
// The share of the biome's rewards is p = waves won / waves of the level (1 on a win). Currency
// amounts and experience are paid as trunc(p x value); the trophies' untruncated share goes to
// LastScoreDeltaChange for the league popups. A win also pays the match purse into the overall
// amounts; win or loss, the purse is then emptied.
//
// Card parts: the number of cards and the parts per card are drawn from the win or loss range. The
// first card is the next locked card in unlock order while one is left (the player's first unlock
// also gives the predefined card as the second); every other card is drawn from the cards the
// player owns. A card drawn leaves the pool, so one result never names a card twice, and the draws
// stop when the pool is empty.
#include "engine/Event.h"
#include "engine/Random.h"
#include "game/config/Card.h"
#include "game/config/CardsDropConfig.h"
#include "game/config/LevelSettingsSO.h"
#include "game/meta/SaveData.h"
#include "game/shop/Currencies.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Game {

namespace Core {
class CashManager;
}
class SaveSystem;

// One dropped card: its parts, and whether the player did not own it before this result.
struct CardDrop {
    const ::Game::Card* Card = nullptr;
    int Amount = 0;
    bool IsNew = false;
};

// One line of the biome's rewards.
struct RewardLine {
    Core::Currencies Type = Core::Currencies::SoftCurrency;
    float Share = 0.0f; // p x value, untruncated
    int Paid = 0;       // what CollectReward adds: trunc(Share)
    int Shown = 0;      // what the screen shows: soft and hard include the match purse
};

struct MatchOutcome {
    const LevelSettingsSO* Level = nullptr;
    bool Won = false;
    int WavesWon = 0; // waves finished; a win counts all of them
};

// Everything one result pays, decided once.
struct MatchReward {
    bool Won = false;
    int WavesWon = 0;
    int WavesCount = 0;
    float Progress = 0.0f; // p
    std::string BiomeName;
    std::vector<RewardLine> Currencies; // in the biome's order
    int Experience = 0;                 // trunc(p x Experience)
    std::vector<CardDrop> Cards;        // in draw order
    // The trophies' untruncated share; none when the biome pays no trophies.
    std::optional<float> ScoreDelta;
    // How many non-start cards are open once the drop is added.
    int LastOpenTowerCardNumber = 0;
    // The match purse at the end (soft and hard): paid on a win, emptied in any case.
    float PurseSoft = 0.0f;
    float PurseHard = 0.0f;
};

struct MatchRewardRules {
    const CardsDropConfig& Drop;
    const CardsList& StartCards;
    const CardsList& AllCards;
};

class MatchRewards {
public:
    // The result of `outcome` for the player of `save`; `cash` gives the purse. Draws from `random`.
    static MatchReward Compute(const MatchRewardRules& rules, const MatchOutcome& outcome,
                               const SaveData& save, const Core::CashManager& cash, Engine::Random& random);
    // Pays the reward into the state in memory: parts, the unlock count, the score delta, experience,
    // the biome's currencies, the purse on a win, then the purse emptied. Call it once per reward.
    static void Apply(const MatchReward& reward, SaveData& save, Core::CashManager& cash);

    // "x {0}" filled with the value.
    static std::string FormatRewardValue(int value);
};

// Pays one computed reward once and writes the state right after it, in one atomic write, so the
// file holds either none of the reward or all of it (and the match's end with it). Until it is paid,
// any other write of the state (focus lost on the results screen) pays it first; whatever reached the
// file is never paid again, however often Pay is called or the screen shown.
class MatchRewardPayout {
public:
    MatchRewardPayout(MatchReward reward, SaveSystem& save, Core::CashManager& cash);
    MatchRewardPayout(const MatchRewardPayout&) = delete;
    MatchRewardPayout& operator=(const MatchRewardPayout&) = delete;

    const MatchReward& Reward() const { return _reward; }
    bool IsPaid() const { return _paid; }
    // Pays and writes the state; false, doing nothing, when already paid. A failed write leaves the
    // reward paid in memory for the next save to write.
    bool Pay();
    // Called once the reward is paid into the state, just before that state is written.
    std::function<void(const MatchReward&)> OnPaid;

private:
    void PayInMemory();

    MatchReward _reward;
    SaveSystem& _save;
    Core::CashManager& _cash;
    bool _paid = false;
    Engine::Subscription _beforeWrite;
};

} // namespace Game
