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
#include "engine/Signal.h"
#include "game/shop/upgrades/SideUpgrades.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Game {

class LevelTowersHolder;
namespace Core {
class CashManager;
}

// What the manager listens to; both are wired.
struct UpgradesManagerEventSources {
    // HeroUpgradeCanvas.OnUpgrade.
    Engine::Listenable<const Upgrade*, const std::string&> HeroUpgradeCanvasOnUpgrade;
    // LevelManager.OnStartWave.
    Engine::Listenable<> LevelManagerOnStartWave;
};

class UpgradesManager final : public SideUpgrades {
public:
    // Without sources it listens to nothing until SetSources wires it.
    UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                    const Engine::Logger& log);
    UpgradesManager(const GlobalUpgradeCardsSO& globalUpgradesSettings, Core::CashManager& cash,
                    const Engine::Logger& log, UpgradesManagerEventSources sources);
    ~UpgradesManager() override;
    UpgradesManager(const UpgradesManager&) = delete;
    UpgradesManager& operator=(const UpgradesManager&) = delete;

    // The choice window is built after the manager (it reads the manager), so its event comes later;
    // takes effect at the next activation.
    void SetSources(UpgradesManagerEventSources sources) { _sources = sources; }
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // The pool in pool order without exhausted cards and without tower-bound cards whose tower type
    // is not on the player's board.
    std::vector<const UpgradeCardSO*> GetAvailableUpgradeCards() const;
    void UseFreeCard();
    // Pays the tokens of the treasury upgrade (also when there are none).
    void OnStartWave();

    const GlobalUpgradeCardsSO& GlobalUpgradesSettings() const { return _globalUpgradesSettings; }

    Engine::Signal<UpgradesManager> OnUseFreeCard;

private:
    bool HasPlayerTowerOfType(const TowerSettingsSO& tower) const;

    const GlobalUpgradeCardsSO& _globalUpgradesSettings;
    Core::CashManager& _cash;
    const Engine::Logger& _log;
    std::optional<UpgradesManagerEventSources> _sources;

    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game
