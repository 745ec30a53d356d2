#pragma once
// UICounterCanvas: the floating numbers of a fight: damage dealt to enemies (poison apart) and to
// towers, and the tokens, health and attack that towers gain. Each counter is taken from a scene
// pool of its kind, placed over the world point it belongs to, runs one animation (grow while
// rising, a punch, a pause, a shrink) and goes back to its pool. Going inactive stops every running
// counter and hands it back. The battle HUD owns it; the pool manager, the tween runner and the
// event sources must outlive it. The counters' elements live under its layer and go with it.
#include "engine/Event.h"
#include "engine/Random.h"
#include "engine/pool/PoolManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIText.h"
#include "game/config/BattleEnums.h"
#include "game/ui/hud/HudSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Game::UI {

enum class CounterKind { Money, EnemyDamage, AcidDamage, TowerDamage, AddHealth, AddAttack };
inline constexpr int CounterKindCount = 6;

// One pooled counter: a text on the counter layer, switched on while handed out.
class FloatingCounter : public Engine::IPoolable, public Engine::PoolObject {
public:
    FloatingCounter(Engine::UIElement& layer, CounterKind kind, Engine::Color colour);
    ~FloatingCounter() override;

    void SetActive(bool active) override;
    bool IsActive() const override;
    Engine::PoolObject* GetPoolObject() override { return this; }

    // Back to the pool now: the animation stops and the text is switched off.
    void Return() { Destroy(); }
    bool IsUsed() const { return IsPoolObjectUsed(); }
    CounterKind Kind() const { return _kind; }
    Engine::UIText& Text() const { return *_text; }
    Engine::Lifetime& Animation() { return _animation; }

private:
    Engine::UIText* _text;
    Engine::UIElement::Handle _handle;
    CounterKind _kind;
    Engine::Lifetime _animation;
};

struct UICounterCanvasSources {
    Engine::Event<DamageTypes, Engine::Vec3, int>& EnemyOnHit;
    Engine::Event<Engine::Vec3, int>& TowerOnHit;
    Engine::Event<Engine::Vec3, int>& TowerOnAddTokens;
    Engine::Event<Engine::Vec3, int>& TowerOnAddHealth;
    Engine::Event<Engine::Vec3, int>& TowerOnAddAttack;
};

class UICounterCanvas {
public:
    // World offsets of the gains, so that several at one tower do not cover each other.
    static constexpr float GainOffset = 0.25f;

    UICounterCanvas(Engine::UIElement& parent, Engine::TweenRunner& tweens, Engine::PoolManager& pools,
                    std::uint64_t seed, CounterAnimation animation, UICounterCanvasSources sources);
    ~UICounterCanvas();
    UICounterCanvas(const UICounterCanvas&) = delete;
    UICounterCanvas& operator=(const UICounterCanvas&) = delete;

    // Active: it listens and shows counters. Inactive: every running counter stops and goes back.
    void SetActive(bool active);
    bool IsActive() const { return _isActive; }

    // A counter of the kind over a world point (nothing when the point is off the camera).
    FloatingCounter* ShowCounter(CounterKind kind, Engine::Vec3 world, const std::string& text);

    const std::vector<FloatingCounter*>& ActiveCounters() const { return _activeCounters; }
    const CounterAnimation& Animation() const { return _animation; }
    Engine::UIElement& Root() const { return *_layer; }
    // The pool of a kind of counter (for tools and tests).
    Engine::PoolArrayBuffer* PoolOf(CounterKind kind);

private:
    void Finish(FloatingCounter& counter);
    void Subscribe();

    Engine::TweenRunner& _tweens;
    Engine::PoolManager& _pools;
    Engine::Random _random;
    CounterAnimation _animation;
    UICounterCanvasSources _sources;
    Engine::UIElement* _layer;
    Engine::PoolSceneRoot _poolRoot;
    std::array<std::unique_ptr<Engine::PoolTemplate>, CounterKindCount> _templates;
    std::vector<FloatingCounter*> _activeCounters;
    bool _isActive = false;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace Game::UI
