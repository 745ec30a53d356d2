/*
 * The saved state is the source of truth for the switches: a click changes it, writes the file and
 * lets Refresh redraw from it. Reset runs through a separately supplied confirmation popup, whose
 * accepted result replaces the state and reloads the menu. The mail and reset work sits in free
 * functions that take the app and need no popup. The layout depends on the transfer given at
 * construction, which puts export and import buttons where the data folder would be shown.
 */
#include "game/ui/menu/SettingsPopup.h"

#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/meta/MatchHistory.h"
#include "game/meta/SaveData.h"
#include "game/platform/EmailHelper.h"
#include "game/shop/CashManager.h"
#include "game/social/UsersConfigSO.h"
#include "game/ui/menu/MenuStyle.h"

namespace Game::UI {

namespace {
const Engine::Color OnColour = MenuStyle::AcceptColour;
const Engine::Color OffColour{0.35f, 0.36f, 0.42f, 1.0f};
const Engine::Color FeedbackColour{0.25f, 0.45f, 0.75f, 1.0f};
} // namespace

// Both buttons are registered under a popup result, so the answer reaches the callback without any
// click handler here.
ConfirmPopup::ConfirmPopup(std::string text, std::string accept, std::string deny)
    : PopupWindow("ConfirmPopup", {900.0f, 620.0f}) {
    ShowOnTopOtherUIElements = true;
    _text = &MenuStyle::Label(Window(), "Text", std::move(text), 0.0f, 110.0f, 800.0f, 260.0f, 60.0f);
    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Denied, "DenyButton"), -210.0f, -190.0f,
                                       360.0f, 150.0f),
                      std::move(deny), MenuStyle::DenyColour, 60.0f);
    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Accepted, "AcceptButton"), 210.0f,
                                       -190.0f, 360.0f, 150.0f),
                      std::move(accept), MenuStyle::DangerColour, 60.0f);
}

// The order matters: the state is replaced first, then the currencies are zeroed, and the
// leaderboard is set up on the fresh state before the file is written.
bool ResetProgress(Core::App& app) {
    SaveData& save = app.Save().Data();
    // Copied out before the assignment below overwrites it, since the version belongs to the
    // installed game and not to the player's progress.
    const std::optional<std::string> version = save.GameVersion;
    // Assigned in place, so the reference stays valid for the set-up below and the save owner
    // holds the new state.
    save = SaveData(app.Now());
    save.GameVersion = version;
    Core::CashManager& cash = app.Cash();
    for (const Core::Currencies c : Core::AllCurrencies)
        cash.SetCurrencyValue(c, 0.0f, true);
    cash.ClearInGameCurrencies();
    Social::SetupLeaderboard(save, app.Users(), app.Random, app.Now());
    // The new player has played no match: the old one's history goes with its progress.
    const bool historyCleared = app.History().Clear();
    // The history was cleared on its own line above, so a failed write here cannot skip it through
    // the short circuit. The answer is true only when both succeeded.
    return app.Save().SaveData() && historyCleared;
}

// The switches are built showing "On" whatever is saved; the first opening corrects them through
// Refresh.
SettingsPopup::SettingsPopup(std::string dataFolder, SaveFileTransfer transfer)
    : PopupWindow("SettingsPopup", {960.0f, 1560.0f}) {
    Engine::UIImage& w = Window();
    MenuStyle::Label(w, "Title", "Settings", 0.0f, 680.0f, 860.0f, 110.0f, 76.0f);
    _sound = &Toggle("SoundToggle", "Sound", 530.0f);
    _music = &Toggle("MusicToggle", "Music", 380.0f);
    _vibration = &Toggle("VibrationToggle", "Vibration", 230.0f);
    _feedback = &MenuStyle::Button(
        MenuStyle::Place(w.Add<Engine::UIButton>("FeedbackButton"), 0.0f, 70.0f, 600.0f, 130.0f),
        "Send feedback", FeedbackColour, 56.0f);
    _feedbackNote = &MenuStyle::Label(w, "FeedbackNote", "", 0.0f, -55.0f, 860.0f, 80.0f, 36.0f);
    // The note can contain an address and the folder label a path, so both are shown literally,
    // without markup.
    _feedbackNote->RichText = false;
    _feedbackNote->SetActive(false);
    MenuStyle::Label(w, "DataFolderLabel", "Your data is kept in", 0.0f, -150.0f, 860.0f, 64.0f, 44.0f)
        .Colour.A = 0.75f;
    _folder = &MenuStyle::Label(w, "DataFolder", std::move(dataFolder), 0.0f, -250.0f, 860.0f, 130.0f, 36.0f);
    _folder->RichText = false;
    _reset = &MenuStyle::Button(
        MenuStyle::Place(w.Add<Engine::UIButton>("ResetButton"), 0.0f, -420.0f, 600.0f, 140.0f),
        "Reset progress", MenuStyle::DangerColour, 56.0f);
    MenuStyle::Button(
        MenuStyle::Place(AddButton(Core::PopupResults::Closed, "CloseButton"), 0.0f, -620.0f, 480.0f, 140.0f),
        "Close", MenuStyle::DenyColour, 60.0f);
    _wires.Add(_sound->OnClick.Subscribe([this] { Flip(*_sound); }));
    _wires.Add(_music->OnClick.Subscribe([this] { Flip(*_music); }));
    _wires.Add(_vibration->OnClick.Subscribe([this] { Flip(*_vibration); }));
    _wires.Add(_feedback->OnClick.Subscribe([this] { SendFeedback(); }));
    // Both functions must be set. With just one of them the folder stays visible, no button is
    // made and the export and import pointers stay null.
    if (transfer.Export && transfer.Import) {
        _folder->SetActive(false);
        w.Find("DataFolderLabel")->SetActive(false);
        _export = &MenuStyle::Button(
            MenuStyle::Place(w.Add<Engine::UIButton>("ExportButton"), -215.0f, -200.0f, 410.0f, 140.0f),
            "Export save", MenuStyle::DenyColour, 52.0f);
        _import = &MenuStyle::Button(
            MenuStyle::Place(w.Add<Engine::UIButton>("ImportButton"), 215.0f, -200.0f, 410.0f, 140.0f),
            "Import save", MenuStyle::DenyColour, 52.0f);
        // The function is moved into the handler, so transfer.Export must not be used after this
        // point.
        _wires.Add(_export->OnClick.Subscribe([this, out = std::move(transfer.Export)] {
            // The file written first, so the one handed out is the game as it stands.
            Context().Save().SaveData();
            out();
        }));
        _wires.Add(_import->OnClick.Subscribe(std::move(transfer.Import)));
    }
}

