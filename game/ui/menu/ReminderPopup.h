#pragma once
// ReminderPopup: a reminder whose time came while the game was closed, shown in the menu on a device
// that has no notification tray of its own (the desktop): its title, its text and an OK button.
// Show(notification) fills it in; the menu shows the due reminders one after another.
#include "engine/ui/UIText.h"
#include "game/platform/Device.h"
#include "game/ui/menu/PopupWindow.h"

namespace Game::UI {

class ReminderPopup : public PopupWindow {
public:
    ReminderPopup();

    void Show(const Platform::Notification& notification);

    Engine::UIText& Title() const { return *_title; }
    Engine::UIText& Text() const { return *_text; }

private:
    Engine::UIText* _title;
    Engine::UIText* _text;
};

} // namespace Game::UI
