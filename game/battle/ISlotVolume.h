#pragma once
// ISlotVolume: the owner of a board slot's hit volume as an enemy sees it on meeting it: whether the
// slot is open and the tower standing there, if any. Board slots implement it; a volume whose owner
// is not a slot is ignored by enemies.
#include "engine/Trigger.h"

namespace Game {

class Tower;

class ISlotVolume : public Engine::TriggerOwner {
public:
    virtual bool IsOpen() const = 0;
    virtual bool IsFree() const { return GetTower() == nullptr; }
    // The tower standing here, or null for a free slot.
    virtual Tower* GetTower() const = 0;
};

} // namespace Game
