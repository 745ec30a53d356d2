/*
 * Builds one skill button and redraws it from the skill's reload state. The constructor lays out
 * the elements and leaves the button locked; Initialize then sets the skill, the mask and whether
 * clicks count. The click handler reads that state when the click comes, so it raises the event
 * for the skill set last.
 */
#include "game/ui/hud/SkillSlot.h"

#include "game/config/SkillSettingsSO.h"

#include <algorithm>
#include <cctype>

namespace Game::UI {

SkillSlot::SkillSlot(Engine::UIElement& parent, Engine::Event<const SkillSettingsSO&>& onSkillClick,
                     const SkillSettingsSO* skill, float size)
    : _onSkillClick(onSkillClick), _button(&parent.Add<Engine::UIButton>("SkillSlot")), _skill(skill) {
    _button->SizeDelta = {size, size};
    _button->Tint = {0.12f, 0.12f, 0.16f, 0.9f};
    _button->Interactable = false;
    // The mask rises from the bottom edge to cover the whole inner square.
    const float inset = size * 0.06f;
    // Both positions are equal, so only the height changes: at size 140 the inset is 8.4 and the
    // mask grows from 0 to 123.2.
    _maskClosedPosition = {inset, inset};
    _maskOpenPosition = {inset, inset};
    _maskClosedSize = {size - 2 * inset, 0.0f};
    _maskOpenSize = {size - 2 * inset, size - 2 * inset};
    _mask = &_button->Add<Engine::UIImage>("Mask");
    _mask->SetAnchors({0, 0}, {0, 0});
    _mask->Pivot = {0, 0};
    _mask->RaycastTarget = false;
    _mask->Tint = {0.95f, 0.82f, 0.35f, 0.45f};
    _icon = &_button->Add<Engine::UIImage>("Icon");
    _icon->SizeDelta = {size * 0.7f, size * 0.7f};
    _icon->AnchoredPosition = {0, size * 0.06f};
    _icon->RaycastTarget = false;
    _textEffect = &_button->Add<Engine::UIText>("SkillName");
    _textEffect->SetAnchors({0, 0}, {1, 0});
    // With the pivot on its top edge the name hangs down from the button's bottom edge.
    _textEffect->Pivot = {0.5f, 1.0f};
    _textEffect->SizeDelta = {size * 0.3f, size * 0.26f};
    _textEffect->AnchoredPosition = {0, size * 0.02f};
    _textEffect->FontSize = size * 0.18f;
    _mask->AnchoredPosition = _maskClosedPosition;
    _mask->SizeDelta = _maskClosedSize;
    _click = _button->OnClick.Subscribe([this] {
        if (_skill && IsClickable())
            _onSkillClick.Raise(*_skill);
    });
    if (_skill) {
        _icon->Sprite = IconName(*_skill);
        _textEffect->SetText(_skill->Name);
    }
}

std::string SkillSlot::IconName(const SkillSettingsSO& config) {
    std::string name(SkillTypesTable.Name(config.Type));
    // The character goes through unsigned char because tolower is undefined for negative values
    // other than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "skill_" + name;
}

void SkillSlot::Initialize(const SkillSettingsSO& config, const SkillData& data) {
    // Only the address is kept, so the config must outlive its use here.
    _skill = &config;
    _icon->Sprite = IconName(config);
    _textEffect->SetText(config.Name);
    _isOpen = data.IsOpen;
    float t = 0.0f;
    if (data.IsOpen) {
        // With 4 of 10 left t is 0.6; a total of 0 has nothing to reload and gives a full mask.
        t = data.TotalReloadTimer > 0.0f ? 1.0f - data.CurrentReloadTimer / data.TotalReloadTimer : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
    }
    _mask->AnchoredPosition = _maskClosedPosition + (_maskOpenPosition - _maskClosedPosition) * t;
    _mask->SizeDelta = _maskClosedSize + (_maskOpenSize - _maskClosedSize) * t;
    // The timer has to be exactly 0: a tiny remainder keeps the button locked though the mask
    // looks full.
    _button->Interactable = data.IsOpen && data.CurrentReloadTimer == 0.0f;
}

} // namespace Game::UI
