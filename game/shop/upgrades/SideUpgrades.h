#pragma once
// SideUpgrades: one side's hero upgrade state during a battle: the coefficients the battle reads
// through IUpgradeState, the one-shot flags and their events, the picks per card, and what each
// upgrade kind does to that side's state and board row. The player's UpgradesManager and the bot's
// BotUpgradesManager build on it; they differ only in how a card is chosen and where the treasury's
// tokens go.
#include "engine/Event.h"
#include "engine/Signal.h"
#include "game/battle/IUpgradeState.h"
#include "game/shop/upgrades/Upgrade.h"

#include <map>
#include <string>

namespace Game {

class LevelTowersHolder;

class SideUpgrades : public IUpgradeState {
public:
    explicit SideUpgrades(bool isBotSide) : _isBotSide(isBotSide) {}
    SideUpgrades(const SideUpgrades&) = delete;
    SideUpgrades& operator=(const SideUpgrades&) = delete;

    // The board whose row of this side receives the tower upgrades; may be null.
    void SetBoard(LevelTowersHolder* board) { _board = board; }

    // Applies a taken upgrade; nothing for a null upgrade or an unknown kind (neither is counted).
    void Upgrade(const Game::Upgrade* upgrade, const std::string& key);
    // Picks of the card, 0 when never taken.
    int GetUpgradeLevel(const std::string& upgradeKey) const;

    // --- IUpgradeState.
    float TemporaryBonus() const override { return _extraTemporaryBonus; }
    float DecreaseEnemyStatsCoefficient() const override { return _decreaseEnemyStatsCoefficient; }
    float PoisonCoefficient() const override { return _poisonCoefficient; }
    float ExplosionCoefficient() const override { return _explosionCoefficient; }
    float DeathCoefficient() const override { return _extraDeathCoefficient; }
    float ExpCoefficient() const override { return _extraExperience; }
    int ExtraMaxLevel() const override { return _extraMaxLevel; }
    Engine::Event<>& OnAddExtraTowerLevel() override { return _onAddExtraTowerLevel; }

    bool HasFreeCard() const { return _hasFreeCard; }
    bool HasRareTower() const { return _hasRareTower; }
    int ExtraTokensOnStartWave() const { return _extraTokensOnStartWave; }
    const std::map<std::string, int>& Upgrades() const { return _upgrades; }

    Engine::Signal<SideUpgrades> OnNextAddTowersNeedToAddEpic;
    Engine::Signal<SideUpgrades> OnAddExtraLevelSlot;

protected:
    // False for a kind this side does not know.
    bool Apply(const Game::Upgrade& upgrade);

    LevelTowersHolder* _board = nullptr;
    float _extraTemporaryBonus = 1.0f;
    float _decreaseEnemyStatsCoefficient = 1.0f;
    float _poisonCoefficient = 1.0f;
    float _explosionCoefficient = 1.0f;
    float _extraDeathCoefficient = 1.0f;
    float _extraExperience = 1.0f;
    int _extraTokensOnStartWave = 0;
    int _extraMaxLevel = 1;
    bool _hasFreeCard = false;
    bool _hasRareTower = false;
    std::map<std::string, int> _upgrades;
    Engine::Event<> _onAddExtraTowerLevel;

private:
    bool _isBotSide;
};

} // namespace Game
