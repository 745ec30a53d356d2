#pragma once
// SettingsPopup: the player's settings, opened from the gear of the top panel: sound, music and
// vibration switches (the saved state's fields, written to the file at each change; the sound and
// haptics read them), the folder the game keeps its data in, and "Reset progress", which asks first
// (ConfirmPopup) and then starts a new game: a fresh saved state, written at once, and the main menu
// loaded again. "Send feedback" opens the player's mail app on a mail to the feedback address; when
// no mail app takes it, the popup says so and gives the address. Music has no switch of its own in the saved
// state: off is a music level of 0, on a level of 1.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/ui/menu/PopupWindow.h"

#include <functional>
#include <string>

namespace Game::Core {
class App;
}

namespace Game::UI {

// A question with a yes and a no button; the result callback gets Accepted or Denied.
class ConfirmPopup : public PopupWindow {
public:
    ConfirmPopup(std::string text, std::string accept, std::string deny);
    Engine::UIText& Text() const { return *_text; }

private:
    Engine::UIText* _text;
};

// Replaces the saved state with a new game's (the running version and the start-up set-up of the
// users and the profile kept as a new start makes them), resets the currency owner's amounts and
// writes the file. Answers whether the file was written.
bool ResetProgress(Core::App& app);
// Opens the feedback mail (the content's subject and opening text, the running version below them);
// answers whether a mail app took it.
bool SendFeedback(Core::App& app);

// The platform's way to hand the save file out and take one in; both empty where the folder is shown.
struct SaveFileTransfer {
    std::function<void()> Export;
    std::function<void()> Import;
};

class SettingsPopup : public PopupWindow {
public:
    static constexpr const char* ResetQuestion = "Reset all progress? This cannot be undone.";

    explicit SettingsPopup(std::string dataFolder, SaveFileTransfer transfer = {});

    // Wires the reset button to its confirmation.
    void SetConfirmPopup(ConfirmPopup& confirm);

    void EnableCanvas(bool active, float fadeDuration) override;

    Engine::UIButton& SoundToggle() const { return *_sound; }
    Engine::UIButton& MusicToggle() const { return *_music; }
    Engine::UIButton& VibrationToggle() const { return *_vibration; }
    Engine::UIButton& ResetButton() const { return *_reset; }
    Engine::UIButton& FeedbackButton() const { return *_feedback; }
    // Shown when no mail app took the feedback mail.
    Engine::UIText& FeedbackNote() const { return *_feedbackNote; }
    Engine::UIText& DataFolder() const { return *_folder; }
    // Null without a transfer.
    Engine::UIButton* ExportButton() const { return _export; }
    Engine::UIButton* ImportButton() const { return _import; }
    // The toggle's state as it shows ("On" / "Off").
    static bool IsOn(const Engine::UIButton& toggle);

private:
    Engine::UIButton& Toggle(const char* name, const char* label, float y);
    void Refresh();
    void Flip(Engine::UIButton& toggle);
    void SendFeedback();

    Engine::UIButton* _sound;
    Engine::UIButton* _music;
    Engine::UIButton* _vibration;
    Engine::UIButton* _reset;
    Engine::UIButton* _feedback;
    Engine::UIText* _feedbackNote;
    Engine::UIText* _folder;
    Engine::UIButton* _export = nullptr;
    Engine::UIButton* _import = nullptr;
    ConfirmPopup* _confirm = nullptr;
    Engine::SubscriptionSet _wires;
};

} // namespace Game::UI
