/*
 * Drives the main menu with taps and typed text, and checks the player panel, the profile popup
 * and the settings popup against the save in memory and on disk. A menu test starts with OpenMenu,
 * whose optional callback seeds the SaveData, and only then asks Menu() for panels and popups.
 * Small fixture helpers open or close one popup and wait until it can be used. Results are read
 * back from the labels, from app->Save() and from SavedFile(), so a change that stays in memory
 * shows up as a difference. The nickname rules are also checked alone, as a table without a menu.
 */
#include "MenuFixture.h"
#include "game/core/SceneSystem.h"
#include "game/meta/MatchHistory.h"
#include "game/shop/CashManager.h"
#include "game/ui/menu/PlayerDataPanel.h"
#include "game/ui/menu/PlayerProfilePopup.h"
#include "game/ui/menu/SettingsPopup.h"

#include <filesystem>
#include <optional>

namespace {

using namespace MenuTests;

class PlayerPanelTest : public MenuFixture {
protected:
    float Soft() { return app->Cash().GetAmount(Currencies::SoftCurrency); }
    // Waits out the time before Continue appears, then dismisses the popup so that it no longer
    // covers the panel. A failed ASSERT only leaves this helper: the failure is recorded, but the
    // calling test runs on.
    void CloseLevelUp() {
        auto* popup = Menu().Popups().GetPopup<UI::LevelUpPopup>();
        Wait(2.0f);
        ASSERT_TRUE(popup->IsContinueShown());
        TapOn(popup->ContinueButton());
        Wait(0.5f);
        ASSERT_FALSE(popup->IsActive());
    }
    // Counts over the whole event log, which Reload does not clear. An unchanged count after a
    // reload therefore means that no new popup opened.
    int LevelUps() const {
        return static_cast<int>(std::count(events.begin(), events.end(), "LevelUpPopup"));
    }
    // Loads the menu from the menu. InScene can already hold for the scene being left, so two
    // steps let the switch begin before the wait for its end.
    void Reload() {
        app->Scenes().LoadSceneSwitch(SceneSystem::MAIN_MENU_SCENE, SceneTypes::MainMenu);
        Step(2);
        ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::MAIN_MENU_SCENE); }));
        Step(2);
    }
};

TEST_F(PlayerPanelTest, TheRewardOfTheLevelReachedIsPaidOnceAcrossVisitsAndReloads) {
    // From level 1 straight to level 3: one popup, level 3's reward (125) and not level 2's (100).
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        // Levels cost 100, 150 and 200 experience, so 260 is past 250 and makes level 3, with
        // level 4 due at 450.
        s.Currencies[Currencies::Exp] = 260.0f;
    });
    EXPECT_EQ(LevelUps(), 1);
    // Checked while the popup is still open: the payment does not wait for Continue.
    EXPECT_EQ(Soft(), 125.0f);
    CloseLevelUp();

    Reload();
    EXPECT_EQ(LevelUps(), 1);
    EXPECT_EQ(Soft(), 125.0f);

    // A new run reads the written file: nothing is paid again.
    opened = {};
    // The old app goes before OpenMenu builds the next one, and the log is emptied so that
    // LevelUps counts the new run alone.
    app.reset();
    events.clear();
    // No seeding callback here, so the player's progress can only come from what the first run
    // wrote.
    OpenMenu(MenuSettings(false));
    EXPECT_EQ(LevelUps(), 0);
    EXPECT_EQ(Soft(), 125.0f);

    // The next level (450) pays its own reward once.
    app->Cash().AddAndSave(200.0f, Currencies::Exp);
    // Experience is now 260 + 200 = 460, past the 450 of level 4. The reload is the visit that
    // pays.
    Reload();
    EXPECT_EQ(LevelUps(), 1);
    EXPECT_EQ(Soft(), 125.0f + 150.0f);
    // The last paid level is kept in the file, which is what stops a second payment in a later
    // run.
    EXPECT_EQ(SavedFile()->LastRewardedLevel, 4);
}

TEST_F(PlayerPanelTest, ANewPlayerGetsNoLevelUpPopup) {
    OpenMenu(MenuSettings(false), [](SaveData& s) { s.CollectionUnlocked = true; });
    // Gives a popup time to open, so that the zero below means it stayed away and was not merely
    // late.
    Wait(1.0f);
    EXPECT_EQ(LevelUps(), 0);
    EXPECT_EQ(Menu().Panel().Level().Text(), "Level 1");
    EXPECT_EQ(Menu().Panel().ExperienceText().Text(), "0/100");
}

