/*
 * Shows a badge on a button from two separate facts: the last answer of the target and whether the
 * mark is hidden for now. Init subscribes to the target and asks it once; a later change event
 * asks again and passes through SetAttention, which records the answer and leaves the badge alone
 * while the mark is hidden. ShowTemporary then replays the recorded answer.
 */
#include "game/tutorial/Attention.h"

#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"

namespace Game::Tutorials {

AttentionMark::AttentionMark(Engine::UIElement& button, AttentionTarget target)
    : _attentionTarget(std::move(target)) {
    auto& badge = button.Add<Engine::UIImage>("AttentionMark");
    badge.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    badge.AnchoredPosition = {-30.0f, -30.0f};
    badge.SizeDelta = {46.0f, 46.0f};
    badge.Tint = Engine::Color{0.86f, 0.16f, 0.16f, 1.0f};
    badge.RaycastTarget = false;
    auto& sign = badge.Add<Engine::UIText>("Sign", "!");
    sign.Stretch();
    sign.FontSize = 36.0f;
    badge.SetActive(false);
    _mark = badge.GetHandle();
}

AttentionMark::~AttentionMark() {
    // The callback captures this mark, so it is cut before anything else goes.
    _listening.Reset();
    if (auto* mark = _mark.Get())
        mark->Destroy();
}

void AttentionMark::Init() {
    SetAttention(false);
    // Dropping the old subscription lets Init run again without answering an event twice.
    _listening.Reset();
    if (_attentionTarget.OnAttentionNeedChange)
        // The answer is asked again: a target may say more than its event does (a locked screen).
        _listening = _attentionTarget.OnAttentionNeedChange->Subscribe([this](bool need) {
            SetAttention(_attentionTarget.IsAttentionNeeded ? _attentionTarget.IsAttentionNeeded() : need);
        });
    if (_attentionTarget.IsAttentionNeeded)
        SetAttention(_attentionTarget.IsAttentionNeeded());
}

void AttentionMark::SetAttention(bool active) {
    _attentionState = active;
    if (!_hiden)
        if (auto* mark = _mark.Get())
            mark->SetActive(active);
}

void AttentionMark::HideTemporary() {
    _hiden = true;
    if (auto* mark = _mark.Get())
        mark->SetActive(false);
}

void AttentionMark::ShowTemporary() {
    _hiden = false;
    SetAttention(_attentionState);
}

bool AttentionMark::IsMarkShown() const {
    const auto* mark = _mark.Get();
    return mark && mark->IsActiveSelf();
}

} // namespace Game::Tutorials
