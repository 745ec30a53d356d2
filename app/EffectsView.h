#pragma once
// EffectsView: the battle's short-lived effects (hits, deaths, level-ups, merges and the five active
// skills), drawn through the camera after the world. It only listens to the battle's events: each
// one starts an effect at a world point, and the effect plays on the battle's game time, so it stops
// with the game (the frozen hero-upgrade window, a pause) and speeds up with it. Built with the
// battle it shows and dropped with it; the battle outlives it. Effects are kept in one reused vector,
// so a frame allocates nothing.
#include "app/Renderer.h"
#include "engine/EnumTable.h"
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

// The effect kinds and what each shows; every kind has its row (duration and drawer) in the table
// of EffectsView.cpp.
#define CROWNLINE_EFFECT_KINDS(X)                                                                            \
    X(EnemyHit, 0)     /* a tower's blow on an enemy: slash marks */                                         \
    X(AcidHit, 1)      /* a blow on a poisoned enemy: green bubbles */                                       \
    X(TowerHit, 2)     /* an enemy's blow on a tower: a burst of rays and chips */                           \
    X(Clash, 3)        /* where the blows meet: crossed sparks */                                            \
    X(EnemyDeath, 4)   /* a puff and falling pieces */                                                       \
    X(TowerDeath, 5)   /* a bigger dust burst and falling bricks */                                          \
    X(LevelUp, 6)      /* rising chevrons and a ground ring */                                               \
    X(Merge, 7)        /* two shapes joining into a flash */                                                 \
    X(GrowingHead, 8)  /* a growing head outline over a Hydra */                                             \
    X(Prayer, 9)       /* a light beam from a Monk to a tower on its right */                                \
    X(Blessing, 10)    /* a halo moving from a Stargazer to its left neighbour */                            \
    X(PoisonCloud, 11) /* a green cloud puff over the player's path */                                       \
    X(Explosion, 12)   /* blast rings at a Dynamite tower */
ENGINE_ENUM(EffectKind, int, CROWNLINE_EFFECT_KINDS);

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
    // One effect as it looks at that progress (0 at its start, 1 at its end).
    static void DrawEffect(Renderer& renderer, const Engine::Camera& camera, const Effect& effect,
                           float progress);

    const std::vector<Effect>& Effects() const { return _effects; }
    // From 0 at the start to 1 at the end, on game time.
    float Progress(const Effect& effect) const;

private:
    void Add(EffectKind kind, Engine::Vec3 at, Engine::Vec3 to);
    void Add(EffectKind kind, Engine::Vec3 at) { Add(kind, at, at); }
    void OnUseSkill(Game::SkillTypes type);
    void OnSetupComplete();
    void SnapshotUpgrades();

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
