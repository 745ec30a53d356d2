#pragma once
// EffectsView: the battle's short-lived effects (hits, deaths, level-ups, merges and the five active
// skills), drawn through the camera after the world. It only listens to the battle's events: each
// one starts an effect at a world point, and the effect plays on the battle's game time, so it stops
// with the game (the frozen hero-upgrade window, a pause) and speeds up with it. Built with the
// battle it shows and dropped with it; the battle outlives it. Effects are kept in one reused vector,
// so a frame allocates nothing.
#include "app/Renderer.h"
#include "engine/Event.h"
#include "engine/camera/Camera.h"
#include "game/config/BattleEnums.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game {
class Battle;
class Tower;
} // namespace Game

namespace App {

enum class EffectKind {
    EnemyHit,    // a tower's blow on an enemy: slash marks
    AcidHit,     // a blow on a poisoned enemy: green bubbles
    TowerHit,    // an enemy's blow on a tower: a burst of rays and chips
    Clash,       // where the blows meet: crossed sparks
    EnemyDeath,  // a puff and falling pieces
    TowerDeath,  // a bigger dust burst and falling bricks
    LevelUp,     // rising chevrons and a ground ring
    Merge,       // two shapes joining into a flash
    GrowingHead, // a growing head outline over a Hydra
    Prayer,      // a light beam from a Monk to a tower on its right
    Blessing,    // a halo moving from a Stargazer to its left neighbour
    PoisonCloud, // a green cloud puff over the player's path
    Explosion,   // blast rings at a Dynamite tower
};

struct Effect {
    EffectKind Kind;
    Engine::Vec3 At;
    // The second point of effects that travel (the beam's and the halo's end); At otherwise.
    Engine::Vec3 To;
    double Start;
    std::uint32_t Seed;
};

class EffectsView {
public:
    explicit EffectsView(Game::Battle& battle);

    // Game seconds an effect of the kind plays.
    static float DurationOf(EffectKind kind);

    // Drops the finished effects; Draw does it first.
    void Update();
    void Draw(Renderer& renderer, const Engine::Camera& camera);

    const std::vector<Effect>& Effects() const { return _effects; }
    // From 0 at the start to 1 at the end, on game time.
    float Progress(const Effect& effect) const;

private:
    void Add(EffectKind kind, Engine::Vec3 at, Engine::Vec3 to);
    void Add(EffectKind kind, Engine::Vec3 at) { Add(kind, at, at); }
    void OnUseSkill(Game::SkillTypes type);
    void OnSetupComplete();
    void SnapshotUpgrades();
    void DrawEffect(Renderer& r, const Engine::Camera& camera, const Effect& e);

    // What the player's slots held at the last look, to tell a merge from a placement.
    struct SlotSnapshot {
        const Game::Tower* Tower = nullptr;
        int Upgrades = 0;
    };

    Game::Battle& _battle;
    std::vector<Effect> _effects;
    std::array<SlotSnapshot, 16> _slots{};
    std::uint32_t _nextSeed = 1;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace App
