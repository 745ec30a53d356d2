#pragma once
// Trigger volumes along one path. A volume is an interval [Center - HalfLength, Center + HalfLength]
// of path distance. Movers (enemies) are tested against statics (slots); a meeting begins when the two
// overlap while both are enabled, as a physics trigger-enter would: switching a volume off ends its
// contacts, so switching it on again inside another volume is a new enter.
#include "engine/Event.h"

#include <cstddef>
#include <vector>

namespace Engine {

// Base of whatever owns a volume; the receiver of an enter casts it to what it expects.
class TriggerOwner {
public:
    virtual ~TriggerOwner() = default;
};

class TriggerVolume {
public:
    float Center = 0.0f;
    float HalfLength = 0.0f;
    bool Enabled = true;
    TriggerOwner* Owner = nullptr;
    Event<TriggerVolume&> OnEnter;

    bool Overlaps(const TriggerVolume& other) const {
        return Overlap(Center, HalfLength, other.Center, other.HalfLength);
    }
    static bool Overlap(float center, float halfLength, float otherCenter, float otherHalfLength) {
        const float gap = center > otherCenter ? center - otherCenter : otherCenter - center;
        return gap <= halfLength + otherHalfLength;
    }
};

class TriggerSpace {
public:
    void AddMover(TriggerVolume* volume);
    void AddStatic(TriggerVolume* volume);
    void Remove(TriggerVolume* volume);

    // Finds the meetings that began since the last update, movers in the order they were added and
    // statics in the order they were added, and raises OnEnter on the mover, then on the static.
    void Update();

    std::size_t MoverCount() const { return _movers.size(); }

private:
    struct Contact {
        TriggerVolume* Mover;
        TriggerVolume* Static;
    };
    bool InContact(const TriggerVolume* mover, const TriggerVolume* fixed) const;
    void Enter(TriggerVolume* mover, TriggerVolume* fixed);
    // The pass once a handler has run: anything may have changed, so every pair is read afresh.
    void CarefulPass(std::size_t firstMover, std::size_t firstStatic);

    std::vector<TriggerVolume*> _movers;
    std::vector<TriggerVolume*> _statics;
    std::vector<Contact> _contacts;
    std::vector<TriggerVolume*> _moverScratch;
    std::vector<TriggerVolume*> _staticScratch;
    bool _changedDuringUpdate = false;
};

} // namespace Engine
