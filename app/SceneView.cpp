#include "app/SceneView.h"

#include "app/BattleLogView.h"
#include "app/HudView.h"
#include "app/Renderer.h"
#include "app/SceneSession.h"
#include "app/TutorialView.h"
#include "app/UIView.h"
#include "app/UpgradeView.h"
#include "engine/ui/UIImage.h"
#include "game/battle/Battle.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/tutorial/BattleTutorial.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace App {

namespace {
const Rgba Sky{58, 84, 60, 255};
const Rgba PanelBack{16, 20, 30, 215};
const Rgba PanelEdge{70, 80, 100, 255};
const Rgba Title{240, 205, 90, 255};
const Rgba Plain{225, 228, 238, 255};
const Rgba Dim{160, 165, 180, 255};
const Rgba Fallen{255, 140, 128, 255};

// Words of `text` in lines no wider than `width` at `size`; a word longer than a line stands alone.
std::vector<std::string> Wrap(Renderer& r, const std::string& text, float size, float width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && r.MeasureText(longer, size).X > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// A plain colour an interface stretches over the whole layout: a modal screen's dim or a fade.
std::optional<Rgba> FullLayoutDim(const Engine::UIDrawItem& item) {
    if (item.Kind != Engine::UIKind::Image && item.Kind != Engine::UIKind::Button)
        return std::nullopt;
    const auto& image = static_cast<const Engine::UIImage&>(*item.Element);
    const Engine::Rect& rect = item.WorldRect;
    constexpr float Slack = 1.0f;
    if (!image.Sprite.empty() || image.Fill != Engine::FillMethod::None || item.Alpha <= 0.0f ||
        rect.Min.X > Slack || rect.Min.Y > Slack || rect.Max.X < Engine::LogicalLayoutSize.X - Slack ||
        rect.Max.Y < Engine::LogicalLayoutSize.Y - Slack)
        return std::nullopt;
    return ToRgba({image.Tint.R, image.Tint.G, image.Tint.B, 1.0f}, item.Alpha);
}

// The dims go on past the layout to the output's edges, over the world and the side panels there,
// so a modal screen reads as modal across the whole window.
void DimPastLayout(Renderer& r, const std::vector<Rgba>& dims) {
    if (dims.empty())
        return;
    const Engine::Rect all = r.OutputInLayout();
    const Engine::Vec2 in = Engine::LogicalLayoutSize;
    r.ClipToLayout(false);
    for (const Rgba& dim : dims) {
        if (all.Min.X < 0.0f)
            r.FillRect({all.Min, {0.0f, all.Max.Y}}, dim);
        if (all.Max.X > in.X)
            r.FillRect({{in.X, all.Min.Y}, all.Max}, dim);
        if (all.Min.Y < 0.0f)
            r.FillRect({{0.0f, all.Min.Y}, {in.X, 0.0f}}, dim);
        if (all.Max.Y > in.Y)
            r.FillRect({{0.0f, in.Y}, {in.X, all.Max.Y}}, dim);
    }
    r.ClipToLayout(true);
}

void SidePanel(Renderer& r, const Engine::Rect& rect, const std::string& title, float size) {
    r.FillRect(rect, PanelBack);
    r.FillRect({{rect.Min.X, rect.Max.Y - size * 1.9f}, rect.Max}, PanelEdge.WithAlpha(0.6f));
    r.Text(title, {rect.Min.X + size * 0.8f, rect.Max.Y - size * 0.95f}, size * 1.2f, Title, {0.0f, 0.5f},
           FontWeight::Bold);
}

} // namespace

SidePanels SidePanelsFor(const Renderer& renderer) {
    const Engine::Rect all = renderer.OutputInLayout();
    const float scale = renderer.Mapping().Scale();
    const float side = -all.Min.X;
    // Room for a panel of readable lines on each side.
    if (side * scale < 320.0f)
        return {};
    SidePanels panels;
    const float margin = std::min(side * 0.06f, 40.0f);
    const float top = all.Max.Y - margin, bottom = all.Min.Y + margin;
    panels.Left = {{all.Min.X + margin, bottom}, {-margin, top}};
    panels.Right = {{Engine::LogicalLayoutSize.X + margin, bottom}, {all.Max.X - margin, top}};
    // 20 window pixels for a 1080-pixel-high output, never below 18.
    panels.TextSize = std::max(18.0f, renderer.OutputSize().Y / 54.0f) / scale;
    panels.Shown = true;
    return panels;
}

SceneView::SceneView(SceneSession& session) : _session(session) {
    if (!session.IsReady())
        return;
    // The session tells after its own views (its HUD exists when these are made), and goes on telling
    // when a watched replay runs in a context of its own.
    _subscriptions.Add(session.OnBattleCreated.Subscribe([this](Game::Battle& battle) { Show(&battle); }));
    // The battle scene's teardown clears the current battle before its scene is reported gone.
    _subscriptions.Add(session.OnSceneUnloaded.Subscribe([this] { DropGoneBattle(); }));
    Show(session.CurrentBattle());
}

void SceneView::Show(Game::Battle* battle) {
    if (battle == _shown && (_world || !battle))
        return;
    // The old views go before the new ones subscribe.
    _shop.reset();
    _effects.reset();
    _world.reset();
    _shown = battle;
    if (!battle)
        return;
    _world = std::make_unique<WorldView>(*battle);
    _effects = std::make_unique<EffectsView>(*battle);
    _shop = std::make_unique<ShopView>(*battle);
    _world->Overlays = &_shop->Overlays();
}

void SceneView::DropGoneBattle() {
    if (_session.CurrentBattle() != _shown)
        Show(nullptr);
}

void SceneView::DrawLogPanel(Renderer& r, const Engine::Rect& rect, float size) {
    const Game::UI::BattleLog* log = _session.Log();
    SidePanel(r, rect, "Battle log", size);
    if (!log)
        return;
    const float left = rect.Min.X + size * 0.8f, width = rect.Width() - size * 1.6f;
    float y = rect.Max.Y - size * 2.6f;
    // The last wave's summary (the layout shows none of its own beside this panel), lit for a few
    // seconds when its wave has just ended.
    const Game::UI::WaveSummary& summary = log->Summary();
    if (summary.Wave > 0 && !summary.Towers.empty()) {
        const float top = y + size * 0.8f;
        const float rows = static_cast<float>(summary.Towers.size());
        const BattleLogView* view = _session.LogView();
        if (view && view->IsSummaryShown())
            r.FillRect({{rect.Min.X + size * 0.3f, top - size * (2.9f + 1.2f * rows)},
                        {rect.Max.X - size * 0.3f, top}},
                       Title.WithAlpha(0.16f));
        r.Text(WaveSummaryTitle(summary), {left, y}, size, Title, {0.0f, 0.5f}, FontWeight::Bold);
        y -= size * 1.4f;
        const float columns[] = {0.0f, 0.58f, 0.75f, 0.9f};
        const char* names[] = {"Tower", "Dealt", "Taken", "Fell"};
        for (int c = 0; c < 4; ++c)
            r.Text(names[c], {left + width * columns[c], y}, size * 0.9f, Dim, {0.0f, 0.5f});
        y -= size * 1.25f;
        for (const Game::UI::TowerWaveSummary& t : summary.Towers) {
            const std::string name = t.Slot > 0 ? t.Name + " (slot " + std::to_string(t.Slot) + ")" : t.Name;
            const std::string cells[] = {name, std::to_string(t.Dealt), std::to_string(t.Taken),
                                         t.Fell ? "yes" : "-"};
            for (int c = 0; c < 4; ++c) {
                // The name gives way to the figures beside it.
                const float room = width * (c == 0 ? columns[1] - 0.02f : 0.15f);
                float cell = size * 0.9f;
                if (const float wide = r.MeasureText(cells[c], cell).X; wide > room)
                    cell *= room / wide;
                r.Text(cells[c], {left + width * columns[c], y}, cell, t.Fell ? Fallen : Plain, {0.0f, 0.5f});
            }
            y -= size * 1.2f;
        }
        y -= size * 0.6f;
    }
    // The newest lines that fit, newest at the bottom.
    const float lineHeight = size * 1.25f;
    const float bottom = rect.Min.Y + size * 0.8f;
    std::vector<std::string> shown;
    const auto& lines = log->Lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const auto wrapped = Wrap(r, it->Text, size, width);
        if (bottom + lineHeight * static_cast<float>(shown.size() + wrapped.size()) > y)
            break;
        shown.insert(shown.begin(), wrapped.begin(), wrapped.end());
    }
    for (const std::string& line : shown) {
        r.Text(line, {left, y}, size, Plain, {0.0f, 0.5f});
        y -= lineHeight;
    }
}

