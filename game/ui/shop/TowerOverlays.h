#pragma once
// TowerOverlays: one TowerUI for every tower standing on either row, kept in step with the board.
// Sync (once per frame of the battle's scheduler, and on demand) makes an overlay for a tower that appeared,
// feeds it the tower's level, experience and stats when they change, and drops the overlays of
// towers that left. The fight click hides the player's headers and the end of a wave shows them
// again. Owned by the battle's view; the board, the saved state, the tweens and the events outlive it.
#include "engine/Event.h"
#include "engine/Log.h"
#include "engine/tween/Tween.h"
#include "game/ui/shop/TowerUI.h"

#include <memory>
#include <vector>

namespace Game {
class LevelSlot;
class LevelTowersHolder;
class Tower;
struct SaveData;
struct TowerSettingsSO;
} // namespace Game

namespace Game::UI {

struct TowerOverlaysDependencies {
    Engine::TweenRunner& Tweens;
    const SaveData& Save;
    const Engine::Logger& Log;
    float SetupTowerSlotDuration;
    const LevelTowersHolder& Board;
    Engine::Event<>& FightButtonOnFightClick;
    Engine::Event<bool>& LevelOnFinishWave;
};

class TowerOverlays {
public:
    struct Entry {
        const Game::Tower* Tower = nullptr;
        const Game::LevelSlot* Slot = nullptr;
        const TowerSettingsSO* Config = nullptr;
        bool IsBot = false;
        std::unique_ptr<TowerUI> UI;
        // Last values fed in; -1 forces the first feed.
        int Level = -1;
        float Progress = -1.0f;
    };

    explicit TowerOverlays(TowerOverlaysDependencies dependencies);
    ~TowerOverlays();
    TowerOverlays(const TowerOverlays&) = delete;
    TowerOverlays& operator=(const TowerOverlays&) = delete;

    // Layout units the header rises per level (the figure grows with it).
    float HeaderOffsetPerLevel = 10.0f;

    void Sync();
    // Sync with every animation at its end, for a view that appears over a running battle.
    void SyncAtOnce();
    const std::vector<Entry>& Entries() const { return _entries; }
    const TowerUI* Find(const Tower& tower) const;

private:
    TowerOverlaysDependencies _deps;
    std::vector<Entry> _entries;
    // From the fight click to the end of the wave.
    bool _fightMode = false;
    Engine::SubscriptionSet _subscriptions;
    Engine::Lifetime _lifetime;
};

} // namespace Game::UI
