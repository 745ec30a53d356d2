#pragma once
// EnemyUI: the stat panel over one enemy: its health and attack as whole numbers. It is hidden when
// made, fades in over the fight settings' ShowEnemyUIDuration when its enemy becomes the next to
// fight, and vanishes at once when hidden. The battle HUD makes one per enemy it sees and drops it
// with the enemy; the panel's element lives in the HUD's tree and goes with this object.
#include "engine/tween/Tween.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace Game {
struct FightSystemSettingsSO;
}

namespace Game::UI {

class EnemyUI {
public:
    EnemyUI(Engine::UIElement& parent, Engine::TweenRunner& tweens,
            const FightSystemSettingsSO& fightSettings, int health, int attack,
            Engine::Vec2 size = {150.0f, 44.0f});
    ~EnemyUI();
    EnemyUI(const EnemyUI&) = delete;
    EnemyUI& operator=(const EnemyUI&) = delete;

    void Show();
    void Hide();
    void UpdateHealth(int health);
    void UpdateAttack(int attack);

    float Alpha() const { return _canvasGroup->Group->Alpha; }
    int Health() const { return _health; }
    int Attack() const { return _attack; }
    Engine::UIImage& Root() const { return *_canvasGroup; }
    Engine::UIText& HealthText() const { return *_healthText; }
    Engine::UIText& AttackText() const { return *_attackText; }

private:
    Engine::TweenRunner& _tweens;
    const FightSystemSettingsSO& _fightSettings;
    Engine::UIImage* _canvasGroup;
    Engine::UIElement::Handle _handle;
    Engine::UIText* _healthText;
    Engine::UIText* _attackText;
    int _health = 0;
    int _attack = 0;
    Engine::Lifetime _fade;
};

} // namespace Game::UI