TEST_F(PlayerPanelTest, ThePanelShowsTheProfileAndTheLevelAndFollowsExperience) {
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.PlayerData->Nickname = "Rowan";
        s.PlayerData->AvatarIndex = 2;
        // 130 is the 100 of level 1 plus 30 of the 150 that level 2 needs, which fills the bar to
        // 30 / 150 = 0.2.
        s.Currencies[Currencies::Exp] = 130.0f;
    });
    // The seeded experience already reaches level 2, so the level-up popup opens first and has to
    // be closed.
    CloseLevelUp();
    UI::PlayerDataPanel& panel = Menu().Panel();
    EXPECT_EQ(panel.Nickname().Text(), "Rowan");
    EXPECT_EQ(panel.Avatar().Sprite, app->Users().GetAvatarSprite(2));
    EXPECT_EQ(panel.Level().Text(), "Level 2");
    EXPECT_EQ(panel.ExperienceText().Text(), "30/150");
    EXPECT_FLOAT_EQ(panel.ExperienceFill().FillAmount(), 0.2f);
    // The total becomes 260, or 10 into the 200 of level 3. No frame is stepped before the checks,
    // so the panel has to update within the call.
    app->Cash().AddAndSave(130.0f, Currencies::Exp);
    EXPECT_EQ(panel.Level().Text(), "Level 3");
    EXPECT_EQ(panel.ExperienceText().Text(), "10/200");
}

TEST_F(PlayerPanelTest, ThePanelShowsTheCoinsAndGemsOwnedAndFollowsThem) {
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.Currencies[Currencies::SoftCurrency] = 40.0f;
        s.Currencies[Currencies::HardCurrency] = 3.0f;
    });
    UI::PlayerDataPanel& panel = Menu().Panel();
    EXPECT_EQ(panel.CoinsText().Text(), "40");
    EXPECT_EQ(panel.GemsText().Text(), "3");
    // A payment and a spending reach the panel without a new visit; large amounts are shortened.
    app->Cash().AddAndSave(1460.0f, Currencies::SoftCurrency);
    // 40 + 1460 = 1500, shown in thousands with one decimal.
    EXPECT_EQ(panel.CoinsText().Text(), "1.5k");
    app->Cash().SpendAndSave(2.0f, Currencies::HardCurrency);
    EXPECT_EQ(panel.GemsText().Text(), "1");
    // Other currencies leave it as it is.
    app->Cash().AddAndSave(10.0f, Currencies::Trophy);
    EXPECT_EQ(panel.CoinsText().Text(), "1.5k");
}

class LastLevelPanelTest : public MenuFixture {};

TEST_F(LastLevelPanelTest, ThePanelAtTheLastLevelIsFullAndSaysSo) {
    // Static because the settings take only its address: the app belongs to the fixture and
    // outlives the locals of the test body.
    static PlayerXpConfigSO config;
    // Two costs make three levels: level 3 starts at 100 + 200 = 300, so the 350 seeded below is
    // past the last step. With ForeverLevels off, nothing follows it.
    config.XpAmountPerLevel = {100, 200};
    config.RewardPerLevel = {{}, {}, {}};
    config.ForeverLevels = false;
    AppSettings s = MenuSettings(false);
    s.PlayerLevels = &config;
    OpenMenu(std::move(s), [](SaveData& d) {
        d.CollectionUnlocked = true;
        d.Currencies[Currencies::Exp] = 350.0f;
    });
    UI::PlayerDataPanel& panel = Menu().Panel();
    EXPECT_EQ(panel.Level().Text(), "Level 3");
    EXPECT_EQ(panel.ExperienceFill().FillAmount(), 1.0f);
    EXPECT_EQ(panel.ExperienceText().Text(), "Max level");
}

// A name as typed and as it should be stored; no value means that the name is refused.
struct MendCase {
    std::string Typed;
    std::optional<std::string> Stored;
};