bool SendFeedback(Core::App& app) {
    const Platform::DeviceSettingsSO& settings = app.DeviceSettings();
    // The version goes with the mail, so a report can be matched with the build it came from.
    std::string body = settings.FeedbackBody;
    // Appended to a local copy, so the settings' own text does not grow with each mail.
    body += "\n\n\n--\n" + app.Settings().ProductName + " " + app.Settings().Version;
    return app.Email().SendMailExternal(settings.FeedbackSubject, body);
}

void SettingsPopup::SendFeedback() {
    Core::App& app = Context();
    // The UI:: prefix picks the free function; the bare name would find this member, which takes
    // no argument.
    if (UI::SendFeedback(app)) {
        _feedbackNote->SetActive(false);
        return;
    }
    // An empty address gives the short sentence alone, so the note never ends in "write to" with
    // nothing after it.
    const std::string& address = app.Email().FeedbackAddress();
    _feedbackNote->SetText(address.empty() ? std::string("No mail app could be opened.")
                                           : "No mail app could be opened: write to " + address);
    _feedbackNote->SetActive(true);
}

// Makes a caption on the left and a button on the right at height y. The caption is a child of the
// window named after the switch, while the "On" text belongs to the button.
Engine::UIButton& SettingsPopup::Toggle(const char* name, const char* label, float y) {
    MenuStyle::Label(Window(), std::string(name) + "Label", label, -170.0f, y, 480.0f, 120.0f, 60.0f).Align =
        Engine::TextAlign::Left;
    return MenuStyle::Button(
        MenuStyle::Place(Window().Add<Engine::UIButton>(name), 280.0f, y, 260.0f, 120.0f), "On", OnColour,
        56.0f);
}

// Reads the shown text and not the saved state, so it is right only after Refresh has run. A
// button without a "Label" child counts as off. The const_cast is for calling Find; nothing is
// changed.
bool SettingsPopup::IsOn(const Engine::UIButton& toggle) {
    const auto* label =
        static_cast<const Engine::UIText*>(const_cast<Engine::UIButton&>(toggle).Find("Label"));
    return label && label->Text() == "On";
}

// Until this is called the reset button does nothing. Call it once, as each call adds another
// click handler, and keep the confirmation popup alive as long as this one can be clicked.
void SettingsPopup::SetConfirmPopup(ConfirmPopup& confirm) {
    _confirm = &confirm;
    _wires.Add(_reset->OnClick.Subscribe([this] {
        // The callback is set at each click, before the question is shown, so an answer always
        // meets the handler for this reset.
        _confirm->SetResultCallback([this](Core::PopupResults result) {
            if (result != Core::PopupResults::Accepted)
                return;
            Core::App& app = Context();
            ResetProgress(app);
            // Loading the menu scene again makes it start from the fresh state.
            app.Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu,
                                         Core::LoadScreens::FadeInOut);
        });
        _confirm->Show();
    }));
}

// An old mail failure note is hidden and the switches are read again before the window appears, so
// changes made elsewhere while it was closed are shown.
void SettingsPopup::EnableCanvas(bool active, float fadeDuration) {
    if (active) {
        _feedbackNote->SetActive(false);
        Refresh();
    }
    PopupWindow::EnableCanvas(active, fadeDuration);
}

void SettingsPopup::Refresh() {
    const SaveData& save = Context().Save().Data();
    const auto show = [](Engine::UIButton& toggle, bool on) {
        toggle.Tint = on ? OnColour : OffColour;
        static_cast<Engine::UIText*>(toggle.Find("Label"))->SetText(on ? "On" : "Off");
    };
    show(*_sound, save.SoundsEnabled);
    // Any level above 0 shows as on, so 0.4 reads "On".
    show(*_music, save.MusicLevelNormalized > 0.0f);
    show(*_vibration, save.HapticEnabled);
}

// The button's address tells which setting to change. For music, a level of 0.4 goes to 0 on the
// first click and to 1 on the second; the 0.4 is not remembered.
void SettingsPopup::Flip(Engine::UIButton& toggle) {
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    if (&toggle == _sound)
        save.SoundsEnabled = !save.SoundsEnabled;
    else if (&toggle == _music)
        save.MusicLevelNormalized = save.MusicLevelNormalized > 0.0f ? 0.0f : 1.0f;
    else if (&toggle == _vibration)
        save.HapticEnabled = !save.HapticEnabled;
    // Written at once, so the choice does not depend on how the popup is closed.
    app.Save().SaveData();
    Refresh();
}

} // namespace Game::UI
