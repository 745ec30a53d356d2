#pragma once
// Trigger volumes along one path. A volume is an interval [Center - HalfLength, Center + HalfLength]
// of path distance. Movers (enemies) are tested against statics (slots); a meeting begins when the two
// overlap while both are enabled, as a physics trigger-enter would: switching a volume off ends its
// contacts, so switching it on again inside another volume is a new enter.
#include "engine/Event.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

// Base of whatever owns a volume; the receiver of an enter casts it to what it expects.
class TriggerOwner {
public:
    virtual ~TriggerOwner() = default;
};

class TriggerVolume {
public:
    TriggerOwner* Owner = nullptr;
    Event<TriggerVolume&> OnEnter;

    float Center() const { return _center; }
    float HalfLength() const { return _halfLength; }
    bool Enabled() const { return _enabled; }
    // A static's change is noted, so a pass reads the statics again only after one changed.
    void SetCenter(float center) {
        _center = center;
        NoteChange();
    }
    void SetHalfLength(float halfLength) {
        _halfLength = halfLength;
        NoteChange();
    }
    void SetEnabled(bool enabled) {
        _enabled = enabled;
        NoteChange();
    }

    bool Overlaps(const TriggerVolume& other) const {
        return Overlap(_center, _halfLength, other._center, other._halfLength);
    }
    static bool Overlap(float center, float halfLength, float otherCenter, float otherHalfLength) {
        const float gap = center > otherCenter ? center - otherCenter : otherCenter - center;
        return gap <= halfLength + otherHalfLength;
    }

private:
    friend class TriggerSpace;
    void NoteChange() {
        if (_isStatic)
            NoteStaticChange();
    }
    static void NoteStaticChange();

    float _center = 0.0f;
    float _halfLength = 0.0f;
    bool _enabled = true;
    bool _isStatic = false; // once a static of some space
};

class TriggerSpace {
public:
    void AddMover(TriggerVolume* volume);
    void AddStatic(TriggerVolume* volume);
    void Remove(TriggerVolume* volume);

    // Finds the meetings that began since the last update, movers in the order they were added and
    // statics in the order they were added, and raises OnEnter on the mover, then on the static.
    void Update() {
        // Most frames of a match nothing walks (the shop): then nothing can meet or part.
        if (!_movers.empty() || !_contacts.empty())
            Pass();
    }

    std::size_t MoverCount() const { return _movers.size(); }

private:
    struct Contact {
        TriggerVolume* Mover;
        TriggerVolume* Static;
    };
    void Pass();
    bool InContact(const TriggerVolume* mover, const TriggerVolume* fixed) const;
    void Enter(TriggerVolume* mover, TriggerVolume* fixed);
    // The first meeting of a pass from snapshots of the lists, then the rest of the pass: once a
    // handler has run anything may have changed, so every pair is read afresh.
    void CarefulPass(std::size_t firstMover, std::size_t firstStatic);
    void ReadStatics();

    std::vector<TriggerVolume*> _movers;
    std::vector<TriggerVolume*> _statics;
    std::vector<Contact> _contacts;
    std::vector<TriggerVolume*> _moverScratch;
    std::vector<TriggerVolume*> _staticScratch;
    bool _changedDuringUpdate = false;
    // The stretch the enabled statics cover, as of the statics' change count it was read at.
    std::uint64_t _staticsRead = 0;
    bool _staticsListChanged = true;
    bool _anyStaticEnabled = false;
    float _low = 0.0f, _high = 0.0f;
    double _span = 0.0;
};

} // namespace Engine