// The order matters: leading blanks go first, then the cut to 16 characters, then trailing blanks.
// Length counts characters and not bytes: "Ñandú Ñandú Ñand" is 16 characters but 21 bytes in
// UTF-8, and a byte limit would cut it shorter or split a letter.
TEST(NicknameMend, TrimmedCutAndNeverEmpty) {
    const MendCase cases[] = {
        {"Ada", "Ada"},
        {"  Ada Lovelace  ", "Ada Lovelace"},
        {"", std::nullopt},
        {"    ", std::nullopt},
        {"\t\n \r", std::nullopt},
        {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOP"},
        // Cut at the limit, then the blanks the cut left at the end go too.
        {"Ab              cd", "Ab"},
        {"  Ñandú Ñandú Ñandú Ñandú", "Ñandú Ñandú Ñand"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UI::MendNickname(c.Typed), c.Stored) << '"' << c.Typed << '"';
        if (c.Stored) {
            EXPECT_LE(UI::Utf8Length(*c.Stored), UI::NicknameMaxLength);
        }
    }
}

class ProfilePopupTest : public MenuFixture {
protected:
    // Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value.
    UI::PlayerProfilePopup& OpenProfile() {
        TapOn(Menu().Panel().Nickname());
        auto* popup = Menu().Popups().GetPopup<UI::PlayerProfilePopup>();
        Wait(0.5f);
        EXPECT_TRUE(popup->IsInteractable());
        return *popup;
    }
    // Raises the whole text as one input event and runs a frame. Control characters act as keys:
    // "\b" deletes one character and "\n" ends the editing.
    void Type(const std::string& text) {
        app->OnTextInput.Raise(text);
        Step();
    }
};

TEST_F(ProfilePopupTest, AnEmptyNameIsRefusedAndAMendedOneIsStoredAndShown) {
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.PlayerData->Nickname = "Old";
    });
    UI::PlayerProfilePopup& popup = OpenProfile();
    EXPECT_EQ(popup.NameField().Value(), "Old");
    TapOn(popup.NameField().Box());
    ASSERT_TRUE(popup.NameField().IsEditing());
    // One backspace for each letter of "Old" leaves the field empty.
    for (int i = 0; i < 3; ++i)
        Type("\b");
    // Blanks alone mend to no name at all, so Save is switched off and the tap on it below must
    // neither close the popup nor store anything.
    Type("   ");
    Engine::UIButton& save = *popup.GetButton(PopupResults::Accepted);
    EXPECT_FALSE(save.Interactable);
    EXPECT_EQ(popup.Message().Text(), UI::PlayerProfilePopup::EmptyNameMessage);
    TapOn(save);
    EXPECT_TRUE(popup.IsActive());
    EXPECT_EQ(*app->Save().Data().PlayerData->Nickname, "Old");

    int changed = 0;
    auto sub = popup.OnChanged.Subscribe([&] { ++changed; });
    Type("Zed the Quick and Bold ");
    // The three blanks still count towards the limit while typing: 3 + 13 letters of "Zed the
    // Quick" make 16, and the rest is dropped. The blanks go only when the name is stored.
    EXPECT_EQ(popup.NameField().Value(), "   Zed the Quick");
    Type("\n");
    EXPECT_FALSE(popup.NameField().IsEditing());
    EXPECT_TRUE(save.Interactable);
    TapOn(*popup.Icons()[5]);
    TapOn(save);
    // The name and the avatar both changed, yet one save raises one event.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(*app->Save().Data().PlayerData->Nickname, "Zed the Quick");
    EXPECT_EQ(app->Save().Data().PlayerData->AvatarIndex, 5);
    EXPECT_EQ(*SavedFile()->PlayerData->Nickname, "Zed the Quick");
    EXPECT_EQ(Menu().Panel().Nickname().Text(), "Zed the Quick");
    EXPECT_EQ(Menu().Panel().Avatar().Sprite, app->Users().GetAvatarSprite(5));
}

