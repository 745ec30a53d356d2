/*
 * Ties the tutorial tools to one battle: it builds the manager and its overlay, registers what
 * lessons can point at, and creates the script last. The manager acts on the battle through
 * callbacks for freezing time and paying currencies, and is driven by the battle's late update.
 * Since those links refer to the battle, the battle has to outlive this object.
 */
#include "game/tutorial/BattleTutorial.h"

#include "game/battle/Battle.h"
#include "game/battle/board/LevelSlot.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>

namespace Game::Tutorials {

BattleTutorial::BattleTutorial(Battle& battle, const TutorialsContent& content, Engine::UIRoot& screen)
    : _freeze(battle.Time) {
    _manager = std::make_unique<TutorialManager>(TutorialManagerSetup{
        content, battle.Save.TutorialsCompleted, battle.Scheduler, battle.Log,
        [this](bool frozen) { frozen ? _freeze.FreezeTime() : _freeze.UnfreezeTime(); },
        [&battle](int soft, int hard, int tokens) { battle.Cash.UpdateCurrencies(soft, hard, tokens); }});
    Engine::UIRoot& overlay = _manager->Canvas();
    overlay.SetWorldCamera(battle.Camera());
    overlay.SetSafeAreaInsets(screen.Insets());
    // The callback holds the overlay by reference, and the overlay belongs to the manager; that is
    // why the destructor clears the subscriptions first.
    _subscriptions.Add(screen.OnSafeAreaChanged.Subscribe(
        [&overlay, &screen] { overlay.SetSafeAreaInsets(screen.Insets()); }));
    _subscriptions.Add(battle.Driver.OnLateUpdate.Subscribe([this] { _manager->LateUpdate(); }));
    RegisterTargets(battle);
    _script = std::make_unique<GameTutorial>(battle, *_manager);
}

BattleTutorial::~BattleTutorial() {
    _subscriptions.Clear();
    // The script leaves the manager's tools before the manager stops its tutorial and goes.
    _script.reset();
    _manager.reset();
}

bool BattleTutorial::HasLessonsFor(const TutorialsContent& content, const SaveData& save) {
    const auto& done = save.TutorialsCompleted;
    // With the script completed but LiveLost not in the list, this is still true, so the life-lost
    // lesson can be shown in a later battle.
    return !save.TutorialCompleted ||
           std::find(done.begin(), done.end(), content.Battle.LiveLost) == done.end();
}

void BattleTutorial::RegisterTargets(Battle& battle) {
    TutorialManager& m = *_manager;
    if (UI::ShopUI* shop = battle.Shop.get()) {
        for (int i = 0; i < shop->ShopSlotCount(); ++i)
            m.AddSceneReference(shop->GetShopSlotByIndex(i)->Element(), "ShopSlot" + std::to_string(i));
        m.AddSceneReference(shop->GetFightButton().Button(), "FightButton");
        m.AddSceneReference(shop->GetRerollButton().Button(), "RerollButton");
        // The box is worked out when asked for, as the panel comes and goes; no value means there
        // is nothing to point at.
        m.AddSceneBox(
            [shop]() -> std::optional<Engine::Rect> {
                if (!shop->InfoPanel().IsShown())
                    return std::nullopt;
                return shop->InfoPanel().Bounds();
            },
            "InfoPanel");
    }
    if (battle.Board)
        for (const bool bot : {false, true}) {
            const auto& row = battle.Board->GetActualTowers(bot);
            for (std::size_t i = 0; i < row.size(); ++i) {
                // The slot itself is captured, not its index, and its position is read at each
                // call.
                const LevelSlot* slot = row[i];
                m.AddSceneReference([slot]() -> std::optional<Engine::Vec3> { return slot->Position(); },
                                    (bot ? "BotBoardSlot" : "BoardSlot") + std::to_string(i));
            }
        }
}

} // namespace Game::Tutorials
