/*
 * Drives the profile name field as a player would, with taps, keys and typed text sent to a
 * running session, then reads the name back from the save and the menu panel. A second, separate
 * test checks that a script's "type" step keeps its text and refuses a value that is not a string.
 */
#include "SceneSessionFixture.h"
#include "app/Script.h"
#include "game/core/UIManager.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/menu/PlayerDataPanel.h"
#include "game/ui/menu/PlayerProfilePopup.h"

#include <gtest/gtest.h>

namespace {

using namespace AppTests;

class MenuTypingTest : public SceneSessionFixture<> {
protected:
    void TapOn(const Engine::UIElement& e) { Tap(e.WorldRect().Center()); }
};

TEST_F(MenuTypingTest, TypedTextAndKeysReachTheProfileNameField) {
    StartSession(3, false);
    ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
    // Past the load screen's fade.
    Steps(240);
    auto& menu = *Session->Context().UI().GetCanvas<Game::UI::MainMenuCanvas>();
    TapOn(menu.Panel().Nickname());
    Steps(60);
    auto& popup = *menu.Popups().GetPopup<Game::UI::PlayerProfilePopup>();
    ASSERT_TRUE(popup.IsInteractable());
    TapOn(popup.NameField().Box());
    // Clears the name already in the field, up to 20 characters, so that the result is "Mira"
    // alone.
    for (int i = 0; i < 20; ++i)
        Session->PressKey("Backspace");
    Session->TextInput("Mira");
    Session->PressKey("Return");
    // Return ends the editing; the popup is then accepted with its own button.
    EXPECT_FALSE(popup.NameField().IsEditing());
    TapOn(*popup.GetButton(Game::Core::PopupResults::Accepted));
    EXPECT_EQ(*Session->Context().Save().Data().PlayerData->Nickname, "Mira");
    EXPECT_EQ(menu.Panel().Nickname().Text(), "Mira");
}

TEST(ScriptTyping, ATypeStepCarriesItsTextAndRefusesAnythingElse) {
    const auto ok = App::ParseScript(R"([{"type": "Ada Lovelace"}])", "s.json");
    ASSERT_TRUE(ok.Error.empty()) << ok.Error;
    ASSERT_EQ(ok.Steps.size(), 1u);
    EXPECT_EQ(ok.Steps[0].Kind, App::StepKind::Type);
    EXPECT_EQ(ok.Steps[0].Text, "Ada Lovelace");
    // The path names the step by its index, then the field: /0/type is the first step's "type".
    EXPECT_EQ(App::ParseScript(R"([{"type": 3}])", "s.json").Error,
              "s.json: /0/type: expected the text to type");
}

} // namespace