TEST_F(ProfilePopupTest, CancelKeepsTheProfile) {
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.PlayerData->Nickname = "Keep";
        s.PlayerData->AvatarIndex = 1;
    });
    UI::PlayerProfilePopup& popup = OpenProfile();
    TapOn(popup.NameField().Box());
    // The field now holds an unsaved "Keeper", and the next tap picks an unsaved avatar. Closing
    // has to discard both.
    Type("er");
    TapOn(*popup.Icons()[4]);
    TapOn(*popup.GetButton(PopupResults::Closed));
    EXPECT_EQ(*app->Save().Data().PlayerData->Nickname, "Keep");
    EXPECT_EQ(app->Save().Data().PlayerData->AvatarIndex, 1);
    // Typing after the popup closed reaches nothing.
    Type("x");
    Wait(0.5f);
    OpenProfile();
    // The same popup object is shown again, so leftovers of the cancelled edit or of the late "x"
    // would appear here.
    EXPECT_EQ(popup.NameField().Value(), "Keep");
    EXPECT_EQ(popup.TempAvatarIndex(), 1);
}

class SettingsTest : public MenuFixture {
protected:
    UI::SettingsPopup& OpenSettings() {
        TapOn(Menu().Panel().SettingsButton());
        auto* popup = Menu().Popups().GetPopup<UI::SettingsPopup>();
        Wait(0.5f);
        EXPECT_TRUE(popup->IsInteractable());
        return *popup;
    }
};

TEST_F(SettingsTest, TogglesChangeTheSavedFieldsAndTheFile) {
    OpenMenu(MenuSettings(false), [](SaveData& s) { s.CollectionUnlocked = true; });
    UI::SettingsPopup& settings = OpenSettings();
    EXPECT_EQ(settings.DataFolder().Text(), dir.string());
    // This setup offers a folder to show, so there is no export button; the next test covers the
    // other case.
    EXPECT_EQ(settings.ExportButton(), nullptr);
    EXPECT_TRUE(UI::SettingsPopup::IsOn(settings.SoundToggle()));
    EXPECT_TRUE(UI::SettingsPopup::IsOn(settings.MusicToggle()));
    EXPECT_FALSE(UI::SettingsPopup::IsOn(settings.VibrationToggle()));
    TapOn(settings.SoundToggle());
    TapOn(settings.MusicToggle());
    TapOn(settings.VibrationToggle());
    const SaveData& s = app->Save().Data();
    EXPECT_FALSE(s.SoundsEnabled);
    // Music has no flag of its own: off is level 0 and switching it on again gives the full level
    // 1.
    EXPECT_EQ(s.MusicLevelNormalized, 0.0f);
    EXPECT_TRUE(s.HapticEnabled);
    EXPECT_FALSE(UI::SettingsPopup::IsOn(settings.SoundToggle()));
    // A snapshot of the file, read without an explicit save, so each tap must have written it. It
    // does not follow later changes, hence the fresh read at the end.
    const auto file = SavedFile();
    EXPECT_FALSE(file->SoundsEnabled);
    EXPECT_EQ(file->MusicLevelNormalized, 0.0f);
    EXPECT_TRUE(file->HapticEnabled);
    TapOn(settings.MusicToggle());
    EXPECT_EQ(SavedFile()->MusicLevelNormalized, 1.0f);
}

TEST_F(SettingsTest, WithoutAFolderToShowTheSaveFileIsExportedAsItStandsAndImportIsAsked) {
    AppSettings settings = MenuSettings(false);
    std::optional<bool> exportedSound;
    int imports = 0;
    // Keeps the fixture's own callback in inner before replacing it, and runs it first so that the
    // transfer hooks are added to a complete menu setup.
    settings.ConfigureMenu = [this, inner = settings.ConfigureMenu, &exportedSound,
                              &imports](Core::App& a, UI::MainMenuSetup& menu) {
        inner(a, menu);
        // What the platform hands out is the file at the moment of the export.
        menu.SaveTransfer.Export = [this, &exportedSound] { exportedSound = SavedFile()->SoundsEnabled; };
        menu.SaveTransfer.Import = [&imports] { ++imports; };
    };
    OpenMenu(std::move(settings), [](SaveData& s) { s.CollectionUnlocked = true; });
    UI::SettingsPopup& popup = OpenSettings();
    ASSERT_NE(popup.ExportButton(), nullptr);
    ASSERT_NE(popup.ImportButton(), nullptr);
    EXPECT_FALSE(popup.DataFolder().IsActiveInHierarchy());
    // Changed in memory only, as most of the game's changes are until the next focus loss.
    app->Save().Data().SoundsEnabled = false;
    TapOn(*popup.ExportButton());
    // The file has to be written before the hook runs, or it would still say true. An empty
    // optional would mean that the hook was never called.
    EXPECT_EQ(exportedSound, std::optional<bool>(false));
    EXPECT_EQ(imports, 0);
    TapOn(*popup.ImportButton());
    EXPECT_EQ(imports, 1);
}

