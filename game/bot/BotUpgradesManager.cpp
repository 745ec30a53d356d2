/*
 * Carries one bot pick from offer to application and passes the wave start on as a token signal.
 * SetActive connects both paths to the game's events. A pick runs in a fixed order:
 * GenerateRandomAbilities rebuilds _randomCards, GetChoosenAbility reads that list, and
 * ApplyAbility hands the matching level entry to the inherited Upgrade. Choosing without
 * generating first would work on the previous offer.
 */
#include "game/bot/BotUpgradesManager.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/bot/BotLog.h"

#include <algorithm>

namespace Game {

namespace {
constexpr int OfferSize = 3;
} // namespace

BotUpgradesManager::BotUpgradesManager(BotUpgradesManagerLinks links) : SideUpgrades(true), _links(links) {}

BotUpgradesManager::~BotUpgradesManager() {
    // The subscribed lambdas capture this, so they must be gone before the object is.
    _subscriptions.Clear();
}

template <class Build> void BotUpgradesManager::Line(Build&& build) const {
    BotLog::Line(_links.Log, _links.Time, std::forward<Build>(build));
}

void BotUpgradesManager::SetActive(bool active) {
    if (active == _isActive)
        return;
    _isActive = active;
    _subscriptions.Clear();
    if (!active)
        return;
    _subscriptions.Add(_links.Sources.HeroUpgradeCanvasOnShow.Subscribe([this] { AbilityProccess(); }));
    _subscriptions.Add(_links.Sources.LevelManagerOnStartWave.Subscribe([this] { OnStartWave(); }));
}

void BotUpgradesManager::AbilityProccess() {
    Line([] { return "Формирует список абилок для выбора"; });
    GenerateRandomAbilities();
    const UpgradeCardSO* card = GetChoosenAbility();
    if (!card)
        return;
    Line([card] { return "Выбирает абилку " + card->Name; });
    ApplyAbility(*card);
}

void BotUpgradesManager::GenerateRandomAbilities() {
    _randomCards.clear();
    std::vector<const UpgradeCardSO*> available = GetAvailableUpgradeCards();
    // A pool of two cards gives an offer of two, and an empty pool gives an empty offer.
    for (int i = 0; i < OfferSize && !available.empty(); ++i) {
        const int index = _links.Random.Range(0, static_cast<int>(available.size()));
        const UpgradeCardSO* card = available[static_cast<std::size_t>(index)];
        _randomCards.push_back(card);
        Line([card] { return "Добавляет в список " + card->Name; });
        // Removing the drawn entry keeps it from being offered twice in the same offer.
        available.erase(available.begin() + index);
    }
}

const UpgradeCardSO* BotUpgradesManager::GetChoosenAbility() {
    // Offer order decides between several preferred cards, not their order in the preference list.
    for (const UpgradeCardSO* card : _randomCards)
        if (_links.RequiredForChooseCards.Contains(card))
            return card;
    return GetRandomCard(_randomCards);
}

const UpgradeCardSO* BotUpgradesManager::GetRandomCard(const std::vector<const UpgradeCardSO*>& list) {
    if (list.empty())
        return nullptr;
    return list[static_cast<std::size_t>(_links.Random.Range(0, static_cast<int>(list.size())))];
}

void BotUpgradesManager::ApplyAbility(const UpgradeCardSO& choosenAbility) {
    // Without an entry, last would be -1 and std::clamp would get an upper bound below its lower
    // one, which is undefined.
    if (choosenAbility.UpgradeLevels.empty())
        return;
    const int last = static_cast<int>(choosenAbility.UpgradeLevels.size()) - 1;
    // With three entries last is 2: a reported level of -1 selects entry 0, level 0 selects entry
    // 1, and level 2 or more stays on entry 2.
    const int k = std::clamp(GetUpgradeLevel(choosenAbility.UpgradeKey()) + 1, 0, last);
    Line([&choosenAbility] { return "Применяет абилку " + choosenAbility.Name; });
    Upgrade(&choosenAbility.UpgradeLevels[static_cast<std::size_t>(k)].Upgrade, choosenAbility.UpgradeKey());
}

std::vector<const UpgradeCardSO*> BotUpgradesManager::GetAvailableUpgradeCards() const {
    std::vector<const UpgradeCardSO*> available;
    for (const UpgradeCardSO* card : _links.GlobalUpgradesSettings.HeroUpgradeCards)
        if (card && GetUpgradeLevel(card->UpgradeKey()) < card->MaxPicks())
            available.push_back(card);
    return available;
}

void BotUpgradesManager::OnStartWave() {
    OnAddExtraTokens.Raise(_extraTokensOnStartWave);
}

} // namespace Game
