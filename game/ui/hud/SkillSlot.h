#pragma once
// SkillSlot: the button of one active skill: its icon, its name, and a mask that grows from the
// closed to the open rectangle as the skill reloads. It is clickable exactly when the skill is open
// and fully reloaded; a click raises OnSkillClick with the skill, which the skills system fires.
// SkillsUI owns the slots and the click event; the slot's elements live in SkillsUI's tree.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/battle/skills/SkillData.h"

#include <string>

namespace Game {
struct SkillSettingsSO;
}

namespace Game::UI {

class SkillSlot {
public:
    // The mask's rectangle inside the slot (anchored at its bottom-left corner, pivot there too).
    struct MaskRect {
        Engine::Vec2 Position;
        Engine::Vec2 Size;
    };

    SkillSlot(Engine::UIElement& parent, Engine::Event<const SkillSettingsSO&>& onSkillClick,
              const SkillSettingsSO* skill, float size);

    void Initialize(const SkillSettingsSO& config, const SkillData& data);

    // The icon of a skill, "skill_" and its type's name in lower case ("skill_poisoncloud").
    static std::string IconName(const SkillSettingsSO& config);

    bool IsClickable() const { return _button->Interactable; }
    bool IsOpen() const { return _isOpen; }
    const SkillSettingsSO* Skill() const { return _skill; }
    Engine::UIButton& Button() const { return *_button; }
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIImage& Mask() const { return *_mask; }
    Engine::UIText& TextEffect() const { return *_textEffect; }
    MaskRect MaskClosed() const { return {_maskClosedPosition, _maskClosedSize}; }
    MaskRect MaskOpen() const { return {_maskOpenPosition, _maskOpenSize}; }

private:
    Engine::Event<const SkillSettingsSO&>& _onSkillClick;
    Engine::UIButton* _button;
    Engine::UIImage* _icon;
    Engine::UIImage* _mask;
    Engine::UIText* _textEffect;
    Engine::Vec2 _maskClosedPosition;
    Engine::Vec2 _maskOpenPosition;
    Engine::Vec2 _maskClosedSize;
    Engine::Vec2 _maskOpenSize;
    const SkillSettingsSO* _skill;
    bool _isOpen = false;
    Engine::Subscription _click;
};

} // namespace Game::UI
