#include "game/bot/BotUpgradesManager.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelTowersHolder.h"
#include "game/bot/BotLog.h"

#include <algorithm>

namespace Game {

namespace {
constexpr int OfferSize = 3;
} // namespace

BotUpgradesManager::BotUpgradesManager(BotUpgradesManagerLinks links) : _links(links) {}

BotUpgradesManager::~BotUpgradesManager() {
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
    if (_links.Sources.HeroUpgradeCanvasOnShow)
        _subscriptions.Add(_links.Sources.HeroUpgradeCanvasOnShow->Subscribe([this] { AbilityProccess(); }));
    if (_links.Sources.LevelManagerOnStartWave)
        _subscriptions.Add(_links.Sources.LevelManagerOnStartWave->Subscribe([this] { OnStartWave(); }));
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
    for (int i = 0; i < OfferSize && !available.empty(); ++i) {
        const int index = _links.Random.Range(0, static_cast<int>(available.size()));
        const UpgradeCardSO* card = available[static_cast<std::size_t>(index)];
        _randomCards.push_back(card);
        Line([card] { return "Добавляет в список " + card->Name; });
        available.erase(available.begin() + index);
    }
}

const UpgradeCardSO* BotUpgradesManager::GetChoosenAbility() {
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
    if (choosenAbility.UpgradeLevels.empty())
        return;
    const int last = static_cast<int>(choosenAbility.UpgradeLevels.size()) - 1;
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

int BotUpgradesManager::GetUpgradeLevel(const std::string& upgradeKey) const {
    const auto it = _upgrades.find(upgradeKey);
    return it == _upgrades.end() ? 0 : it->second;
}

void BotUpgradesManager::Upgrade(const Game::Upgrade* upgrade, const std::string& key) {
    if (!upgrade || !Apply(*upgrade))
        return;
    ++_upgrades[key];
}

bool BotUpgradesManager::Apply(const Game::Upgrade& upgrade) {
    const float v = upgrade.Value;
    const int whole = static_cast<int>(v);
    // The bot's row and the Royal tower, as the board returns them for the bot's side.
    const auto botTowers = [this](bool royalOnly) {
        if (!_board)
            return std::vector<Tower*>{};
        return royalOnly ? _board->GetTowersOfType(TowerTypes::RoyalTower, true)
                         : _board->GetAllTowers(nullptr, true);
    };
    switch (upgrade.Kind) {
    case UpgradeKind::ReplenishmentOfTheTreasury:
        _extraTokensOnStartWave += whole;
        return true;
    case UpgradeKind::RoyalBlood:
        for (Tower* tower : botTowers(true)) {
            tower->AddPermanentAttack(whole);
            tower->AddPermanentHP(whole);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::Discount:
        _hasFreeCard = true;
        return true;
    case UpgradeKind::Strengthening:
        for (Tower* tower : botTowers(false)) {
            tower->AddPermanentHP(whole);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::WeaponSharpening:
        for (Tower* tower : botTowers(false)) {
            tower->AddPermanentAttack(whole);
            tower->UpdateView();
        }
        return true;
    case UpgradeKind::EpicLuck:
        OnNextAddTowersNeedToAddEpic.Raise();
        return true;
    case UpgradeKind::RareLuck:
        _hasRareTower = true;
        return true;
    case UpgradeKind::Expansion:
        OnAddExtraLevelSlot.Raise();
        return true;
    case UpgradeKind::AcceleratedTraining:
        _extraExperience += v;
        return true;
    case UpgradeKind::InteractionEnhancement:
        _extraTemporaryBonus += v;
        return true;
    case UpgradeKind::Fatigue:
        _decreaseEnemyStatsCoefficient -= v;
        return true;
    case UpgradeKind::IncreasedConcentration:
        _poisonCoefficient += v;
        return true;
    case UpgradeKind::MoreGunpowder:
        _explosionCoefficient += v;
        return true;
    case UpgradeKind::DeathRattle:
        _extraDeathCoefficient += v;
        return true;
    case UpgradeKind::SolidFoundation:
        _extraMaxLevel = 0;
        _onAddExtraTowerLevel.Raise();
        return true;
    }
    return false;
}

void BotUpgradesManager::OnStartWave() {
    OnAddExtraTokens.Raise(_extraTokensOnStartWave);
}

} // namespace Game
