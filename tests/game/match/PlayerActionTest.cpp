// Player actions on a whole battle with its screen models: what each check refuses and why, that a
// refusal changes nothing, and that a short match played by actions ends as the same match played by
// touches at the projected positions.
#include "game/match/PlayerAction.h"

#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/SkillSettingsSO.h"
#include "game/config/TowerSettingsSO.h"
#include "game/match/Match.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Game {
namespace {

// Costs, slots and skills come from this shipped content, so the tests read them through the match
// instead of writing the numbers down.
const MatchContent& Content() {
    return TestSupport::ShippedMatchContent();
}

// At the 120 frames a second that the reroll test counts with, this is two seconds. PlayOneWave
// also starts its own frame count here, so the two must stay the same number.
constexpr int StartFrames = 240;

// A running match past its opening frames, with short ways to ask for an action, do it and step
// the battle. Check returns only the answer, while Do carries the action out when nothing refuses
// it.
struct ActionMatch {
    // The fixed seed lets two matches built alike be compared. The frames after Start are needed
    // because PlaceableCard would find empty shop slots in a row that is still filling.
    explicit ActionMatch(std::uint64_t seed = 5) : M(Content(), Options(seed), Engine::NullLogger()) {
        M.Start();
        Frames(StartFrames); // the row fills card by card
    }
    static MatchOptions Options(std::uint64_t seed) {
        MatchOptions o;
        o.Seed = seed;
        return o;
    }
    Battle& B() { return M.GetBattle(); }
    UI::ShopUI& Shop() { return *B().Shop; }
    PlayerActionTargets Targets() { return PlayerActionTargets::Of(B()); }
    ActionRefusal Check(const PlayerAction& a) { return CheckAction(a, Targets()); }
    ActionRefusal Do(const PlayerAction& a) { return ExecuteAction(a, Targets()); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            B().StepFrame();
    }
    // The default limit is 14400 frames, two minutes at 120 frames a second. Callers test the
    // result, so a state that never comes fails the test instead of hanging it.
    bool Until(const std::function<bool()>& done, int maxFrames = 120 * 120) {
        return B().RunUntil(done, maxFrames);
    }
    float Tokens() { return M.Cash().GetAmountInGame(Core::Currencies::Tokens); }
    // Reaches the amount by adding or spending the difference: with 12 tokens in hand, 50 adds 38
    // and 0 spends all 12.
    void SetTokens(float tokens) {
        const float now = Tokens();
        if (tokens > now)
            M.Cash().AddInGame(tokens - now, Core::Currencies::Tokens);
        else
            M.Cash().SpendInGame(now - tokens, Core::Currencies::Tokens);
    }
    // The first shop card that is no sale card, and the first open free board slot it may go to.
    std::pair<int, int> PlaceableCard() {
        // An empty shop slot gives null and is passed over. The price is not looked at here, so a
        // caller that cares about it asks CanBuy as well.
        for (int i = 0; i < Shop().ShopSlotCount(); ++i) {
            const UI::ItemUI* card = Shop().CardAt(i);
            if (!card || card->IsSelling())
                continue;
            // A slot must be open and also accept this card's config. When no slot does, the
            // search goes on with the next card.
            for (int j = 0; j < Shop().BoardSlotCount(); ++j)
                if (Shop().BoardSlot(j)->IsOpen() &&
                    Shop().BoardSlot(j)->IsReadyToSetup(*card->GetItem().Config))
                    return {i, j};
        }
        // Callers check card for being negative before they use either index.
        return {-1, -1};
    }
    int ClosedBoardSlot() {
        for (int j = 0; j < Shop().BoardSlotCount(); ++j)
            if (!Shop().BoardSlot(j)->IsOpen())
                return j;
        return -1;
    }
    // From the shop to the open hero upgrade window, by actions.
    void OpenUpgradeWindow() {
        // The ASSERT macros leave the function they stand in, which is why this helper returns
        // void.
        const auto [card, slot] = PlaceableCard();
        ASSERT_GE(card, 0);
        ASSERT_EQ(Do(PlayerAction::PlaceCard(card, slot)), ActionRefusal::None);
        Frames(30);
        ASSERT_EQ(Do(PlayerAction::Fight()), ActionRefusal::None);
        // An opened window can still block input, and the caller takes a card right after this, so
        // both conditions are awaited.
        ASSERT_TRUE(
            Until([&] { return B().HeroUpgrades->IsOpened() && !B().HeroUpgrades->IsInputBlocked(); }));
    }

