/*
 * Turns battle events into short-lived numbers floating over the place they happened. Subscribe
 * maps each event to a counter kind, a sign and an offset; ShowCounter projects the point onto the
 * layout, takes a counter from that kind's pool and starts its animation, whose completion hands
 * it back through Finish. _activeCounters lists the counters in flight so that SetActive can
 * return them early. The pools must exist before the first event and outlast the last return,
 * which sets the order in the constructor and destructor.
 */
#include "game/ui/hud/UICounterCanvas.h"

#include "engine/ui/UIRoot.h"
#include "engine/ui/UITweens.h"

#include <algorithm>

namespace Game::UI {

namespace {

// The rows of Looks are picked by the value of CounterKind, so they must stand in the enum's
// order. Name serves both the text element and the pool template.
struct KindLook {
    const char* Name;
    Engine::Color Colour;
};

// Damage in the side's warning colours, gains in the colours of what they add.
constexpr std::array<KindLook, CounterKindCount> Looks{{
    {"MoneyCounter", {1.00f, 0.84f, 0.25f, 1.0f}},
    {"EnemyDamageCounter", {1.00f, 1.00f, 1.00f, 1.0f}},
    {"AcidDamageCounter", {0.55f, 0.95f, 0.30f, 1.0f}},
    {"TowerDamageCounter", {1.00f, 0.35f, 0.30f, 1.0f}},
    {"AddHealthCounter", {0.45f, 1.00f, 0.55f, 1.0f}},
    {"AddAttackCounter", {1.00f, 0.65f, 0.25f, 1.0f}},
}};

} // namespace

// Starts switched off, since the pool may build counters well before one is needed. The handle is
// kept beside the raw pointer so that later calls can tell whether the text still exists.
FloatingCounter::FloatingCounter(Engine::UIElement& layer, CounterKind kind, Engine::Color colour)
    : _text(&layer.Add<Engine::UIText>(Looks[static_cast<std::size_t>(kind)].Name)),
      _handle(_text->GetHandle()), _kind(kind) {
    _text->SetAnchors({0, 0}, {0, 0});
    _text->SizeDelta = {160.0f, 60.0f};
    _text->FontSize = 48.0f;
    _text->Colour = colour;
    _text->RichText = false;
    _text->SetActive(false);
}

// The animation ends first because its tweens work on the text. The text may already have gone
// with its layer, hence the check through the handle.
FloatingCounter::~FloatingCounter() {
    _animation.End();
    if (auto* e = _handle.Get())
        e->Destroy();
}

// Switching off also ends the animation, so no tween goes on moving a counter that is back in its
// pool.
void FloatingCounter::SetActive(bool active) {
    if (!active)
        _animation.End();
    if (auto* e = _handle.Get())
        e->SetActive(active);
}

// Reports the text's own switch, and false once the text is gone.
bool FloatingCounter::IsActive() const {
    const auto* e = _handle.Get();
    return e && e->IsActiveSelf();
}

UICounterCanvas::UICounterCanvas(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                                 Engine::PoolManager& pools, std::uint64_t seed, CounterAnimation animation,
                                 UICounterCanvasSources sources)
    : _tweens(tweens), _pools(pools), _random(seed), _animation(animation), _sources(sources),
      _layer(&parent.Add<Engine::UIElement>("UICounterCanvas")) {
    _layer->Stretch();
    for (int k = 0; k < CounterKindCount; ++k) {
        const auto kind = static_cast<CounterKind>(k);
        const KindLook& look = Looks[static_cast<std::size_t>(k)];
        // The manager finds a pool by its template, so the templates are kept for the canvas's
        // whole life. The factory copies kind and colour because it runs after this loop step, and
        // it captures this, which is why the canvas must not be copied.
        _templates[static_cast<std::size_t>(k)] = std::make_unique<Engine::PoolTemplate>(
            look.Name, [this, kind, colour = look.Colour]() -> std::unique_ptr<Engine::IPoolable> {
                return std::make_unique<FloatingCounter>(*_layer, kind, colour);
            });
        // A configured size below 1 is raised to 1.
        _pools.CreateScenePool(*_templates[static_cast<std::size_t>(k)], std::max(_animation.PoolSize, 1),
                               _poolRoot, true, 0);
    }
    // Comes last, as events may ask for counters as soon as it subscribes. _isActive is still
    // false here, so the call takes effect.
    SetActive(true);
}

UICounterCanvas::~UICounterCanvas() {
    // Running counters go back while their pools still exist; the layer that holds their texts
    // goes last.
    SetActive(false);
    for (const auto& t : _templates)
        _pools.DestroyPool(*t);
    _layer->Destroy();
}

Engine::PoolArrayBuffer* UICounterCanvas::PoolOf(CounterKind kind) {
    return _pools.FindPool(*_templates[static_cast<std::size_t>(kind)]);
}

void UICounterCanvas::Subscribe() {
    // The handlers keep their own copy of this helper, since they run long after Subscribe has
    // returned. A hit of 12 reads "-12", a gain of 3 "+3".
    const auto number = [](const char* sign, int amount) { return sign + std::to_string(amount); };
    _subscriptions.Add(
        _sources.EnemyOnHit.Subscribe([this, number](DamageTypes type, Engine::Vec3 at, int amount) {
            ShowCounter(type == DamageTypes::Acid ? CounterKind::AcidDamage : CounterKind::EnemyDamage, at,
                        number("-", amount));
        }));
    _subscriptions.Add(_sources.TowerOnHit.Subscribe([this, number](Engine::Vec3 at, int amount) {
        ShowCounter(CounterKind::TowerDamage, at, number("-", amount));
    }));
    _subscriptions.Add(_sources.TowerOnAddTokens.Subscribe([this, number](Engine::Vec3 at, int count) {
        // Tokens appear above the tower, health to its left and attack to its right along the
        // world axes, each by GainOffset.
        ShowCounter(CounterKind::Money, at + Engine::Vec3{0, GainOffset, 0}, number("+", count));
    }));
    _subscriptions.Add(_sources.TowerOnAddHealth.Subscribe([this, number](Engine::Vec3 at, int count) {
        ShowCounter(CounterKind::AddHealth, at + Engine::Vec3{-GainOffset, 0, 0}, number("+", count));
    }));
    _subscriptions.Add(_sources.TowerOnAddAttack.Subscribe([this, number](Engine::Vec3 at, int count) {
        ShowCounter(CounterKind::AddAttack, at + Engine::Vec3{GainOffset, 0, 0}, number("+", count));
    }));
}

void UICounterCanvas::SetActive(bool active) {
    // Without this check a second activation would subscribe twice and show each number double.
    if (active == _isActive)
        return;
    _isActive = active;
    _layer->SetActive(active);
    if (active) {
        Subscribe();
        return;
    }
    _subscriptions.Clear();
    // The subscriptions are gone by now, so no event adds a counter. Walking a local list keeps
    // the loop valid even if a return touches _activeCounters.
    const auto running = std::move(_activeCounters);
    _activeCounters.clear();
    for (FloatingCounter* c : running)
        c->Return();
}

// Returns null when the canvas is inactive, the point has no place on the layout or the pool gives
// no counter. The first two are checked before the pool is asked, so no counter is taken and then
// left unused.
FloatingCounter* UICounterCanvas::ShowCounter(CounterKind kind, Engine::Vec3 world, const std::string& text) {
    if (!_isActive)
        return nullptr;
    const Engine::UIRoot* root = _layer->Root();
    const auto at = root ? root->WorldToLayout(world) : std::nullopt;
    if (!at)
        return nullptr;
    auto* counter = _pools.ReusePoolObject<FloatingCounter>(*_templates[static_cast<std::size_t>(kind)]);
    if (!counter)
        return nullptr;
    // A copy taken over while still running (it was handed back from outside) starts afresh.
    std::erase(_activeCounters, counter);
    counter->Animation().End();
    Engine::UIText& t = counter->Text();
    t.SetText(text);
    // The newest number is drawn over the older ones.
    t.SetAsLastSibling();
    // The position must be set before the rise is built, because the move's target is measured
    // from AnchoredPosition.
    t.SetWorldPosition({at->X, at->Y});
    t.LocalScale = {_animation.StartScale, _animation.StartScale};
    _activeCounters.push_back(counter);

    const CounterAnimation& a = _animation;
    // The random extra keeps numbers from one spot from all ending at the same height: a FlyHeight
    // of 100 gives roughly 110 to 130.
    const float rise = a.FlyHeight + static_cast<float>(_random.Range(10, 30));
    Engine::Lifetime& life = counter->Animation();
    // Join runs the rise beside the first grow instead of after it. The sequence and its tweens
    // all share the counter's lifetime, so ending that one lifetime stops everything, and all of
    // them run on game time.
    auto seq = _tweens.CreateSequence(life);
    seq.Append(
        Engine::UITweens::Scale(_tweens, t, a.TargetScale, a.StartScaleTime, Engine::Clock::Game, &life));
    seq.Join(Engine::UITweens::MoveAnchored(_tweens, t, t.AnchoredPosition + Engine::Vec2{0, rise}, a.FlyTime,
                                            Engine::Clock::Game, &life));
    seq.Append(Engine::UITweens::Scale(_tweens, t, a.PunchScale, a.PunchTime, Engine::Clock::Game, &life));
    seq.Append(Engine::UITweens::Scale(_tweens, t, a.TargetScale, a.PunchTime, Engine::Clock::Game, &life));
    seq.AppendInterval(a.DelayBeforeExit);
    seq.Append(Engine::UITweens::Scale(_tweens, t, a.ExitScale, a.ExitTime, Engine::Clock::Game, &life));
    // The captured pointer stays good because the counter's destructor ends this animation.
    seq.OnComplete([this, counter] { Finish(*counter); });
    return counter;
}

// The counter leaves the list before it returns to the pool, so the list does not keep one that
// may be handed out again.
void UICounterCanvas::Finish(FloatingCounter& counter) {
    std::erase(_activeCounters, &counter);
    counter.Return();
}

} // namespace Game::UI