void SceneView::DrawOwnedUpgradesPanel(Renderer& r, const Engine::Rect& rect, float size) {
    SidePanel(r, rect, "Your upgrades", size);
    const Game::HeroUpgradeCanvas* canvas = _shown ? _shown->HeroUpgrades.get() : nullptr;
    const float left = rect.Min.X + size * 0.8f;
    float y = rect.Max.Y - size * 2.6f;
    int count = 0;
    if (canvas)
        for (const Game::OwnedUpgradeView& v : canvas->OwnedUpgrades()) {
            if (!v.IsShown || !v.Card)
                continue;
            const float icon = size * 2.4f;
            const Engine::Rect box{{left, y - icon}, {left + icon, y}};
            DrawRarityFrame(r, v.Background, box, 1.0f);
            DrawUpgradeIcon(r, CardKind(*v.Card),
                            {{box.Min.X + icon * 0.14f, box.Min.Y + icon * 0.14f},
                             {box.Max.X - icon * 0.14f, box.Max.Y - icon * 0.14f}},
                            1.0f);
            const std::string name = v.Card->Name + (v.Counter.empty() ? "" : "  " + v.Counter);
            r.Text(name, {box.Max.X + size * 0.7f, box.Center().Y}, size, Plain, {0.0f, 0.5f},
                   FontWeight::Bold);
            y -= icon + size * 0.6f;
            ++count;
            if (y - icon < rect.Min.Y)
                break;
        }
    if (count == 0)
        r.Text("None yet: one is picked before each wave", {left, y - size * 0.5f}, size, Dim, {0.0f, 0.5f});
}

