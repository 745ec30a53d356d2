#pragma once
// Slot: the common base of the board's slots and the shop's slots. A slot is open or closed (a closed
// one takes no card) and free or occupied. The derived slot decides what a card does when it is set
// up here; the base only keeps the two states and answers the generic acceptance rule.
#include "game/config/BattleEnums.h"

namespace Game {

class Item;
struct TowerSettingsSO;

class Slot {
public:
    Slot(SlotTypes type, bool isOpenFromStart) : _type(type), _isOpenFromStart(isOpenFromStart) {}
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
    virtual ~Slot() = default;

    virtual bool IsFree() const { return _isFree; }
    virtual bool IsOpen() const { return _isOpen; }
    SlotTypes Type() const { return _type; }
    bool IsOpenFromStart() const { return _isOpenFromStart; }
    bool IsClosestHighlighted() const { return _isClosestHighlighted; }

    // The engine's start: the slot opens as authored.
    virtual void Start();
    virtual bool TryToSetupItem(const Item& item, bool isBotTower);
    virtual bool IsReadyToSetup(const TowerSettingsSO& config) const;
    virtual bool IsReadyToSetupBot(const TowerSettingsSO& config, int maxCost) const;
    virtual void Clear();
    virtual void Hide() {}
    virtual void Show() {}
    virtual void HideAllHighlight();
    virtual void ShowClosestHighlight() {}
    virtual void HideClosestHighlight() {}

protected:
    SlotTypes _type;
    bool _isOpenFromStart = true;
    bool _isFree = true;
    bool _isOpen = true;
    bool _isClosestHighlighted = false;
};

} // namespace Game
