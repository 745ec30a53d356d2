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
#include "engine/Time.h"
#include "game/battle/IUpgradeState.h"
#include "game/shop/upgrades/UpgradeCardSO.h"

#include <map>
#include <string>
#include <vector>

namespace Game {

class LevelTowersHolder;

struct BotUpgradesManagerEventSources {
    // HeroUpgradeCanvas.OnShow: the player's choice window has opened.
    Engine::Event<>* HeroUpgradeCanvasOnShow = nullptr;
    // LevelManager.OnStartWave.
    Engine::Event<>* LevelManagerOnStartWave = nullptr;
};

struct BotUpgradesManagerLinks {
    const Engine::Time& Time;
    Engine::Random& Random;
    const Engine::Logger& Log;
    // The bot's pool, in pool order, and its preferred cards.
    const GlobalUpgradeCardsSO& GlobalUpgradesSettings;
    const GlobalUpgradeCardsSO& RequiredForChooseCards;
    BotUpgradesManagerEventSources Sources{};
};

class BotUpgradesManager final : public IUpgradeState {
public:
    explicit BotUpgradesManager(BotUpgradesManagerLinks links);
    ~BotUpgradesManager() override;
    BotUpgradesManager(const BotUpgradesManager&) = delete;
    BotUpgradesManager& operator=(const BotUpgradesManager&) = delete;

    // The board whose bot row receives the tower upgrades; may be null.
    void SetBoard(LevelTowersHolder* board) { _board = board; }
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // One pick: offer, choice, application; nothing when the pool is exhausted.
    void AbilityProccess();
    void GenerateRandomAbilities();
    // The first offered card that is preferred, else a random offered card; null for an empty offer.
    const UpgradeCardSO* GetChoosenAbility();
    void ApplyAbility(const UpgradeCardSO& choosenAbility);
    // Nothing for a null upgrade or an unknown kind (neither is counted).
    void Upgrade(const Game::Upgrade* upgrade, const std::string& key);
    // The pool in pool order without exhausted cards; tower-bound cards stay in.
    std::vector<const UpgradeCardSO*> GetAvailableUpgradeCards() const;
    const UpgradeCardSO* GetRandomCard(const std::vector<const UpgradeCardSO*>& list);
    int GetUpgradeLevel(const std::string& upgradeKey) const;
    void UseFreeCard() { _hasFreeCard = false; }
    // Announces the treasury tokens (also when there are none).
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
    const std::vector<const UpgradeCardSO*>& RandomCards() const { return _randomCards; }

    Engine::Event<> OnNextAddTowersNeedToAddEpic;
    Engine::Event<> OnAddExtraLevelSlot;
    Engine::Event<int> OnAddExtraTokens;

private:
    // False for a kind this manager does not know.
    bool Apply(const Game::Upgrade& upgrade);
    template <class Build> void Line(Build&& build) const;

    BotUpgradesManagerLinks _links;
    LevelTowersHolder* _board = nullptr;
    std::vector<const UpgradeCardSO*> _randomCards;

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