void SceneView::Draw(Renderer& r) {
    DropGoneBattle();
    r.BeginFrame(Sky);
    // Most of a frame is the last one's again (the board in the shop, everything under the upgrade
    // window): recorded, so that part is drawn once.
    r.BeginPicture();
    const Engine::Camera* camera = _session.Camera();
    std::vector<Rgba> dims;
    if (_shown && _world && camera) {
        // The HUD's panels carry the enemies' numbers.
        _world->DrawEnemyNumbers = _session.Hud() == nullptr;
        _world->Draw(r, *camera);
        _effects->Draw(r, *camera);
        r.ClipToLayout(true);
        _shop->Draw(r);
        if (const auto* hud = _session.Hud())
            DrawHud(r, _session.HudCanvas(), *hud);
        if (const auto* upgrades = _session.UpgradeWindow()) {
            DrawUpgradeWindow(r, *upgrades);
            for (const Engine::UIDrawItem& item : upgrades->Root().CollectDrawList())
                if (const auto dim = FullLayoutDim(item))
                    dims.push_back(*dim);
        }
        // The purses pay the window's prices: above its dim.
        if (const auto* hud = _session.Hud())
            DrawHudOverlay(r, *hud);
        const SidePanels panels = SidePanelsFor(r);
        if (BattleLogView* log = _session.LogView())
            log->SetShownBeside(panels.Shown);
        if (panels.Shown) {
            r.ClipToLayout(false);
            DrawLogPanel(r, panels.Left, panels.TextSize);
            DrawOwnedUpgradesPanel(r, panels.Right, panels.TextSize);
        }
    }
    r.ClipToLayout(true);
    for (const Engine::UIDrawItem& item : _session.Context().Canvas.CollectDrawList()) {
        DrawItem(r, item);
        if (_shown)
            if (const auto dim = FullLayoutDim(item))
                dims.push_back(*dim);
    }
    // The tutorial's overlay lies over the whole battle and its canvas (not over the pause screen).
    if (const auto* tutorial = _session.TutorialOverlay()) {
        DrawTutorial(r, *tutorial);
        // The lesson's dark screen reaches past the layout as a modal screen's dim does.
        if (const auto* mask = tutorial->MaskIfMade(); mask && mask->IsShown())
            dims.push_back(ToRgba(mask->Background, mask->Element().GroupAlpha()));
    }
    DimPastLayout(r, dims);
    r.EndPicture();
    r.EndFrame();
}

} // namespace App
