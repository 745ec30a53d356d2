#include "engine/Trigger.h"

#include <algorithm>

namespace Engine {

void TriggerSpace::AddMover(TriggerVolume* volume) {
    _movers.push_back(volume);
}
void TriggerSpace::AddStatic(TriggerVolume* volume) {
    _statics.push_back(volume);
}

void TriggerSpace::Remove(TriggerVolume* volume) {
    std::erase(_movers, volume);
    std::erase(_statics, volume);
    std::erase_if(_contacts, [volume](const Contact& c) { return c.Mover == volume || c.Static == volume; });
    _changedDuringUpdate = true;
}

bool TriggerSpace::InContact(const TriggerVolume* mover, const TriggerVolume* fixed) const {
    return std::any_of(_contacts.begin(), _contacts.end(),
                       [&](const Contact& c) { return c.Mover == mover && c.Static == fixed; });
}

void TriggerSpace::Update() {
    // Drop contacts that ended.
    std::erase_if(_contacts, [](const Contact& c) {
        return !c.Mover->Enabled || !c.Static->Enabled || !c.Mover->Overlaps(*c.Static);
    });
    // Snapshot into scratch lists that keep their capacity: enter handlers may add, remove or
    // switch volumes, and a steady frame should not allocate.
    _moverScratch.assign(_movers.begin(), _movers.end());
    _staticScratch.assign(_statics.begin(), _statics.end());
    _changedDuringUpdate = false;
    for (TriggerVolume* mover : _moverScratch) {
        if (!mover->Enabled)
            continue;
        for (TriggerVolume* fixed : _staticScratch) {
            // Only after a handler removed something can a snapshot entry be gone.
            if (_changedDuringUpdate && std::find(_movers.begin(), _movers.end(), mover) == _movers.end())
                break;
            if (!mover->Enabled || !fixed->Enabled || !mover->Overlaps(*fixed) || InContact(mover, fixed))
                continue;
            if (_changedDuringUpdate && std::find(_statics.begin(), _statics.end(), fixed) == _statics.end())
                continue;
            _contacts.push_back({mover, fixed});
            mover->OnEnter.Raise(*fixed);
            fixed->OnEnter.Raise(*mover);
        }
    }
}

} // namespace Engine