TEST_F(SettingsTest, ResetAsksFirstThenStartsANewGameAndReloadsTheMenu) {
    OpenMenu(MenuSettings(false), [](SaveData& s) {
        s.CollectionUnlocked = true;
        s.Currencies[Currencies::Exp] = 130.0f;
        s.Currencies[Currencies::SoftCurrency] = 900.0f;
        s.CompletedLevels = {0, 1};
        s.PlayerData->Nickname = "Veteran";
    });
    // 130 experience reaches level 2, so the level-up popup must be dismissed before the settings
    // button can be tapped.
    Wait(2.0f);
    TapOn(Menu().Popups().GetPopup<UI::LevelUpPopup>()->ContinueButton());
    Wait(0.5f);
    // The veteran's last match, with its replay.
    MatchHistoryEntry played;
    played.BiomeName = "Green Meadow";
    played.Opponent = "Rival";
    ASSERT_TRUE(app->History().Add(played, "{}"));
    // Taken now because the reset removes the entry from which the path is made.
    const auto replay = app->History().ReplayPath(app->History().Entries().front());
    ASSERT_TRUE(std::filesystem::exists(replay));
    UI::SettingsPopup& settings = OpenSettings();
    auto& confirm = *Menu().Popups().GetPopup<UI::ConfirmPopup>();
    TapOn(settings.ResetButton());
    Wait(0.5f);
    ASSERT_TRUE(confirm.IsActive());
    EXPECT_EQ(confirm.Text().Text(), "Reset all progress? This cannot be undone.");
    TapOn(*confirm.GetButton(PopupResults::Denied));
    Wait(0.5f);
    EXPECT_EQ(app->Save().Data().CompletedLevels.size(), 2u);
    EXPECT_EQ(app->History().Entries().size(), 1u) << "a cancelled reset keeps the history";

    TapOn(settings.ResetButton());
    Wait(0.5f);
    TapOn(*confirm.GetButton(PopupResults::Accepted));
    const SaveData& s = app->Save().Data();
    EXPECT_TRUE(s.CompletedLevels.empty());
    EXPECT_FALSE(s.CollectionUnlocked);
    EXPECT_EQ(s.LastRewardedLevel, 1);
    EXPECT_EQ(app->Cash().GetAmount(Currencies::SoftCurrency), 0.0f);
    EXPECT_EQ(app->Cash().GetAmount(Currencies::Exp), 0.0f);
    ASSERT_TRUE(s.PlayerData && s.PlayerData->Nickname);
    EXPECT_NE(*s.PlayerData->Nickname, "Veteran");
    EXPECT_FALSE(s.UsersData.empty());
    EXPECT_EQ(s.GameVersion, std::optional<std::string>("1.2.0"));
    const auto file = SavedFile();
    EXPECT_TRUE(file->CompletedLevels.empty());
    EXPECT_EQ(file->Currencies.at(Currencies::SoftCurrency), 0.0f);
    // The new player has no past matches, in memory, on disk or as replays.
    EXPECT_TRUE(app->History().Entries().empty());
    EXPECT_FALSE(std::filesystem::exists(replay));
    // A second history opened on the same folder reads only what is on disk, so entries left in
    // the file would show here.
    EXPECT_TRUE(
        MatchHistory(app->History().FilePath().parent_path(), Engine::NullLogger()).Entries().empty());
    // The menu reloads into itself, so InScene alone could be satisfied by the old one. Waiting
    // for the switch to begin rules that out.
    ASSERT_TRUE(RunUntil([&] { return app->Scenes().IsBusy(); }, 1.0f));
    ASSERT_TRUE(RunUntil([&] { return InScene(SceneSystem::MAIN_MENU_SCENE); }));
    Step(2);
    EXPECT_EQ(Menu().Panel().Level().Text(), "Level 1");
    EXPECT_EQ(Menu().Panel().Nickname().Text(), *s.PlayerData->Nickname);
    EXPECT_EQ(Menu().Panel().CoinsText().Text(), "0");
}

} // namespace
