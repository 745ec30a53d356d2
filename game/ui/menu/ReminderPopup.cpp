/*
 * Builds a fixed window with two empty labels and an OK button; Show fills the labels from a
 * notification and then opens the popup.
 */
#include "game/ui/menu/ReminderPopup.h"

#include "game/ui/menu/MenuStyle.h"

namespace Game::UI {

ReminderPopup::ReminderPopup() : PopupWindow("ReminderPopup", {900.0f, 720.0f}) {
    ShowOnTopOtherUIElements = true;
    Engine::UIImage& w = Window();
    _title = &MenuStyle::Label(w, "Title", "", 0.0f, 250.0f, 800.0f, 110.0f, 64.0f);
    // Markup signs in a notification's title appear as plain characters.
    _title->RichText = false;
    _text = &MenuStyle::Label(w, "Text", "", 0.0f, 30.0f, 800.0f, 300.0f, 48.0f);
    _text->RichText = false;
    MenuStyle::Button(
        MenuStyle::Place(AddButton(Core::PopupResults::Closed, "OkButton"), 0.0f, -240.0f, 420.0f, 140.0f),
        "OK", MenuStyle::AcceptColour, 60.0f);
}

void ReminderPopup::Show(const Platform::Notification& notification) {
    _title->SetText(notification.Title);
    _text->SetText(notification.Text);
    // Qualified because Show(notification) hides the inherited Show() by name.
    UIPopup::Show();
}

} // namespace Game::UI
