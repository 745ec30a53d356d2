/*
 * Keeps a slot's open and free flags and decides from them which cards the slot accepts.
 */
#include "game/battle/board/Slot.h"

#include "game/config/TowerSettingsSO.h"

namespace Game {

void Slot::Start() {
    _isOpen = _isOpenFromStart;
}

bool Slot::TryToSetupItem(const Item&, bool) {
    _isFree = false;
    return true;
}

bool Slot::IsReadyToSetup(const TowerSettingsSO& config) const {
    if (!_isOpen)
        return false;
    if (_isFree)
        return true;
    // An occupied slot accepts only a selling card here; merging is left to overriding slots.
    return config.Type == TowerTypes::Selling;
}

bool Slot::IsReadyToSetupBot(const TowerSettingsSO& config, int) const {
    return IsReadyToSetup(config);
}

void Slot::Clear() {
    _isFree = true;
}

void Slot::HideAllHighlight() {
    HideClosestHighlight();
}

} // namespace Game
