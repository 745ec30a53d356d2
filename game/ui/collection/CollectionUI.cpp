/*
 * Runs the collection screen: a fixed set of tiles in one row group per fraction, and the popup
 * that a tapped tile opens. The constructor lays out empty tiles, Awake creates the popup and
 * wires the taps, and Initialize fills every tile from the card collection and announces whether
 * any is ready to upgrade. Tiles and popup share that one collection, created on first use. An
 * upgrade made in the popup comes back through the save system's event, which repaints all rows.
 */
#include "game/ui/collection/CollectionUI.h"

#include "engine/ui/UIImage.h"
#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/CanvasTransitions.h"
#include "game/shop/CashManager.h"

namespace Game::UI {

using Engine::Color;
using Engine::Vec2;

namespace {

// A fraction without a case gets an empty title rather than an error, so a new one needs its name
// added here.
const char* FractionTitle(TowerFractionTypes fraction) {
    switch (fraction) {
    case TowerFractionTypes::RoyalAlliance:
        return "Royal Alliance";
    case TowerFractionTypes::Explorers:
        return "Explorers";
    case TowerFractionTypes::OrderOfLight:
        return "Order of Light";
    case TowerFractionTypes::ForcesOfNature:
        return "Forces of Nature";
    }
    return "";
}

constexpr float Margin = 24.0f;
constexpr float TitleHeight = 72.0f;
constexpr float HeaderHeight = 48.0f;
constexpr float LineGap = 10.0f;

} // namespace

// The number of tiles is settled here for good; Initialize only changes what they show. rowSizes
// follows the order of RowFractions, one entry for each. The config is kept by reference, by the
// screen and by its tiles, and must outlive both.
CollectionUI::CollectionUI(const GameConfig& config, std::array<int, 4> rowSizes)
    : UICanvasController("CollectionUI"), _config(config) {
    // A backdrop over the room between the menu's panels, so the page reads as its own screen.
    auto& back = AtTopLeft<Engine::UIImage>(
        Content(), "Backdrop", {0.0f, TopPanelHeight},
        {Engine::LogicalLayoutSize.X, Engine::LogicalLayoutSize.Y - TopPanelHeight - BottomBarHeight});
    back.Tint = Color{0.07f, 0.08f, 0.12f, 1.0f};
    auto& title =
        AtTopLeft<Engine::UIText>(Content(), "Title", {Margin, TopPanelHeight + 4.0f},
                                  {Engine::LogicalLayoutSize.X - 2.0f * Margin, TitleHeight - 8.0f});
    title.SetText("Collection");
    title.FontSize = 58.0f;
    title.Colour = Color{1.0f, 0.85f, 0.35f, 1.0f};

    // The width left over after margins and tiles is split evenly between the tiles of a line, so
    // the last one ends at the right margin. The division needs at least two tiles per line.
    const float gap = (Engine::LogicalLayoutSize.X - 2.0f * Margin - TilesPerLine * CardUI::Size.X) /
                      static_cast<float>(TilesPerLine - 1);
    float y = TopPanelHeight + TitleHeight;
    for (std::size_t r = 0; r < RowFractions.size(); ++r) {
        const TowerFractionTypes fraction = RowFractions[r];
        auto& icon =
            AtTopLeft<Engine::UIImage>(Content(), "FractionIcon", {Margin, y + 4.0f}, {40.0f, 40.0f});
        icon.Sprite = config.FractionIcons.GetIcon(fraction);
        icon.RaycastTarget = false;
        auto& header =
            AtTopLeft<Engine::UIText>(Content(), "FractionName", {Margin + 52.0f, y}, {600.0f, HeaderHeight});
        header.SetText(FractionTitle(fraction));
        header.FontSize = 38.0f;
        header.Align = Engine::TextAlign::Left;
        y += HeaderHeight;
        // A negative size counts as zero. Such a row still takes its header and the height of one
        // tile line, as y advances after the loop in any case.
        const int count = std::max(0, rowSizes[r]);
        for (int i = 0; i < count; ++i) {
            // The column wraps to 0 after TilesPerLine tiles, and each wrap except the first
            // tile's moves y down by 160 + 10. Were there three per line, the tile with i = 3
            // would open the second line.
            const int column = i % TilesPerLine;
            if (i > 0 && column == 0)
                y += CardUI::Size.Y + LineGap;
            const Vec2 at{Margin + static_cast<float>(column) * (CardUI::Size.X + gap), y};
            _rows[r].push_back(
                std::make_unique<CardUI>(Content(), at, config.CardRarityColor, config.FractionIcons));
        }
        y += CardUI::Size.Y + LineGap;
    }
}

// Created on the first call because it needs the app's save and cash, which the constructor does
// not touch. Later calls return the same object, and the popup may therefore keep a pointer to it.
// The save callback holds the save system by reference.
CardCollection& CollectionUI::Collection() {
    if (!_collection) {
        Core::App& app = Context();
        SaveSystem& save = app.Save();
        _collection =
            std::make_unique<CardCollection>(save.Data(), app.Cash(), _config.StartCards, _config.AllCards,
                                             save.OnUpgradeCard, app.Logger(), [&save] { save.SaveData(); });
    }
    return *_collection;
}

// The popup is added after the tiles, and its upgrade action goes through Collection(), so a
// payment works on the same data the tiles show.
void CollectionUI::Awake() {
    UICanvasController::Awake();
    Core::App& app = Context();
    _popup = std::make_unique<CollectionInfoPopup>(
        Content(), app.Tweens,
        CollectionPopupContent{_config.CardRarityColor, _config.FractionIcons, _config.EffectsConditionNames,
                               _config.CurrenciesSettings},
        [this](const Card& card) { return Collection().Upgrade(card); });
    for (auto& row : _rows)
        for (auto& tile : row)
            _tileClicks.Add(tile->OnClick.Subscribe([this](const Card& card) {
                // A tap that arrives while the screen is switched off must not open the popup.
                if (IsActiveAndEnabled())
                    OpenPopup(card);
            }));
}

void CollectionUI::Start() {
    Initialize();
}

// Any upgrade repaints every tile, not just the one named in the event, because the money spent
// can remove the ready sign from others. The direct call covers changes made while the screen was
// off.
void CollectionUI::OnEnable() {
    Listening().Add(
        Context().Save().OnUpgradeCard.Subscribe([this](const std::string&, int) { Initialize(); }));
    Initialize();
}

void CollectionUI::OnDisable() {
    // Coming back to the screen shows the rows, not a popup left open.
    if (_popup)
        _popup->Hide();
}

// Asks the collection rather than the flag kept by Initialize, so the answer does not depend on
// the tiles having been filled.
bool CollectionUI::IsAttentionNeeded() {
    return Collection().HasSomethingToUpgrade();
}

// Row has to return an entry for every tile asked for, as cards[i] is read unchecked; a null entry
// is fine and makes an empty tile.
void CollectionUI::Initialize() {
    CardCollection& collection = Collection();
    _hasSomethingToUpgrade = false;
    for (std::size_t r = 0; r < RowFractions.size(); ++r) {
        const std::vector<const Card*> cards =
            collection.Row(RowFractions[r], static_cast<int>(_rows[r].size()));
        for (std::size_t i = 0; i < _rows[r].size(); ++i) {
            // The tile must be filled before it is asked whether it is ready, or the answer would
            // belong to its former card.
            _rows[r][i]->Initialize(cards[i], collection);
            _hasSomethingToUpgrade = _hasSomethingToUpgrade || _rows[r][i]->IsReadyToUpgrade();
        }
    }
    // Raised once after all rows, and on every fill, even if the answer is the same as before.
    OnAttentionNeedChange.Raise(_hasSomethingToUpgrade);
}

// A fraction that has no row gets the first row, so the caller cannot tell this from a real match.
const std::vector<std::unique_ptr<CardUI>>& CollectionUI::Row(TowerFractionTypes fraction) const {
    for (std::size_t r = 0; r < RowFractions.size(); ++r)
        if (RowFractions[r] == fraction)
            return _rows[r];
    return _rows[0];
}

// Empty tiles are skipped, but a locked tile that holds a card can be found. The result is null
// when no tile shows the key.
CardUI* CollectionUI::TileOf(const std::string& cardKey) const {
    for (const auto& row : _rows)
        for (const auto& tile : row)
            if (tile->Shown() && tile->Shown()->CardKey() == cardKey)
                return tile.get();
    return nullptr;
}

// Before Awake there is no popup and the call does nothing.
void CollectionUI::OpenPopup(const Card& card) {
    if (_popup)
        _popup->Initialize(card, Collection());
}

// The object is switched off before the screen is added to it, so the caller receives it inactive
// and decides when it appears. The returned reference belongs to that object.
CollectionUI& BuildCollectionCanvas(Engine::GameObject& parent, const GameConfig& config) {
    Engine::GameObject& object = parent.CreateChild("CollectionUI");
    object.SetActive(false);
    auto& screen = object.AddComponent<CollectionUI>(config);
    object.AddComponent<Core::CanvasGroupAlphaTransition>();
    return screen;
}

} // namespace Game::UI
