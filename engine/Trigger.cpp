#include "engine/Trigger.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace Engine {

namespace {
// Counts changes of any space's statics, on every thread: a space that saw the same count at its
// last read knows its statics stand as they were. A change elsewhere only costs a spare read. Its
// own cache line, as a write is rare and a read comes every pass.
struct alignas(64) StaticChangeCount {
    std::atomic<std::uint64_t> Value{1};
};
StaticChangeCount StaticChanges;
} // namespace

void TriggerVolume::NoteStaticChange() {
    StaticChanges.Value.fetch_add(1, std::memory_order_relaxed);
}

void TriggerSpace::AddMover(TriggerVolume* volume) {
    _movers.push_back(volume);
}
void TriggerSpace::AddStatic(TriggerVolume* volume) {
    volume->_isStatic = true;
    _statics.push_back(volume);
    _staticsListChanged = true;
}

void TriggerSpace::Remove(TriggerVolume* volume) {
    std::erase(_movers, volume);
    std::erase(_statics, volume);
    _staticsListChanged = true;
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

void TriggerSpace::Pass() {
    // Drop contacts that ended.
    std::erase_if(_contacts, [](const Contact& c) {
        return !c.Mover->Enabled() || !c.Static->Enabled() || !c.Mover->Overlaps(*c.Static);
    });
    // Most frames nothing moves (the shop) or every mover is off (fighting, stepping back): then
    // no meeting can begin and the statics need not be read.
    std::size_t first = 0;
    while (first < _movers.size() && !_movers[first]->Enabled())
        ++first;
    if (first == _movers.size())
        return;
    // Until the first meeting no handler runs and nothing can change, so the lists are read as
    // they stand; only a meeting takes the snapshots the careful pass goes on with. The enabled
    // statics cover a stretch of path, and a mover clear of it (widened past anything the float
    // rounding of the overlap test can reach) meets none of them: most movers wait behind the row
    // or have fallen. A NaN never overlaps and drops out of the bounds. The stretch is read again
    // only after a static changed.
    const std::uint64_t changes = StaticChanges.Value.load(std::memory_order_relaxed);
    if (_staticsListChanged || changes != _staticsRead) {
        ReadStatics();
        _staticsRead = changes;
        _staticsListChanged = false;
    }
    if (!_anyStaticEnabled)
        return;
    const float low = _low, high = _high;
    const double span = _span;
    for (std::size_t m = first; m < _movers.size(); ++m) {
        TriggerVolume* mover = _movers[m];
        if (!mover->Enabled())
            continue;
        const double center = mover->Center(), halfLength = mover->HalfLength();
        const double slack = 1e-4 * (std::fabs(center) + std::fabs(halfLength) + span) + 1e-6;
        if (center + halfLength + slack < low || center - halfLength - slack > high)
            continue;
        for (std::size_t s = 0; s < _statics.size(); ++s) {
            TriggerVolume* fixed = _statics[s];
            if (!fixed->Enabled() || !mover->Overlaps(*fixed) || InContact(mover, fixed))
                continue;
            CarefulPass(m, s);
            return;
        }
    }
}

void TriggerSpace::ReadStatics() {
    float low = std::numeric_limits<float>::infinity(), high = -low, widest = 0.0f;
    for (const TriggerVolume* fixed : _statics) {
        if (!fixed->_enabled)
            continue;
        low = std::min(low, fixed->_center - fixed->_halfLength);
        high = std::max(high, fixed->_center + fixed->_halfLength);
        widest = std::max(widest, std::fabs(fixed->_halfLength));
    }
    _anyStaticEnabled = low <= high;
    _low = low;
    _high = high;
    _span = std::max(std::fabs(static_cast<double>(low)), std::fabs(static_cast<double>(high))) + widest;
}

// The first meeting, and the rest of the pass after it. Rare, so kept out of the plain pass.
__attribute__((noinline)) void TriggerSpace::CarefulPass(std::size_t firstMover, std::size_t firstStatic) {
    // Snapshot into scratch lists that keep their capacity: enter handlers may add, remove or
    // switch volumes, and a steady frame should not allocate.
    _moverScratch.assign(_movers.begin(), _movers.end());
    _staticScratch.assign(_statics.begin(), _statics.end());
    _changedDuringUpdate = false;
    Enter(_movers[firstMover], _statics[firstStatic]);
    ++firstStatic;
    for (std::size_t m = firstMover; m < _moverScratch.size(); ++m) {
        TriggerVolume* mover = _moverScratch[m];
        if (m != firstMover && !mover->Enabled())
            continue;
        for (std::size_t s = m == firstMover ? firstStatic : 0; s < _staticScratch.size(); ++s) {
            TriggerVolume* fixed = _staticScratch[s];
            // Only after a handler removed something can a snapshot entry be gone.
            if (_changedDuringUpdate && std::find(_movers.begin(), _movers.end(), mover) == _movers.end())
                break;
            if (!mover->Enabled() || !fixed->Enabled() || !mover->Overlaps(*fixed) || InContact(mover, fixed))
                continue;
            if (_changedDuringUpdate && std::find(_statics.begin(), _statics.end(), fixed) == _statics.end())
                continue;
            Enter(mover, fixed);
        }
    }
}

} // namespace Engine
