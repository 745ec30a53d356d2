#pragma once
// UpgradesManager: the player's hero upgrade state during one battle. It applies a taken upgrade
// (coefficients the battle reads through IUpgradeState, stats given to the towers on the player's
// board at once, tokens at every wave start, one-shot shop effects announced by its events), counts
// the picks per card and answers the offer of cards still available.
//
// One per battle, owned by the battle. It is built before the board (the board listens to
// OnAddExtraLevelSlot), so the board is handed in afterwards with SetBoard. It listens to the
// choice window's OnUpgrade and the level's OnStartWave only while active. Nothing of it is saved.
#include "engine/Event.h"
#include "engine/Log.h"
#include "game/battle/IUpgradeState.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <map>
#include <string>
#include <vector>

namespace Game {

class LevelTowersHolder;
namespace Core {
class CashManager;
}

struct UpgradesManagerEventSources {
    // HeroUpgradeCanvas.OnUpgrade.
    Engine::Event<const Upgrade*, const std::string&>* HeroUpgradeCanvasOnUpgrade = nullptr;
    // LevelManager.OnStartWave.
    Engine::Event<>* LevelManagerOnStartWave = nullptr;
};

class UpgradesManager final : public IUpgradeState {
public:
    UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                    const Engine::Logger& log, UpgradesManagerEventSources sources = {});
    ~UpgradesManager() override;
    UpgradesManager(const UpgradesManager&) = delete;
    UpgradesManager& operator=(const UpgradesManager&) = delete;

    // The board whose player row receives the tower upgrades and bounds the offer; may be null.
    void SetBoard(LevelTowersHolder* board) { _board = board; }
    // The choice window is built after the manager (it reads the manager), so its event comes later;
    // takes effect at the next activation.
    void SetSources(UpgradesManagerEventSources sources) { _sources = sources; }
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // Applies a taken upgrade; nothing for a null upgrade or an unknown kind (neither is counted).
    void Upgrade(const Game::Upgrade* upgrade, const std::string& key);
    // Picks of the card, 0 when never taken.
    int GetUpgradeLevel(const std::string& upgradeKey) const;
    // The pool in pool order without exhausted cards and without tower-bound cards whose tower type
    // is not on the player's board.
    std::vector<const UpgradeCardSO*> GetAvailableUpgradeCards() const;
    void UseFreeCard();
    // Pays the tokens of the treasury upgrade (also when there are none).
    void OnStartWave();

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
    const GlobalUpgradeCardsSO& GlobalUpgradesSettings() const { return _globalUpgradesSettings; }

    Engine::Event<> OnNextAddTowersNeedToAddEpic;
    Engine::Event<> OnAddExtraLevelSlot;
    Engine::Event<> OnUseFreeCard;

private:
    // False for a kind this manager does not know.
    bool Apply(const Game::Upgrade& upgrade);
    bool HasPlayerTowerOfType(const TowerSettingsSO& tower) const;

    const GlobalUpgradeCardsSO& _globalUpgradesSettings;
    Core::CashManager& _cash;
    const Engine::Logger& _log;
    UpgradesManagerEventSources _sources;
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

    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game
