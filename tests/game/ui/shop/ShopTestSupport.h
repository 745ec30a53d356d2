#pragma once
// A shop screen over a real battle on the shipped content, seen through the battle's camera and
// driven by pointer positions.
#include "engine/camera/CameraFollower.h"
#include "engine/ui/UIRoot.h"
#include "game/battle/Battle.h"
#include "game/battle/Tower.h"
#include "game/battle/board/LevelSlot.h"
#include "game/config/GameConfig.h"
#include "game/config/TowerSettingsSO.h"
#include "game/core/GlobalEventsManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/shop/upgrades/UpgradesManager.h"
#include "game/ui/shop/ShopUI.h"
#include "tests/support/ShippedContent.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace Game::Testing {

struct ShopScreenTest : ::testing::Test {

    void Build(float tokens = 20.0f, UI::ShopScreenLayout screen = {}) {
        Save.TutorialCompleted = true;
        Cash = std::make_unique<Core::CashManager>(Save, Config->CurrenciesSettings, Engine::NullLogger());
        BattleSetup setup = TestSupport::ShippedBattleSetup(*Config, Save, *Cash, Global, 7);
        setup.BotEnabled = false;
        B = std::make_unique<Battle>(setup);
        Upgrades = std::make_unique<UpgradesManager>(Pool, *Cash, Engine::NullLogger());
        Upgrades->SetBoard(B->Board.get());
        Canvas.SetWorldCamera(B->Camera());
        UI::ShopUIDependencies deps{B->Time,
                                    B->Scheduler,
                                    Config->DragNDropSettings,
                                    *Cash,
                                    Upgrades.get(),
                                    Save,
                                    Engine::NullLogger(),
                                    Canvas,
                                    *B->Board,
                                    Config->EffectsConditionNames,
                                    B->Events.FightButtonOnFightClick,
                                    Config->GlobalSettings.InventorySize,
                                    {Core::Currencies::Tokens, 2.0f},
                                    0.5f,
                                    screen,
                                    {}};
        deps.Sources.InventoryOnAddItem = &InventoryOnAddItem;
        deps.Sources.RerollButtonOnRerollClick = &B->RosterEvents.RerollButtonOnRerollClick;
        deps.Sources.LevelManagerOnStartWave = &B->LevelOnStartWave;
        deps.Sources.LevelManagerOnFinishWave = &B->LevelOnFinishWave;
        deps.Sources.TimerOnUpdateTimer = &B->Timer->OnUpdateTimer;
        deps.Sources.TimerOnPassTimer = &B->Timer->OnPassTimer;
        Shop = std::make_unique<UI::ShopUI>(deps);
        subs.Add(Shop->OnHideHighlight.Subscribe([this] { B->ShopOnHideHighlight.Raise(); }));
        subs.Add(Shop->OnOpenShop.Subscribe([this] { B->ShopOnOpen.Raise(); }));
        subs.Add(Shop->OnClearInventorySlot.Subscribe([this](const Item& item, int index) {
            Cleared.push_back({item.Config->Type, index});
        }));
        subs.Add(Shop->OnPlaceInInventory.Subscribe([this](const Item& item, int index) {
            PlacedBack.push_back({item.Config->Type, index});
        }));
        subs.Add(B->Events.FightButtonOnFightClick.Subscribe([this] { ++FightClicks; }));
        // The battle's own shop screen steps aside (never started, its fight button hidden from the
        // shop timer): only the screen under test takes part.
        B->Shop->GetFightButton().Hide();
        B->Level->Start();
        Shop->Start();
        SetTokens(tokens);
    }

    void SetTokens(float tokens) {
        const float now = Cash->GetAmountInGame(Core::Currencies::Tokens);
        if (tokens > now)
            Cash->AddInGame(tokens - now, Core::Currencies::Tokens);
        else
            Cash->SpendInGame(now - tokens, Core::Currencies::Tokens);
    }
    float Tokens() const { return Cash->GetAmountInGame(Core::Currencies::Tokens); }

    void Offer(TowerTypes type) {
        const Item item(B->Context, *Config->GetTowerOfType(type), false);
        InventoryOnAddItem.Raise(item);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            B->StepFrame();
    }
    // Presses the card in shop slot `index` with a finger (or the pointer given), waits for the lift,
    // holds the pointer so the card settles with its centre on `cardPoint`, and lets go.
    void Drag(int index, Engine::Vec2 cardPoint, bool release = true, int pointer = 0) {
        ASSERT_NE(Shop->CardAt(index), nullptr);
        Frames(30); // the card's placing animation
        Shop->PointerDown(Shop->CardAt(index)->Position(), pointer);
        Frames(20);
        Shop->PointerMove(Shop->PointerTargetForCard(cardPoint), pointer);
        Frames(150);
        if (release) {
            Shop->PointerUp(Shop->PointerPosition(), pointer);
            Frames(2);
        }
    }
    // The shipped rig's camera as a battle starts with it, for layouts made before the battle exists.
    static Engine::Camera StartCamera() {
        Engine::Time time;
        Engine::Scheduler scheduler{time};
        Engine::FrameDriver frames{time, scheduler};
        Engine::TweenRunner tweens{scheduler};
        Engine::Random random{1};
        return Engine::CameraFollower(frames, tweens, random, Engine::NullLogger(),
                                      TestSupport::ShippedCamera().Rig)
            .CameraComponent();
    }
    Engine::Vec2 BoardPoint(int slot) const {
        const auto p = Shop->BoardSlotScreenPosition(slot);
        return p ? Engine::Vec2{p->X, p->Y} : Engine::Vec2{};
    }
    LevelSlot& BoardSlot(int slot) const { return *Shop->BoardSlot(slot); }
    // Over neither the board nor the shop row: across the middle, halfway between the top of the
    // row's cards and the lowest slot of either side as the camera shows it.
    Engine::Vec2 OffBoardPoint() const {
        float lowest = Canvas.LayoutSize().Y;
        for (const bool bot : {false, true})
            for (const LevelSlot* slot : B->Board->GetActualTowers(bot))
                if (const auto at = Canvas.WorldToLayout(slot->Position()))
                    lowest = std::min(lowest, at->Y);
        const float rowTop = Shop->ShopSlotPosition(0).Y + UI::ShopScreenLayout{}.CardSize.Y * 0.5f;
        return {Canvas.LayoutSize().X * 0.5f, (rowTop + lowest) * 0.5f};
    }

    struct Entry {
        TowerTypes Type;
        int Index;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    const GameConfig* Config = &TestSupport::ShippedConfig();
    const BoardLayout* Layout = &TestSupport::ShippedLayout();
    SaveData Save;
    Core::GlobalEventsManager Global;
    std::unique_ptr<Core::CashManager> Cash;
    std::unique_ptr<Battle> B;
    GlobalUpgradeCardsSO Pool;
    std::unique_ptr<UpgradesManager> Upgrades;
    Engine::UIRoot Canvas;
    Engine::Event<const Item&> InventoryOnAddItem;
    std::unique_ptr<UI::ShopUI> Shop;
    std::vector<Entry> Cleared;
    std::vector<Entry> PlacedBack;
    int FightClicks = 0;
    Engine::SubscriptionSet subs;
};

} // namespace Game::Testing
