/*
 * Lays out one slot per skill record, passes state updates on to the slots and fades the whole
 * group in and out. _skillSlots and _settings run in parallel, so an index found in one is used in
 * the other. Show and Hide share one fade lifetime, and each ends the running fade before it
 * starts its own.
 */
#include "game/ui/hud/SkillsUI.h"

#include "engine/ui/UITweens.h"
#include "game/config/SkillSettingsSO.h"

namespace Game::UI {

SkillsUI::SkillsUI(Engine::UIElement& parent, Engine::TweenRunner& tweens,
                   std::vector<const SkillSettingsSO*> settings,
                   Engine::Event<const SkillsMap&>& onUpdateSkillsState, float slotSize, float slotSpacing,
                   float showDuration)
    : _tweens(tweens), _canvasGroup(&parent.Add<Engine::UIElement>("SkillsUI")),
      _settings(std::move(settings)), _showDuration(showDuration) {
    _canvasGroup->Stretch();
    // Hidden: rays pass through, so the board and the shop behind take the touches.
    _canvasGroup->Group = Engine::AlphaGroup{true, 0.0f, false, false};
    // Slot i sits at (i - (count - 1) / 2) * slotSpacing: three slots at 160 get -160, 0 and 160.
    const float count = static_cast<float>(_settings.size());
    for (std::size_t i = 0; i < _settings.size(); ++i) {
        // The slot holds a reference to the click event, which is declared before _skillSlots and
        // so is destroyed after the slots.
        auto slot = std::make_unique<SkillSlot>(*_canvasGroup, SkillSlotOnSkillClick, _settings[i], slotSize);
        // A column from the bottom up, centred on the group.
        slot->Button().AnchoredPosition = {0, (static_cast<float>(i) - (count - 1) * 0.5f) * slotSpacing};
        slot->Initialize(*_settings[i], SkillData{});
        _skillSlots.push_back(std::move(slot));
    }
    _subscription =
        onUpdateSkillsState.Subscribe([this](const SkillsMap& skills) { OnUpdateSkillsState(skills); });
}

// Records are matched by address, not by type. A state whose config has no slot is skipped, and a
// slot without a state keeps its last look.
void SkillsUI::OnUpdateSkillsState(const SkillsMap& skills) {
    for (const SkillState& skill : skills)
        for (std::size_t i = 0; i < _settings.size(); ++i)
            if (_settings[i] == skill.Config)
                _skillSlots[i]->Initialize(*skill.Config, skill.Data);
}

SkillSlot* SkillsUI::SlotOf(SkillTypes type) const {
    for (const auto& slot : _skillSlots)
        if (slot->Skill() && slot->Skill()->Type == type)
            return slot.get();
    return nullptr;
}

void SkillsUI::Show() {
    _isShown = true;
    // A Hide still fading must end first, or its completion could switch input off after this
    // Show.
    _fade.End();
    auto& group = *_canvasGroup->Group;
    group.Interactable = true;
    group.BlocksRaycasts = true;
    Engine::UITweens::FadeGroup(_tweens, *_canvasGroup, 1.0f, _showDuration, Engine::Clock::Real, &_fade);
}

void SkillsUI::Hide() {
    // IsShown turns false at once, while the slots go on taking input until the fade completes.
    _isShown = false;
    _fade.End();
    Engine::UITweens::FadeGroup(_tweens, *_canvasGroup, 0.0f, _showDuration, Engine::Clock::Real, &_fade)
        .OnComplete([this] {
            _canvasGroup->Group->Interactable = false;
            _canvasGroup->Group->BlocksRaycasts = false;
        });
}

} // namespace Game::UI
