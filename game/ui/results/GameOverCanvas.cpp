/*
 * Shows a finished battle's results, reveals the reward and pays it when the player continues.
 * Enabling the canvas runs Setup, which computes the reward once, writes final values into the
 * panels and keeps the reward in the payout; Show then rewinds those panels and animates them back
 * to the same values. That order matters, because Show reads which panels are active and what they
 * hold. The reveal's tweens share one lifetime, so ending it stops them together when the canvas
 * hides, shows again or leaves for the menu.
 */
#include "game/ui/results/GameOverCanvas.h"

#include "engine/ui/UITweens.h"
#include "game/battle/Battle.h"
#include "game/config/GameConfig.h"
#include "game/core/App.h"
#include "game/core/SceneSystem.h"
#include "game/meta/SaveSystem.h"
#include "game/shop/CashManager.h"

#include <algorithm>
#include <cmath>

namespace Game::UI {

namespace {

using Core::Currencies;
using Engine::Color;
using Engine::Vec2;

// Reveal timings, real seconds.
constexpr float ScaleTime = 0.25f;
constexpr float ShowLootTime = 0.6f;
// Shorter than ShowLootTime, so a reward panel starts while the counter before it is still
// running.
constexpr float LootStep = 0.3f;
// A card needs 0.3 s to land and 0.5 s to fill; at 0.45 s the next one starts after the landing
// but during the fill.
constexpr float CardStep = 0.45f;
constexpr float LandTime = 0.3f;
constexpr float FillTime = 0.5f;

const Color Gold{0.96f, 0.8f, 0.32f, 1.0f};
const Color Red{0.93f, 0.36f, 0.33f, 1.0f};
const Color Grey{0.74f, 0.77f, 0.82f, 1.0f};
const Color Green{0.45f, 0.88f, 0.45f, 1.0f};
const Color Panel{0.13f, 0.15f, 0.2f, 1.0f};

Engine::UIText& Text(Engine::UIElement& parent, std::string name, std::string text, Vec2 position, Vec2 size,
                     float fontSize, Color colour = Color::White()) {
    auto& t = parent.Add<Engine::UIText>(std::move(name), std::move(text));
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.AnchoredPosition = position;
    t.SizeDelta = size;
    t.FontSize = fontSize;
    t.Colour = colour;
    return t;
}

Engine::UIImage& Box(Engine::UIElement& parent, std::string name, Vec2 position, Vec2 size, Color tint) {
    auto& image = parent.Add<Engine::UIImage>(std::move(name));
    image.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    image.AnchoredPosition = position;
    image.SizeDelta = size;
    image.Tint = tint;
    image.RaycastTarget = false;
    return image;
}

// Required 0 stands for a card with no further level, so 3 of 10 gives "3 / 10" and 3 of 0 gives
// "Max level".
std::string PartsLine(int parts, int required) {
    return required > 0 ? std::to_string(parts) + " / " + std::to_string(required) : "Max level";
}

} // namespace

CardLootPanel::CardLootPanel(Engine::UIElement& parent, int index, Vec2 position) {
    _root = &parent.Add<Engine::UIElement>("CardLootPanel" + std::to_string(index));
    _root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    _root->AnchoredPosition = position;
    _root->SizeDelta = {290.0f, 400.0f};
    // The rarity shows as the frame round a dark body, so the texts keep their contrast.
    _background = &Box(*_root, "Background", {0.0f, 0.0f}, {290.0f, 400.0f}, Grey);
    // 20 units smaller than the background each way, which leaves a 10-unit rim of the rarity
    // colour.
    Box(*_root, "Body", {0.0f, 0.0f}, {270.0f, 380.0f}, Panel);
    _name = &Text(*_root, "Name", "", {0.0f, 160.0f}, {260.0f, 50.0f}, 34.0f);
    _icon = &Box(*_root, "Icon", {0.0f, 70.0f}, {130.0f, 120.0f}, Color::White());
    _new = &Text(*_root, "NewBadge", "New", {-88.0f, 110.0f}, {90.0f, 40.0f}, 30.0f, Green);
    _amount = &Text(*_root, "Amount", "", {0.0f, -25.0f}, {260.0f, 60.0f}, 46.0f, Gold);
    _arrow = &Text(*_root, "Arrow", "Upgrade ready", {0.0f, -82.0f}, {260.0f, 40.0f}, 28.0f, Green);
    Box(*_root, "BarBack", {0.0f, -145.0f}, {240.0f, 46.0f}, Color{0.05f, 0.06f, 0.08f, 1.0f});
    _barFill = &Box(*_root, "BarFill", {0.0f, -145.0f}, {240.0f, 46.0f}, Color{0.3f, 0.62f, 0.95f, 1.0f});
    _barFill->Fill = Engine::FillMethod::Horizontal;
    _partsText = &Text(*_root, "PartsText", "", {0.0f, -145.0f}, {240.0f, 46.0f}, 30.0f);
}

// The cast keeps the fraction: 4 of 10 gives 0.4, and 12 of 10 is held at 1. Required 0 gives a
// full bar and avoids the division.
float CardLootPanel::FillBefore() const {
    return _parts.Required > 0 ? std::min(1.0f, static_cast<float>(_parts.Before) / _parts.Required) : 1.0f;
}

float CardLootPanel::FillAfter() const {
    return _parts.Required > 0 ? std::min(1.0f, static_cast<float>(_parts.After) / _parts.Required) : 1.0f;
}

// Leaves the panel in its finished state, after the drop. Show later sets the bar and parts text
// back to the values before it, using the parts stored here.
void CardLootPanel::Initialize(const CardDrop& drop, Parts parts, Color background) {
    _parts = parts;
    const TowerSettingsSO* tower = drop.Card ? drop.Card->Tower : nullptr;
    _name->SetText(tower ? tower->Name : drop.Card ? drop.Card->CardKey() : "");
    // The tower's icon name: the app draws the tower's figure for it, as on the collection's tiles.
    _icon->Sprite = tower ? tower->Icon : "";
    // Without a tower there is no picture name, so the icon is hidden rather than drawn as a blank
    // white box.
    _icon->SetActive(tower != nullptr);
    _amount->SetText("+" + std::to_string(drop.Amount) + (drop.Amount == 1 ? " part" : " parts"));
    _new->SetActive(drop.IsNew);
    // The first test keeps a card at its last level, where Required is 0, from claiming an
    // upgrade.
    _arrow->SetActive(parts.Required > 0 && parts.After >= parts.Required);
    _background->Tint = background;
    _barFill->SetFillAmount(FillAfter());
    _partsText->SetText(PartsLine(parts.After, parts.Required));
}

// Builds every element once; later calls only fill, move and toggle them. Reward and card panels
// start hidden, so if Setup finds no battle there are no empty boxes. The effect element exists on
// the win canvas only and stays null on the other.
GameOverCanvas::GameOverCanvas(std::string name, bool isWinUI)
    : UICanvasController(std::move(name)), _isWinUI(isWinUI) {
    auto& dim = Content().Add<Engine::UIImage>("Dim");
    dim.Stretch();
    dim.Tint = Color{0.0f, 0.0f, 0.0f, 0.7f};
    if (_isWinUI) {
        _winFx = &Content().Add<Engine::UIElement>("WinFx");
        _winFx->Stretch();
        _winFx->SetActive(false);
    }
    _window = &Box(Content(), "Window", {0.0f, 0.0f}, {980.0f, 1560.0f}, Color{0.07f, 0.08f, 0.11f, 0.96f});
    Engine::UIElement& w = *_window;
    _title = &Text(w, "Title", _isWinUI ? "Victory!" : "Defeat", {0.0f, 650.0f}, {900.0f, 150.0f}, 110.0f,
                   _isWinUI ? Gold : Red);
    _biomeName = &Text(w, "BiomeName", "", {0.0f, 550.0f}, {900.0f, 60.0f}, 46.0f, Grey);
    _wavesText = &Text(w, "WavesText", "", {0.0f, 470.0f}, {900.0f, 70.0f}, 56.0f);
    _livesText = &Text(w, "LivesText", "", {0.0f, 400.0f}, {900.0f, 60.0f}, 44.0f, Grey);
    Text(w, "RewardsHeader", "Rewards", {0.0f, 310.0f}, {900.0f, 60.0f}, 46.0f, Gold);
    for (int i = 0; i < RewardPanelCount; ++i) {
        RewardLootPanel panel;
        // Centres at -345, -115, 115 and 345: panels 215 wide with gaps of 15. ShowRewards moves
        // them again when fewer are used.
        panel.Root = &Box(w, "RewardLootPanel" + std::to_string(i), {-345.0f + 230.0f * i, 160.0f},
                          {215.0f, 230.0f}, Panel);
        panel.Icon = &Box(*panel.Root, "Icon", {0.0f, 55.0f}, {96.0f, 96.0f}, Color::White());
        panel.Label = &Text(*panel.Root, "Label", "", {0.0f, -22.0f}, {205.0f, 44.0f}, 30.0f, Grey);
        panel.Counter = &Text(*panel.Root, "Counter", "", {0.0f, -74.0f}, {205.0f, 60.0f}, 48.0f);
        panel.Root->SetActive(false);
        _rewardPanels.push_back(panel);
    }
    _cardsHeader = &Text(w, "CardsHeader", "Card parts", {0.0f, -10.0f}, {900.0f, 60.0f}, 46.0f, Gold);
    for (int i = 0; i < CardPanelCount; ++i) {
        _cards.emplace_back(w, i, Vec2{-310.0f + 310.0f * i, -250.0f});
        _cards.back().Root().SetActive(false);
    }
    auto& button = w.Add<Engine::UIButton>("ContinueButton");
    button.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    button.AnchoredPosition = {0.0f, -625.0f};
    button.SizeDelta = {560.0f, 170.0f};
    button.Tint = Gold;
    auto& label = button.Add<Engine::UIText>("Label", "Continue");
    label.Stretch();
    label.Colour = Color{0.12f, 0.1f, 0.08f, 1.0f};
    label.FontSize = 60.0f;
    _continueButton = &button;
    _continueClick = _continueButton->OnClick.Subscribe([this] { OnContinueClick(); });
}

// Hiding only stops the reveal and keeps the payout, so showing the canvas again replays the same
// reward. The effect's play count rises on every showing, not once per match.
void GameOverCanvas::EnableCanvas(bool active, float fadeDuration) {
    UICanvasController::EnableCanvas(active, fadeDuration);
    if (!active) {
        _reveal.End();
        return;
    }
    if (_winFx) {
        _winFx->SetActive(true);
        ++_winFxPlays;
    }
    Setup();
    Show();
}

void GameOverCanvas::ShowSummary(int wavesWon, int wavesCount, int livesLeft, int lives) {
    _wavesText->SetText("Waves won " + std::to_string(wavesWon) + " / " + std::to_string(wavesCount));
    _livesText->SetText("Lives left " + std::to_string(livesLeft) + " / " + std::to_string(lives));
}

// Fills the panels from the battle just fought. The payout doubles as the "already decided" mark:
// while it exists, nothing is computed again.
void GameOverCanvas::Setup() {
    if (_payout)
        return; // shown again: the same reward, already on the panels
    Core::App& app = Context();
    const Battle* battle = app.CurrentBattle();
    const GameConfig* config = app.Settings().Config;
    const LevelSettingsSO* level = battle && battle->Level ? battle->Level->CurrentLevel() : nullptr;
    // No payout is made here, so Reward() stays null, Continue only changes the scene, and a later
    // showing tries again.
    if (!level || !config || !app.HasSave() || !app.HasCash()) {
        _biomeName->SetText("");
        _cardsHeader->SetActive(false);
        return;
    }
    SaveData& save = app.Save().Data();
    MatchReward reward =
        MatchRewards::Compute({config->CardsDropConfig, config->StartCards, config->AllCards},
                              {level, _isWinUI, save.WaveIndex}, save, app.Cash(), app.Random);
    // One flag per life, true while it is left: true, true, false reads as 2 / 3.
    const auto& lifes = battle->Level->GetLifes();
    ShowSummary(reward.WavesWon, reward.WavesCount,
                static_cast<int>(std::count(lifes.begin(), lifes.end(), true)),
                static_cast<int>(lifes.size()));
    _biomeName->SetText(reward.BiomeName);
    ShowRewards(reward);
    ShowCards(reward);
    // The reward is moved away here, so the panels above must be filled first.
    _payout = std::make_unique<MatchRewardPayout>(std::move(reward), app.Save(), app.Cash());
    // Captures the application and not this canvas, so the report does not depend on the canvas's
    // members.
    _payout->OnPaid = [&app](const MatchReward& paid) { app.UIEvents.OnMatchRewardPaid.Raise(paid); };
}

void GameOverCanvas::ShowRewards(const MatchReward& reward) {
    for (RewardLootPanel& panel : _rewardPanels)
        panel.Root->SetActive(false);
    // The biome's rewards in order, the experience last; more lines than panels are paid unshown.
    std::size_t next = 0;
    // Takes the next free panel and remembers the value for the counter in Show; once the panels
    // run out it does nothing.
    const auto show = [&](Currencies type, int value) {
        if (next >= _rewardPanels.size())
            return;
        RewardLootPanel& panel = _rewardPanels[next++];
        panel.Root->SetActive(true);
        panel.Icon->Sprite = CurrencyIconName(type);
        panel.Label->SetText(CurrencyDisplayName(type));
        panel.Value = value;
        panel.Counter->SetText(MatchRewards::FormatRewardValue(value));
    };
    // One panel is held back for the experience: with four panels, at most three currencies are
    // shown.
    const std::size_t room = _rewardPanels.size() - 1;
    for (std::size_t i = 0; i < reward.Currencies.size() && i < room; ++i)
        show(reward.Currencies[i].Type, reward.Currencies[i].Shown);
    show(Currencies::Exp, reward.Experience);
    // Centre the row on the panels shown.
    const float width = 230.0f;
    // The experience always takes a panel, so next is at least 1 and next - 1 cannot wrap. Three
    // panels give left = -230 and centres at -230, 0 and 230.
    const float left = -width * static_cast<float>(next - 1) / 2.0f;
    for (std::size_t i = 0; i < next; ++i)
        _rewardPanels[i].Root->AnchoredPosition = {left + width * static_cast<float>(i), 160.0f};
}

// Reads each card's parts and level from the save as they stand before the payment, then works out
// the state after the drop. It has to run before Pay, or the drop could be counted twice in the
// bar.
void GameOverCanvas::ShowCards(const MatchReward& reward) {
    const Core::App& app = Context();
    const GameConfig& config = *app.Settings().Config;
    const SaveData& save = const_cast<Core::App&>(app).Save().Data();
    // Drops beyond the number of card panels get no panel.
    std::size_t shown = std::min(reward.Cards.size(), _cards.size());
    for (std::size_t i = 0; i < _cards.size(); ++i) {
        CardLootPanel& panel = _cards[i];
        panel.Root().SetActive(i < shown);
        if (i >= shown)
            continue;
        const CardDrop& drop = reward.Cards[i];
        CardLootPanel::Parts parts;
        int cardLevel = 0;
        // A card missing from the save counts as level 0 with no parts, so its first table entry
        // sets the goal.
        if (const auto it = save.TowersCards.find(drop.Card->CardKey()); it != save.TowersCards.end()) {
            parts.Before = it->second.PartsAmount;
            cardLevel = it->second.Level;
        }
        parts.After = parts.Before + drop.Amount;
        const auto& table = drop.Card->MetaLevelsData;
        // A level past the table leaves Required at 0, the mark for "Max level". With three
        // entries, level 2 still reads the last one and level 3 reads none.
        if (cardLevel >= 0 && cardLevel < static_cast<int>(table.size()))
            parts.Required = table[static_cast<std::size_t>(cardLevel)].Amount;
        Color background = Grey;
        if (drop.Card->Tower) {
            // Colour bytes run from 0 to 255 and the tint from 0 to 1, so 51 becomes 0.2. A card
            // without a tower keeps the grey.
            const Color32 c = config.CardRarityColor.GetColorByRarity(drop.Card->Tower->Rarity);
            background = {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1.0f};
        }
        panel.Initialize(drop, parts, background);
        // Two or three panels sit centred under the header.
        const float left = -310.0f * static_cast<float>(shown - 1) / 2.0f;
        // Two panels land at -155 and 155, three at -310, 0 and 310. At least one is shown here,
        // so shown - 1 cannot wrap.
        panel.Root().AnchoredPosition = {left + 310.0f * static_cast<float>(i), -250.0f};
    }
    _cardsHeader->SetActive(shown > 0);
}

// Sets each visible element to its starting look, then queues its tweens with a growing delay. The
// starting looks are set at once, since a delayed tween would otherwise leave the final values on
// screen until its turn.
void GameOverCanvas::Show() {
    _reveal.End();
    Engine::TweenRunner& tweens = Context().Tweens;
    constexpr Engine::Clock real = Engine::Clock::Real;
    _window->LocalScale = {0.85f, 0.85f};
    Engine::UITweens::Scale(tweens, *_window, 1.0f, ScaleTime, real, &_reveal).SetEase(Engine::Ease::OutBack);
    // Start time of the next item. Three reward panels start at 0.25, 0.55 and 0.85 s and leave
    // this at 1.15.
    float at = ScaleTime;
    for (RewardLootPanel& panel : _rewardPanels) {
        if (!panel.Root->IsActiveSelf())
            continue;
        panel.Root->Group = Engine::AlphaGroup{};
        panel.Root->Group->Alpha = 0.0f;
        Engine::UITweens::FadeGroup(tweens, *panel.Root, 1.0f, 0.2f, real, &_reveal).SetDelay(at);
        // The lambda runs long after this loop pass, so it takes its own copy of the pointer.
        Engine::UIText* counter = panel.Counter;
        counter->SetText(MatchRewards::FormatRewardValue(0));
        tweens
            .FromTo(
                _reveal, 0.0f, static_cast<float>(panel.Value),
                [counter](float v) {
                    // The cast drops the fraction, so the counter shows whole numbers and reaches
                    // the full value only at the end of the run.
                    counter->SetText(MatchRewards::FormatRewardValue(static_cast<int>(v)));
                },
                ShowLootTime, real)
            .SetDelay(at)
            .SetEase(Engine::Ease::OutQuad);
        at += LootStep;
    }
    // Moves from the last panel's step to the end of its counter: 1.15 + 0.3 = 1.45, the same as
    // 0.85 + 0.6.
    at += ShowLootTime - LootStep;
    for (CardLootPanel& panel : _cards) {
        if (!panel.Root().IsActiveSelf())
            continue;
        // The parts drop onto the card: it comes down from larger, then its bar fills.
        Engine::UIElement& root = panel.Root();
        root.LocalScale = {1.5f, 1.5f};
        root.Group = Engine::AlphaGroup{};
        root.Group->Alpha = 0.0f;
        Engine::UITweens::Scale(tweens, root, 1.0f, LandTime, real, &_reveal)
            .SetDelay(at)
            .SetEase(Engine::Ease::OutQuad);
        Engine::UITweens::FadeGroup(tweens, root, 1.0f, LandTime, real, &_reveal).SetDelay(at);
        // Initialize left the bar at its value after the drop; it goes back so the fill can be
        // seen.
        panel.BarFill().SetFillAmount(panel.FillBefore());
        Engine::UITweens::Fill(tweens, panel.BarFill(), panel.FillAfter(), FillTime, real, &_reveal)
            .SetDelay(at + LandTime);
        // Copied by value for the lambda below, which uses Required on each update.
        const CardLootPanel::Parts parts = panel.Shown();
        Engine::UIText* text = &panel.PartsText();
        text->SetText(PartsLine(parts.Before, parts.Required));
        tweens
            .FromTo(
                _reveal, static_cast<float>(parts.Before), static_cast<float>(parts.After),
                [text, parts](float v) { text->SetText(PartsLine(static_cast<int>(v), parts.Required)); },
                FillTime, real)
            .SetDelay(at + LandTime);
        // Cards starting at 1.45, 1.9 and 2.35 leave this at 2.8. The last has landed by 2.65, and
        // its bar is still filling when the button nods.
        at += CardStep;
    }
    // Continue is there from the start; it only nods once everything has landed.
    _continueButton->LocalScale = {1.0f, 1.0f};
    // The button's scale was reset just above because a reveal cut short in mid-nod could have
    // left it enlarged.
    auto nod = tweens.CreateSequence(_reveal, real);
    nod.AppendInterval(at)
        .Append(Engine::UITweens::Scale(tweens, *_continueButton, 1.08f, 0.15f, real, &_reveal))
        .Append(Engine::UITweens::Scale(tweens, *_continueButton, 1.0f, 0.15f, real, &_reveal));
}

// The flag is set first and never cleared, so further taps while the scene changes neither pay nor
// load again. The payment comes before the scene switch, and without a payout the player still
// gets to the menu.
void GameOverCanvas::OnContinueClick() {
    if (_leaving)
        return;
    _leaving = true;
    _reveal.End();
    if (_payout)
        _payout->Pay();
    Core::App& app = Context();
    app.Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu,
                                 Core::LoadScreens::FadeInOut);
}

} // namespace Game::UI
