#pragma once
// ShopContext: what the shop screen's widgets share, owned by the ShopUI that builds them: clocks,
// scheduler and tweens, the drag settings, the currency owner, the player's upgrades, the saved
// state and logger for the card texts, the cards' class-level events and the pointer the shop
// tracks. Everything referenced outlives the screen.
#include "engine/Event.h"
#include "engine/Geometry.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"
#include "engine/tween/Tween.h"
#include "game/config/BattleEnums.h"

namespace Game {
struct DragNDropSettings;
struct SaveData;
class UpgradesManager;
namespace Core {
class CashManager;
}
} // namespace Game

namespace Game::UI {

class ItemUI;

// The class-level events of ItemUI.
struct ItemUIEvents {
    Engine::Event<ItemUI&> OnStartDraggingItem;
    Engine::Event<ItemUI&> OnDraggingItem;
    Engine::Event<ItemUI&> OnFinishDraggingItem;
    Engine::Event<ItemUI&> OnClickItem;
};

struct ShopContext {
    const Engine::Time& Time;
    Engine::Scheduler& Scheduler;
    Engine::TweenRunner& Tweens;
    const DragNDropSettings& ControlSettings;
    Core::CashManager& Cash;
    // Null: no hero upgrades in this battle (never a free card).
    UpgradesManager* Upgrades;
    const SaveData& Save;
    const Engine::Logger& Log;
    ItemUIEvents& ItemEvents;
    // The shop phase timer's events, or null.
    Engine::Event<GameModeTypes>* TimerOnPassTimer;
    // Where the pointer is now, on the layout.
    const Engine::Vec2& PointerPosition;
    // The pointer now held is the mouse: a card sits under it instead of above a finger.
    const bool& PointerIsMouse;
};

} // namespace Game::UI