    // Held by value: the references that B() and Shop() hand out last only as long as this object.
    Match M;
};

// All cases run on one match, one after another, so the checks after the loop cover the whole
// table: any refused act that still paid, placed or took a card shows up there.
TEST(PlayerActions, ShopActsRefuseWithTheirReasonAndChangeNothing) {
    ActionMatch m;
    const auto [card, slot] = m.PlaceableCard();
    ASSERT_GE(card, 0);
    // The closed-slot case needs a slot that is in range but not open, otherwise it would be
    // refused for another reason.
    const int closed = m.ClosedBoardSlot();
    ASSERT_GE(closed, 0) << "the first level starts with a closed slot";
    const float tokens = m.Tokens();

    struct Case {
        std::string Name;
        PlayerAction Action;
        ActionRefusal Expected;
    };
    // Each placement case pairs one bad index with a good one, so only one reason can apply. The
    // past-the-row cases use the count itself, which is the first index out of range.
    const std::vector<Case> cases = {
        {"shop slot below the row", PlayerAction::PlaceCard(-1, slot), ActionRefusal::ShopSlotOutOfRange},
        {"shop slot past the row", PlayerAction::PlaceCard(m.Shop().ShopSlotCount(), slot),
         ActionRefusal::ShopSlotOutOfRange},
        {"board slot past the row", PlayerAction::PlaceCard(card, m.Shop().BoardSlotCount()),
         ActionRefusal::BoardSlotOutOfRange},
        {"closed slot", PlayerAction::PlaceCard(card, closed), ActionRefusal::SlotClosed},
        {"a tower card is not sold", PlayerAction::SellCard(card, slot), ActionRefusal::NotASaleCard},
        {"fight with an empty board", PlayerAction::Fight(), ActionRefusal::NoTowerOnBoard},
        {"upgrade card in the shop", PlayerAction::TakeUpgrade(0), ActionRefusal::WindowClosed},
        {"new offer in the shop", PlayerAction::NewOffer(), ActionRefusal::WindowClosed},
        {"skill with no tower", PlayerAction::FireSkill(m.B().Skills->Skills().front().Config->Type),
         ActionRefusal::SkillLocked},
        {"pause without a game screen", PlayerAction::Pause(), ActionRefusal::NoCanvas},
        {"speed without a game screen", PlayerAction::SetSpeed(2), ActionRefusal::NoCanvas},
    };
    for (const Case& c : cases) {
        // The text after the macro is built only on failure. It then shows the reason the check
        // gives at that moment.
        EXPECT_EQ(m.Do(c.Action), c.Expected) << c.Name << ": " << ActionRefusalText(m.Check(c.Action));
        // Each expected reason must also have words to show.
        EXPECT_FALSE(ActionRefusalText(c.Expected).empty()) << c.Name;
    }
    EXPECT_EQ(m.Tokens(), tokens);
    EXPECT_NE(m.Shop().CardAt(card), nullptr);
    // Every board slot is looked at, closed ones too, since a wrong placement could land anywhere.
    for (int j = 0; j < m.Shop().BoardSlotCount(); ++j)
        EXPECT_TRUE(m.Shop().BoardSlot(j)->IsFree()) << j;

    // With an empty purse nothing is lifted and no reroll paid.
    m.SetTokens(0.0f);
    // The card and slot are the pair found placeable above, so the empty purse is the only thing
    // left to refuse them.
    EXPECT_EQ(m.Do(PlayerAction::PlaceCard(card, slot)), ActionRefusal::NotEnoughTokens);
    EXPECT_EQ(m.Do(PlayerAction::Reroll()), ActionRefusal::NotEnoughTokens);
    EXPECT_NE(m.Shop().CardAt(card), nullptr);
    EXPECT_TRUE(m.Shop().BoardSlot(slot)->IsFree());
}

TEST(PlayerActions, APlacementPaysOnceAndTheSlotThenRefusesAnotherType) {
    ActionMatch m;
    m.SetTokens(50.0f);
    const auto [card, slot] = m.PlaceableCard();
    ASSERT_GE(card, 0);
    // Taken before the placement, because the shop slot has no card to ask afterwards.
    const TowerSettingsSO& config = *m.Shop().CardAt(card)->GetItem().Config;
    ASSERT_EQ(m.Do(PlayerAction::PlaceCard(card, slot)), ActionRefusal::None);
    // The cost leaves the purse exactly once: a card costing 3 would leave 47.
    EXPECT_EQ(m.Tokens(), 50.0f - config.Cost.Value);
    ASSERT_NE(m.Shop().BoardSlot(slot)->GetTower(), nullptr);
    EXPECT_EQ(m.Shop().BoardSlot(slot)->GetTower()->Config().Type, config.Type);
    // The emptied shop slot has no card to place any more.
    EXPECT_EQ(m.Check(PlayerAction::PlaceCard(card, slot)), ActionRefusal::NoCardInSlot);
    // A card of another type does not go onto the standing tower.
    for (int i = 0; i < m.Shop().ShopSlotCount(); ++i) {
        // Empty slots, sale cards and cards of the same type are skipped, as the refusal is
        // expected only for a different type.
        const UI::ItemUI* other = m.Shop().CardAt(i);
        if (other && !other->IsSelling() && other->GetItem().Config->Type != config.Type) {
            EXPECT_EQ(m.Check(PlayerAction::PlaceCard(i, slot)), ActionRefusal::SlotRefusesCard) << i;
        }
    }
    // The board holds a tower now, so the fight may start; after it the shop's acts are over.
    m.Frames(30);
    ASSERT_EQ(m.Do(PlayerAction::Fight()), ActionRefusal::None);
    EXPECT_EQ(m.Check(PlayerAction::Fight()), ActionRefusal::WrongPhase);
    EXPECT_EQ(m.Check(PlayerAction::Reroll()), ActionRefusal::WrongPhase);
    // Shop slot 0 is asked for whatever it holds, even if it is the slot just emptied, so the
    // phase has to be judged before the card.
    EXPECT_EQ(m.Check(PlayerAction::PlaceCard(0, slot)), ActionRefusal::WrongPhase);
}

TEST(PlayerActions, ACardHeldByThePointerBlocksOtherPlacementsUntilItIsLetGo) {
    ActionMatch m;
    const auto [card, slot] = m.PlaceableCard();
    ASSERT_GE(card, 0);
    // A press alone is not yet a drag. The frames after it let the card be picked up, and the
    // assertion on DraggedCard proves that it was.
    m.Shop().PointerDown(m.Shop().CardAt(card)->Position());
    m.Frames(20);
    ASSERT_NE(m.Shop().DraggedCard(), nullptr);
    EXPECT_EQ(m.Check(PlayerAction::PlaceCard(card, slot)), ActionRefusal::CardHeld);
    EXPECT_EQ(m.Check(PlayerAction::Reroll()), ActionRefusal::ButtonLocked);
    // The pointer has not moved since the press, so the card is let go where it was picked up and
    // no board slot takes it. That is why the same placement is allowed again two frames later.
    m.Shop().PointerUp(m.Shop().PointerPosition());
    m.Frames(2);
    EXPECT_EQ(m.Check(PlayerAction::PlaceCard(card, slot)), ActionRefusal::None);
}

TEST(PlayerActions, ARerollCoolsDownBeforeTheNextOne) {
    ActionMatch m;
    m.SetTokens(50.0f);
    const float price = m.Shop().GetRerollButton().RerollCost().Value;
    ASSERT_EQ(m.Do(PlayerAction::Reroll()), ActionRefusal::None);
    EXPECT_EQ(m.Tokens(), 50.0f - price);
    // No frame passes between the two rerolls, so the cooldown is still running. The purse is
    // compared again to show that the refused one cost nothing.
    EXPECT_EQ(m.Do(PlayerAction::Reroll()), ActionRefusal::ButtonLocked);
    EXPECT_EQ(m.Tokens(), 50.0f - price);
    // Seconds become frames at 120 a second. The cast drops any fraction and the 2 extra frames
    // make up for it: a cooldown of 1.5 gives 180 + 2 = 182 frames.
    m.Frames(static_cast<int>(m.Shop().GetRerollButton().RerollCooldown() * 120.0f) + 2);
    EXPECT_EQ(m.Check(PlayerAction::Reroll()), ActionRefusal::None);
}

TEST(PlayerActions, UpgradeCardsAreTakenOncePerOpeningAndOnlyByAnIndexShown) {
    ActionMatch m;
    m.OpenUpgradeWindow();
    HeroUpgradeCanvas& window = *m.B().HeroUpgrades;
    // The count includes cards that are not shown, so an index can be in range and still be
    // refused with CardNotShown.
    const int count = static_cast<int>(window.Cards().size());
    EXPECT_EQ(m.Check(PlayerAction::TakeUpgrade(-1)), ActionRefusal::CardIndexOutOfRange);
    EXPECT_EQ(m.Check(PlayerAction::TakeUpgrade(count)), ActionRefusal::CardIndexOutOfRange);
    for (int i = 0; i < count; ++i) {
        if (!window.Card(i).IsShown) {
            EXPECT_EQ(m.Check(PlayerAction::TakeUpgrade(i)), ActionRefusal::CardNotShown) << i;
        }
    }
    EXPECT_EQ(m.Check(PlayerAction::Fight()), ActionRefusal::WrongPhase);
    int shown = 0;
    // The bound keeps the search inside the cards, and the assertion after it fails the test if
    // none is shown.
    while (shown < count && !window.Card(shown).IsShown)
        ++shown;
    ASSERT_LT(shown, count);
    ASSERT_EQ(m.Do(PlayerAction::TakeUpgrade(shown)), ActionRefusal::None);
    EXPECT_TRUE(window.IsCardTaken());
    // One taken card ends the choice for this opening: the same card and a new offer are both
    // refused.
    EXPECT_EQ(m.Do(PlayerAction::TakeUpgrade(shown)), ActionRefusal::CardAlreadyTaken);
    EXPECT_EQ(m.Do(PlayerAction::NewOffer()), ActionRefusal::CardAlreadyTaken);
}

TEST(PlayerActions, ASkillFiresWhenChargedAndThenWaitsForItsReload) {
    ActionMatch m;
    SkillsSystem& skills = *m.B().Skills;
    const SkillTypes type = skills.Skills().front().Config->Type;
    // A skill starts locked, as the first test shows with SkillLocked, so it is opened before
    // firing. It can then fire at once.
    skills.OpenSkill(type);
    ASSERT_EQ(m.Do(PlayerAction::FireSkill(type)), ActionRefusal::None);
    // No frame is stepped in between, so the reload has had no time to pass.
    EXPECT_EQ(m.Do(PlayerAction::FireSkill(type)), ActionRefusal::SkillNotCharged);
}

// The board and purse of one side, for comparing two runs of a match.
std::vector<std::string> RowOf(Battle& b, bool bot) {
    // One entry for each slot, in board order, so two rows compare by position as well as by
    // content.
    std::vector<std::string> row;
    for (const LevelSlot* slot : b.Board->GetActualTowers(bot)) {
        const Tower* tower = slot->GetTower();
        // A slot without a tower and a tower without an item both give "-".
        const Item* item = tower ? tower->GetItem() : nullptr;
        row.push_back(item ? item->Config->Name + " L" + std::to_string(item->Level) + " X" +
                                 std::to_string(item->Exp) + " H" + std::to_string(tower->Health())
                           : "-");
    }
    return row;
}

// What is left after one wave. The two runs are compared field by field, and exactly, the
// floating-point values included.
struct Played {
    std::vector<std::string> Player, Bot;
    float Tokens = 0.0f;
    int Wave = 0;
    int Lives = 0;
    double Seconds = 0.0;
};

// One wave of the same match: every affordable card placed in row order, fight, the first upgrade
// card, until the shop opens again. `touch` plays the shop by pointer at the projected positions;
// otherwise the same acts are actions, made at the frames the touches let go.
Played PlayOneWave(bool touch, std::vector<long>& releaseFrames) {
    // Both runs use this same seed, so what they may differ in is how the acts are made.
    ActionMatch m(9);
    // The constructor has already stepped StartFrames, so the count does not begin at zero.
    long frame = StartFrames;
    auto step = [&](int n) {
        m.Frames(n);
        frame += n;
    };
    // Index of the next recorded release, used only by the run with actions.
    std::size_t act = 0;
    // At most three cards are placed. The loop ends early when no card fits or the first one that
    // fits cannot be bought.
    for (int placed = 0; placed < 3; ++placed) {
        const auto [card, slot] = m.PlaceableCard();
        if (card < 0 || !m.Shop().CanBuy(card))
            break;
        if (touch) {
            UI::ShopUI& shop = m.Shop();
            shop.PointerDown(shop.CardAt(card)->Position());
            step(20);
            const auto at = shop.BoardSlotScreenPosition(slot);
            EXPECT_TRUE(at);
            // The slot's screen position is where the card should come to lie, and
            // PointerTargetForCard turns it into where the pointer must go. The 150 frames after
            // it give the card time to follow.
            shop.PointerMove(shop.PointerTargetForCard({at->X, at->Y}));
            step(150);
            // Noted before the pointer goes up, so that the action can be made on the very frame
            // of the drop.
            releaseFrames.push_back(frame);
            shop.PointerUp(shop.PointerPosition());
        } else {
            EXPECT_LT(act, releaseFrames.size());
            // Steps up to the recorded frame. The first release comes at 240 + 20 + 150 = 410, so
            // this run steps 170 and places. Both runs then step 30 to 440, and the second release
            // at 610 is again 170 away.
            step(static_cast<int>(releaseFrames[act++] - frame));
            EXPECT_EQ(m.Do(PlayerAction::PlaceCard(card, slot)), ActionRefusal::None);
        }
        step(30);
    }
    if (touch) {
        m.Shop().PointerDown(m.Shop().GetFightButton().Position());
        m.Shop().PointerUp(m.Shop().GetFightButton().Position());
    } else {
        EXPECT_EQ(m.Do(PlayerAction::Fight()), ActionRefusal::None);
    }
    EXPECT_TRUE(
        m.Until([&] { return m.B().HeroUpgrades->IsOpened() && !m.B().HeroUpgrades->IsInputBlocked(); }));
    // Both runs take the first shown card, so they make the same choice if their offers are equal.
    int shown = 0;
    while (!m.B().HeroUpgrades->Card(shown).IsShown)
        ++shown;
    if (touch)
        m.B().HeroUpgrades->ClickCard(shown);
    else
        EXPECT_EQ(m.Do(PlayerAction::TakeUpgrade(shown)), ActionRefusal::None);
    // The fight has to be seen starting before its end is awaited. Without this wait the next one
    // would be met at once, while the phase is still the one before the fight.
    EXPECT_TRUE(m.Until([&] { return m.B().Phase() == BattlePhase::Fight; }));
    EXPECT_TRUE(m.Until([&] { return m.B().Phase() != BattlePhase::Fight; }));
    m.Frames(60);
    // Lives is given as 0 here and counted up below, one for each entry of GetLifes that is true.
    Played p{RowOf(m.B(), false),  RowOf(m.B(), true), m.Tokens(), m.B().Level->CurrentWave(), 0,
             m.B().Time.RealTime()};
    for (bool alive : m.B().Level->GetLifes())
        p.Lives += alive ? 1 : 0;
    return p;
}

TEST(PlayerActions, AWavePlayedByActionsEndsAsTheSameWavePlayedByTouches) {
    std::vector<long> releases;
    // The touch run must come first: it fills the release frames that the action run follows.
    const Played touched = PlayOneWave(true, releases);
    ASSERT_FALSE(releases.empty());
    const Played acted = PlayOneWave(false, releases);
    int towers = 0;
    for (const std::string& s : touched.Player)
        towers += s != "-" ? 1 : 0;
    // Each drop must have left one standing tower. Otherwise the two runs could agree simply
    // because nothing was placed in either.
    EXPECT_EQ(towers, static_cast<int>(releases.size()));
    EXPECT_EQ(acted.Player, touched.Player);
    EXPECT_EQ(acted.Bot, touched.Bot);
    EXPECT_EQ(acted.Tokens, touched.Tokens);
    EXPECT_EQ(acted.Wave, touched.Wave);
    EXPECT_EQ(acted.Lives, touched.Lives);
    // Equal time means that both runs took the same number of frames, waits included.
    EXPECT_EQ(acted.Seconds, touched.Seconds);
}

} // namespace
} // namespace Game
