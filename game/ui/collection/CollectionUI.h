#pragma once
// CollectionUI: the collection screen of the main menu, a state of the menu's canvas. Four fixed rows
// of card tiles, one per fraction (Royal Alliance, Explorers, Order of Light, Forces of Nature), each
// filled with that fraction's cards in unlock order; tiles left over show locked. A tap on an owned
// card opens the card popup, where the card is upgraded. The screen rebuilds its tiles when it first
// starts, each time it is shown and after every upgrade, and tells whether some card can be upgraded
// now (the bottom bar's attention mark listens). An upgrade is written to the save file at once.
//
// The screen fits between the menu's top panel and its bottom bar on the 1080 x 1920 layout.
// BuildCollectionCanvas makes it below the menu's canvas object, hidden until the menu shows it.
#include "engine/Event.h"
#include "engine/ui/UIText.h"
#include "game/config/BattleEnums.h"
#include "game/core/UICanvasController.h"
#include "game/meta/CardCollection.h"
#include "game/ui/collection/CardUI.h"
#include "game/ui/collection/CollectionInfoPopup.h"
#include "game/ui/menu/BottomBar.h"
#include "game/ui/menu/PlayerDataPanel.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Game {
class GameConfig;
}

namespace Game::UI {

class CollectionUI : public Core::UICanvasController {
public:
    // The room the menu leaves: its top panel and its bottom bar.
    static constexpr float TopPanelHeight = PlayerDataPanel::Height;
    static constexpr float BottomBarHeight = BottomBar::Height;
    // Rows in their fixed order, with the tiles each holds (three to a line).
    static constexpr std::array<TowerFractionTypes, 4> RowFractions{
        TowerFractionTypes::RoyalAlliance, TowerFractionTypes::Explorers, TowerFractionTypes::OrderOfLight,
        TowerFractionTypes::ForcesOfNature};
    static constexpr std::array<int, 4> DefaultRowSizes{6, 6, 3, 6};
    static constexpr int TilesPerLine = 3;

    CollectionUI(const GameConfig& config, std::array<int, 4> rowSizes = DefaultRowSizes);

    // Whether some card can be upgraded now; raised by every Initialize.
    Engine::Event<bool> OnAttentionNeedChange;
    // The current answer, for an attention mark that starts after the last change.
    bool IsAttentionNeeded();

    void Initialize();

    // The rows in their fixed order.
    const std::vector<std::unique_ptr<CardUI>>& Row(TowerFractionTypes fraction) const;
    const std::vector<std::unique_ptr<CardUI>>& RoyalAllianceCards() const { return _rows[0]; }
    const std::vector<std::unique_ptr<CardUI>>& ExplorersCards() const { return _rows[1]; }
    const std::vector<std::unique_ptr<CardUI>>& OrderOfLightCards() const { return _rows[2]; }
    const std::vector<std::unique_ptr<CardUI>>& ForcesOfNatureCards() const { return _rows[3]; }
    CardUI* TileOf(const std::string& cardKey) const;
    CollectionInfoPopup& Popup() const { return *_popup; }
    bool HasSomethingToUpgrade() const { return _hasSomethingToUpgrade; }
    // The model the screen shows (made when first reached).
    CardCollection& Collection();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void OpenPopup(const Card& card);

    const GameConfig& _config;
    std::array<std::vector<std::unique_ptr<CardUI>>, 4> _rows;
    std::unique_ptr<CollectionInfoPopup> _popup;
    std::unique_ptr<CardCollection> _collection;
    Engine::SubscriptionSet _tileClicks;
    bool _hasSomethingToUpgrade = false;
};

// Builds the collection screen as a state below the menu canvas's object `parent`, hidden: the menu
// shows it with its canvas's SetState.
CollectionUI& BuildCollectionCanvas(Engine::GameObject& parent, const GameConfig& config);

} // namespace Game::UI
