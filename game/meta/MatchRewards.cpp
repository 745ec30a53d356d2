/*
 * Settles a finished match in two steps: a decision that only reads the saved state and the purse,
 * and a payment that changes both. Compute stores its result in a MatchReward, and Apply pays from
 * that stored result without drawing again, so the amounts shown and paid come from one decision.
 * The payout class runs the payment at most once, from Pay or from the save event, whichever comes
 * first.
 */
#include "game/meta/MatchRewards.h"

#include "game/meta/SaveSystem.h"
#include "game/shop/CashManager.h"

#include <algorithm>

namespace Game {

namespace {

using Core::Currencies;

int Trunc(float value) {
    return static_cast<int>(value);
}

const Card* FindCard(const CardsList& cards, const std::string& key) {
    for (const Card* card : cards.Cards)
        if (card && card->CardKey() == key)
            return card;
    return nullptr;
}

// The owned cards still to be drawn, in the collection's order. A saved key the content no longer
// knows cannot be dropped, so it never enters; nor does a card that never levels up, whose parts
// would be worth nothing.
class CardPool {
public:
    CardPool(const CardMap& owned, const CardsList& all) {
        for (const auto& [key, entry] : owned)
            if (const Card* card = FindCard(all, key); card && !card->NeverLevels())
                _cards.push_back(card);
    }
    bool Empty() const { return _cards.empty(); }
    // The pool must not be empty, since the index has to name an existing card; Compute tests
    // Empty first. Erasing the card is what keeps it from being drawn twice.
    const Card* TakeRandom(Engine::Random& random) {
        const int index = random.Range(0, static_cast<int>(_cards.size()));
        const Card* card = _cards[static_cast<std::size_t>(index)];
        _cards.erase(_cards.begin() + index);
        return card;
    }
    void Remove(const Card* card) { std::erase(_cards, card); }

private:
    std::vector<const Card*> _cards;
};

} // namespace

// With no level the waves, currencies and experience stay zero, yet cards are still drawn. The
// drops point at cards held by the rules, so those cards must outlive the reward.
MatchReward MatchRewards::Compute(const MatchRewardRules& rules, const MatchOutcome& outcome,
                                  const SaveData& save, const Core::CashManager& cash,
                                  Engine::Random& random) {
    MatchReward reward;
    reward.Won = outcome.Won;
    reward.LastOpenTowerCardNumber = save.LastOpenTowerCardNumber;
    reward.PurseSoft = cash.GetAmountInGame(Currencies::SoftCurrency);
    reward.PurseHard = cash.GetAmountInGame(Currencies::HardCurrency);
    if (outcome.Level) {
        const LevelSettingsSO& level = *outcome.Level;
        const int count = static_cast<int>(level.Waves.size());
        reward.WavesCount = count;
        // A loss is clamped to the level's waves: 7 reported out of 5 counts as 5.
        reward.WavesWon = outcome.Won ? count : std::clamp(outcome.WavesWon, 0, count);
        reward.Progress = count > 0 ? static_cast<float>(reward.WavesWon) / static_cast<float>(count)
                                    : (outcome.Won ? 1.0f : 0.0f);
        reward.BiomeName = level.BiomeData.Name;
        for (const Core::Cost& cost : level.BiomeData.Reward) {
            RewardLine line{cost.Type, reward.Progress * cost.Value, 0, 0};
            line.Paid = Trunc(line.Share);
            // The purse is added before truncating, so fractions can add up: a progress of 0.25 on
            // a value of 10 gives a share of 2.5 and pays 2, while a soft purse of 7.75 makes the
            // shown amount 10 (from 10.25), not 9.
            float shown = line.Share;
            if (cost.Type == Currencies::SoftCurrency || cost.Type == Currencies::HardCurrency)
                shown += cash.GetAmountInGame(cost.Type);
            line.Shown = Trunc(shown);
            if (cost.Type == Currencies::Trophy)
                reward.ScoreDelta = line.Share;
            reward.Currencies.push_back(line);
        }
        reward.Experience = Trunc(reward.Progress * static_cast<float>(level.BiomeData.Experience));
    }

    const DropRange& types = outcome.Won ? rules.Drop.CardTypesOnWin : rules.Drop.CardTypesOnLose;
    const DropRange& amounts = outcome.Won ? rules.Drop.CardAmountOnWin : rules.Drop.CardAmountOnLose;
    const int draws = random.Range(Trunc(types.x), Trunc(types.y));
    const int startCount = static_cast<int>(rules.StartCards.Cards.size());
    const int allCount = static_cast<int>(rules.AllCards.Cards.size());
    CardPool pool(save.TowersCards, rules.AllCards);
    for (int i = 0; i < draws; ++i) {
        // Drawn before the card is chosen, even if the predefined amount replaces it below; moving
        // this draw would change the results for a given generator state.
        int amount = random.Range(Trunc(amounts.x), Trunc(amounts.y));
        const Card* card = nullptr;
        // Start cards take the first places of AllCards, so with 5 of them and 2 cards opened
        // since, the next locked card is at index 7. The sum is taken in 64 bits so that a huge
        // saved count cannot overflow.
        const long long next = static_cast<long long>(reward.LastOpenTowerCardNumber) + startCount;
        if (i == 0 && reward.LastOpenTowerCardNumber >= 0 && next < allCount) {
            card = rules.AllCards.Cards[static_cast<std::size_t>(next)];
            reward.LastOpenTowerCardNumber += 1;
            // An unlocked card may already hold parts; it must not come again in this result.
            pool.Remove(card);
        } else if (i == 1 && reward.LastOpenTowerCardNumber == 1 && rules.Drop.PredefinedCardDrop &&
                   rules.Drop.PredefinedCardDrop != reward.Cards.front().Card) {
            // The count was already raised by the first draw, so a player who began at 0 has 1
            // here. Cards.front() exists because a first draw without a card would have ended the
            // loop.
            card = rules.Drop.PredefinedCardDrop;
            amount = rules.Drop.PredefinedCardAmount;
            pool.Remove(card);
        } else {
            if (pool.Empty())
                break;
            card = pool.TakeRandom(random);
        }
        // The save is not changed here, so IsNew compares with what was owned before the match.
        reward.Cards.push_back({card, amount, !save.TowersCards.contains(card->CardKey())});
    }
    return reward;
}

// The purse must be collected before it is cleared, or a win would lose it. Without trophies the
// previous LastScoreDeltaChange stays.
void MatchRewards::Apply(const MatchReward& reward, SaveData& save, Core::CashManager& cash) {
    for (const CardDrop& drop : reward.Cards)
        save.TryToAddCard(drop.Card->CardKey(), drop.Amount);
    save.LastOpenTowerCardNumber = reward.LastOpenTowerCardNumber;
    if (reward.ScoreDelta)
        save.LastScoreDeltaChange = *reward.ScoreDelta;
    cash.AddAndSave(static_cast<float>(reward.Experience), Currencies::Exp);
    for (const RewardLine& line : reward.Currencies)
        cash.AddAndSave(static_cast<float>(line.Paid), line.Type);
    if (reward.Won)
        cash.CollectInGameCurrencies();
    cash.ClearInGameCurrencies();
}

MatchRewardPayout::MatchRewardPayout(MatchReward reward, SaveSystem& save, Core::CashManager& cash)
    : _reward(std::move(reward)), _save(save), _cash(cash) {
    // The handler captures this, so the payout has to stay at one address while subscribed.
    _beforeWrite = _save.OnDataSave.Subscribe([this](SaveData&) { PayInMemory(); });
}

void MatchRewardPayout::PayInMemory() {
    if (_paid)
        return;
    // Set before anything is paid, so a save raised during Apply or OnPaid cannot pay a second
    // time.
    _paid = true;
    MatchRewards::Apply(_reward, _save.Data(), _cash);
    if (OnPaid)
        OnPaid(_reward);
}

bool MatchRewardPayout::Pay() {
    if (_paid)
        return false;
    PayInMemory();
    // The save event runs PayInMemory again, which returns at once because the reward is paid. The
    // true below means that this call paid, not that the write succeeded.
    _save.SaveData();
    return true;
}

std::string MatchRewards::FormatRewardValue(int value) {
    return "x " + std::to_string(value);
}

} // namespace Game
