// Entering a battle in the window's session: the battle plays its normal (untutored) variants, but
// the saved state on disk keeps the player's tutorial flag, so the tutorials still run once they exist.
#include "SceneSessionFixture.h"
#include "game/battle/Battle.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveSystem.h"
#include "game/ui/shop/ShopUI.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

class TutorialFlagSession : public AppTests::SceneSessionFixture<> {
protected:
    bool StoredTutorialCompleted() {
        std::ifstream in(_dir / Game::SaveSystem::FileName, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        const auto r =
            Game::SaveBinarySerializer().Read(std::as_bytes(std::span(bytes.data(), bytes.size())));
        EXPECT_TRUE(r.Data) << r.Error;
        return r.Data && r.Data->TutorialCompleted;
    }
};

TEST_F(TutorialFlagSession, ABattleDoesNotMarkTheTutorialDoneInTheSavedState) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "demonstration" : "a person");
        StartSession(5, demo);
        ASSERT_TRUE(Session->IsReady());
        ASSERT_TRUE(StepUntil("canvas:MainMenuCanvas", 20));
        Steps(360);
        Tap({540, 320});
        ASSERT_TRUE(StepUntil("phase:Shop", 30));
        Steps(30);
        Game::Battle& battle = *Session->CurrentBattle();
        // Playable as a whole match: the shop phase is timed and the shop holds cards.
        EXPECT_TRUE(battle.Timer->IsCountdownRunning());
        if (!demo) {
            // Every shop slot gets a card.
            auto full = [&] {
                for (int i = 0; i < battle.Shop->ShopSlotCount(); ++i)
                    if (!battle.Shop->CardAt(i))
                        return false;
                return true;
            };
            EXPECT_TRUE(StepUntil(full, 5));
        }
        EXPECT_TRUE(Session->Context().Save().Data().TutorialCompleted);

        Session->OnFocus(false);
        EXPECT_FALSE(StoredTutorialCompleted());
        EXPECT_TRUE(Session->Context().Save().Data().TutorialCompleted) << "the battle plays on as before";
        Session->OnQuit();
        EXPECT_FALSE(StoredTutorialCompleted());
        TearDown();
    }
}

} // namespace
