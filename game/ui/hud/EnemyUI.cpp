/*
 * Builds a dark plate with two numbers side by side and shows or hides it through the alpha of its
 * group, leaving the element active. The update methods store the number beside the text, so that
 * the HUD can compare before it writes. _fade owns the running fade and is ended before a new
 * fade, a hide or the destruction.
 */
#include "game/ui/hud/EnemyUI.h"

#include "engine/ui/UITweens.h"
#include "game/config/BattleSettings.h"

#include <string>

namespace Game::UI {

EnemyUI::EnemyUI(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                 const FightSystemSettingsSO& fightSettings, int health, int attack, Engine::Vec2 size)
    : _tweens(tweens), _fightSettings(fightSettings), _canvasGroup(&parent.Add<Engine::UIImage>("EnemyUI")) {
    // The parent's tree may destroy the element first; the destructor asks this handle instead of
    // trusting the raw pointer.
    _handle = _canvasGroup->GetHandle();
    _canvasGroup->SetAnchors({0, 0}, {0, 0});
    // The pivot is the middle of the bottom edge, so the panel stands on the point it is given: at
    // x 540 and width 150 it covers 465 to 615.
    _canvasGroup->Pivot = {0.5f, 0.0f};
    _canvasGroup->SizeDelta = size;
    _canvasGroup->Tint = {0.08f, 0.08f, 0.10f, 0.8f};
    _canvasGroup->RaycastTarget = false;
    _canvasGroup->Group = Engine::AlphaGroup{true, 0.0f, false, false};
    _healthText = &_canvasGroup->Add<Engine::UIText>("HealthText");
    // Health fills the left half and attack the right; a zero SizeDelta makes each text exactly as
    // large as its anchored half.
    _healthText->SetAnchors({0, 0}, {0.5f, 1});
    _healthText->SizeDelta = {0, 0};
    _healthText->FontSize = size.Y * 0.7f;
    _healthText->Colour = {1.0f, 0.55f, 0.55f, 1.0f};
    _attackText = &_canvasGroup->Add<Engine::UIText>("AttackText");
    _attackText->SetAnchors({0.5f, 0}, {1, 1});
    _attackText->SizeDelta = {0, 0};
    _attackText->FontSize = size.Y * 0.7f;
    _attackText->Colour = {1.0f, 0.85f, 0.45f, 1.0f};
    UpdateHealth(health);
    UpdateAttack(attack);
}

EnemyUI::~EnemyUI() {
    _fade.End();
    if (auto* e = _handle.Get())
        e->Destroy();
}

void EnemyUI::Show() {
    _fade.End();
    // Runs on the game clock, so the fade keeps pace with the battle and not with real time.
    Engine::UITweens::FadeGroup(_tweens, *_canvasGroup, 1.0f, _fightSettings.ShowEnemyUIDuration,
                                Engine::Clock::Game, &_fade);
}

void EnemyUI::Hide() {
    // A fade still running would raise the alpha again after it is set to zero.
    _fade.End();
    _canvasGroup->Group->Alpha = 0.0f;
}

void EnemyUI::UpdateHealth(int health) {
    _health = health;
    _healthText->SetText(std::to_string(health));
}

void EnemyUI::UpdateAttack(int attack) {
    _attack = attack;
    _attackText->SetText(std::to_string(attack));
}

} // namespace Game::UI
