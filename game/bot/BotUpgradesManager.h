#pragma once
// BotUpgradesManager: the bot's hero upgrades. Each time the player's choice window opens it draws an
// offer of up to three cards from its own pool, takes the first offered card of its preference list
// (or a random offered card) and applies the card's next level entry to its own state and its own
// board row. The battle reads its coefficients for the bot's towers, path and items through
// IUpgradeState; its events feed the bot's shop (epic guarantee), the board (the bot's extra slot),
// the bot's towers (level cap) and the bot's purse (tokens at every wave start).
//
// One per battle, owned by the battle's BotSystem. It is built before the board and the battle
// context (both refer to it), so the board is handed in afterwards with SetBoard. It listens to the
// choice window's OnShow and the level's OnStartWave only while active. Nothing of it is saved.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Signal.h"
#include "engine/Time.h"
#include "game/shop/upgrades/SideUpgrades.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <map>
#include <string>
#include <vector>

namespace Game {

class LevelTowersHolder;

// What the bot's upgrades listen to; both are wired.
struct BotUpgradesManagerEventSources {
    // HeroUpgradeCanvas.OnShow: the player's choice window has opened.
    Engine::Listenable<> HeroUpgradeCanvasOnShow;
    // LevelManager.OnStartWave.
    Engine::Listenable<> LevelManagerOnStartWave;
};

struct BotUpgradesManagerLinks {
    const Engine::Time& Time;
    Engine::Random& Random;
    const Engine::Logger& Log;
    // The bot's pool, in pool order, and its preferred cards.
    const GlobalUpgradeCardsSO& GlobalUpgradesSettings;
    const GlobalUpgradeCardsSO& RequiredForChooseCards;
    BotUpgradesManagerEventSources Sources;
};

class BotUpgradesManager final : public SideUpgrades {
public:
    explicit BotUpgradesManager(BotUpgradesManagerLinks links);
    ~BotUpgradesManager() override;
    BotUpgradesManager(const BotUpgradesManager&) = delete;
    BotUpgradesManager& operator=(const BotUpgradesManager&) = delete;

    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // One pick: offer, choice, application; nothing when the pool is exhausted.
    void AbilityProccess();
    void GenerateRandomAbilities();
    // The first offered card that is preferred, else a random offered card; null for an empty offer.
    const UpgradeCardSO* GetChoosenAbility();
    void ApplyAbility(const UpgradeCardSO& choosenAbility);
    // The pool in pool order without exhausted cards; tower-bound cards stay in.
    std::vector<const UpgradeCardSO*> GetAvailableUpgradeCards() const;
    const UpgradeCardSO* GetRandomCard(const std::vector<const UpgradeCardSO*>& list);
    void UseFreeCard() { _hasFreeCard = false; }
    // Announces the treasury tokens (also when there are none).
    void OnStartWave();

    const std::vector<const UpgradeCardSO*>& RandomCards() const { return _randomCards; }

    Engine::Signal<BotUpgradesManager, int> OnAddExtraTokens;

private:
    template <class Build> void Line(Build&& build) const;

    BotUpgradesManagerLinks _links;
    std::vector<const UpgradeCardSO*> _randomCards;

    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game
