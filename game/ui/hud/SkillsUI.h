#pragma once
// SkillsUI: the row of skill buttons, one SkillSlot per skill record of the battle, in the records'
// order. It redraws the slots whenever the skills system announces new states, and owns the slots'
// class-level click event (SkillSlot.OnSkillClick) that the battle HUD hands to the skills system.
// It is transparent and not clickable until Show(); Hide() fades it out, then makes it not clickable.
// The battle HUD owns it; the state event and the tween runner must outlive it.
#include "engine/Event.h"
#include "engine/tween/Tween.h"
#include "game/battle/skills/SkillsSystem.h"
#include "game/ui/hud/SkillSlot.h"

#include <memory>
#include <vector>

namespace Game::UI {

class SkillsUI {
public:
    SkillsUI(Engine::UIElement& parent, Engine::TweenRunner& tweens,
             std::vector<const SkillSettingsSO*> settings,
             Engine::Event<const SkillsMap&>& onUpdateSkillsState, float slotSize = 140.0f,
             float slotSpacing = 160.0f, float showDuration = 0.2f);

    // SkillSlot.OnSkillClick.
    Engine::Event<const SkillSettingsSO&> SkillSlotOnSkillClick;

    void OnUpdateSkillsState(const SkillsMap& skills);
    void Show();
    void Hide();

    bool IsShown() const { return _isShown; }
    float Alpha() const { return _canvasGroup->Group->Alpha; }
    bool IsInteractable() const { return _canvasGroup->Group->Interactable; }
    int SlotCount() const { return static_cast<int>(_skillSlots.size()); }
    SkillSlot& Slot(int index) const { return *_skillSlots[static_cast<std::size_t>(index)]; }
    // The slot of a skill type, or null.
    SkillSlot* SlotOf(SkillTypes type) const;
    Engine::UIElement& Root() const { return *_canvasGroup; }

private:
    Engine::TweenRunner& _tweens;
    Engine::UIElement* _canvasGroup;
    std::vector<std::unique_ptr<SkillSlot>> _skillSlots;
    std::vector<const SkillSettingsSO*> _settings;
    float _showDuration;
    bool _isShown = false;
    Engine::Lifetime _fade;
    Engine::Subscription _subscription;
};

} // namespace Game::UI
