#include "engine/Trigger.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void TriggerSpace::Enter(TriggerVolume* mover, TriggerVolume* fixed) {
    _contacts.push_back({mover, fixed});
    mover->OnEnter.Raise(*fixed);
    fixed->OnEnter.Raise(*mover);
}

void TriggerSpace::Update() {
    // Drop contacts that ended.
    std::erase_if(_contacts, [](const Contact& c) {
        return !c.Mover->Enabled || !c.Static->Enabled || !c.Mover->Overlaps(*c.Static);
    });
    // Until the first meeting no handler runs and nothing can change, so the lists are read as
    // they stand; only a meeting takes the snapshots the careful pass goes on with. The enabled
    // statics cover a stretch of path, and a mover clear of it (widened past anything the float
    // rounding of the overlap test can reach) meets none of them: most movers wait behind the row
    // or have fallen. A NaN never overlaps and drops out of the bounds.
    // Most frames nothing moves (the shop) or every mover is off (fighting, stepping back): then
    // no meeting can begin and the statics need not be read.
    std::size_t first = 0;
    while (first < _movers.size() && !_movers[first]->Enabled)
        ++first;
    if (first == _movers.size())
        return;
    float low = std::numeric_limits<float>::infinity(), high = -low, widest = 0.0f;
    for (const TriggerVolume* fixed : _statics) {
        if (!fixed->Enabled)
            continue;
        low = std::min(low, fixed->Center - fixed->HalfLength);
        high = std::max(high, fixed->Center + fixed->HalfLength);
        widest = std::max(widest, std::fabs(fixed->HalfLength));
    }
    if (!(low <= high))
        return; // no enabled static
    const double span =
        std::max(std::fabs(static_cast<double>(low)), std::fabs(static_cast<double>(high))) + widest;
    for (std::size_t m = first; m < _movers.size(); ++m) {
        TriggerVolume* mover = _movers[m];
        if (!mover->Enabled)
            continue;
        const double center = mover->Center, halfLength = mover->HalfLength;
        const double slack = 1e-4 * (std::fabs(center) + std::fabs(halfLength) + span) + 1e-6;
        if (center + halfLength + slack < low || center - halfLength - slack > high)
            continue;
        for (std::size_t s = 0; s < _statics.size(); ++s) {
            TriggerVolume* fixed = _statics[s];
            if (!fixed->Enabled || !mover->Overlaps(*fixed) || InContact(mover, fixed))
                continue;
            // Snapshot into scratch lists that keep their capacity: enter handlers may add,
            // remove or switch volumes, and a steady frame should not allocate.
            _moverScratch.assign(_movers.begin(), _movers.end());
            _staticScratch.assign(_statics.begin(), _statics.end());
            _changedDuringUpdate = false;
            Enter(mover, fixed);
            CarefulPass(m, s + 1);
            return;
        }
    }
}

void TriggerSpace::CarefulPass(std::size_t firstMover, std::size_t firstStatic) {
    for (std::size_t m = firstMover; m < _moverScratch.size(); ++m) {
        TriggerVolume* mover = _moverScratch[m];
        if (m != firstMover && !mover->Enabled)
            continue;
        for (std::size_t s = m == firstMover ? firstStatic : 0; s < _staticScratch.size(); ++s) {
            TriggerVolume* fixed = _staticScratch[s];
            // Only after a handler removed something can a snapshot entry be gone.
            if (_changedDuringUpdate && std::find(_movers.begin(), _movers.end(), mover) == _movers.end())
                break;
            if (!mover->Enabled || !fixed->Enabled || !mover->Overlaps(*fixed) || InContact(mover, fixed))
                continue;
            if (_changedDuringUpdate && std::find(_statics.begin(), _statics.end(), fixed) == _statics.end())
                continue;
            Enter(mover, fixed);
        }
    }
}

} // namespace Engine
