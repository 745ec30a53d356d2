/*
 * Builds a strip of pages between two arrow buttons and keeps the selected one active. The arrows
 * lead through Next and Previous to ScrollTo, which stores the selection, lets Place lay the pages
 * out and raises the events. Before Start the same calls work silently. The arrow handlers capture
 * `this`, so the carousel must stay at one address.
 */
#include "game/ui/canvases/BiomeCarousel.h"

#include "engine/ui/UIText.h"

#include <algorithm>

namespace Game::UI {

BiomeCarousel::BiomeCarousel(Engine::UIElement& parent) {
    _root = &parent.Add<Engine::UIElement>("BiomesScrollingSystem");
    _root->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    _root->AnchoredPosition = {0.0f, 150.0f};
    _root->SizeDelta = {1080.0f, 700.0f};
    _strip = &_root->Add<Engine::UIElement>("Pages");
    _strip->Stretch();
    const auto arrow = [this](const char* name, const char* label, float x) {
        auto& b = _root->Add<Engine::UIButton>(name);
        b.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        b.AnchoredPosition = {x, 0.0f};
        b.SizeDelta = {120.0f, 200.0f};
        b.Tint = Engine::Color{1.0f, 1.0f, 1.0f, 0.25f};
        auto& t = b.Add<Engine::UIText>("Label", label);
        t.Stretch();
        t.FontSize = 80.0f;
        return &b;
    };
    _previous = arrow("PreviousButton", "<", -470.0f);
    _next = arrow("NextButton", ">", 470.0f);
    _clicks.Add(_previous->OnClick.Subscribe([this] { Previous(); }));
    _clicks.Add(_next->OnClick.Subscribe([this] { Next(); }));
}

// The returned reference points into `_pages` and may dangle once another page is added.
BiomePage& BiomeCarousel::AddPage() {
    auto& page = _strip->Add<Engine::UIElement>("BiomePage" + std::to_string(_pages.size()));
    page.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    page.SizeDelta = {640.0f, 640.0f};
    auto& icon = page.Add<Engine::UIImage>("Icon");
    icon.Stretch();
    icon.RaycastTarget = false;
    auto& lock = page.Add<Engine::UIImage>("Lock");
    lock.Stretch();
    lock.RaycastTarget = false;
    lock.Tint = Engine::Color{0.0f, 0.0f, 0.0f, 0.7f};
    _pages.push_back({&page, &icon, &lock});
    Place();
    return _pages.back();
}

BiomePage& BiomeCarousel::ClonePage(std::size_t index) {
    // Copied, not referenced, because AddPage may reallocate the vector. An index past the end
    // picks the last page; at least one page must exist.
    const BiomePage from = _pages[std::min(index, _pages.size() - 1)];
    BiomePage& to = AddPage();
    to.Icon->Sprite = from.Icon->Sprite;
    to.Icon->Tint = from.Icon->Tint;
    to.Lock->Sprite = from.Lock->Sprite;
    to.Lock->Tint = from.Lock->Tint;
    return to;
}

void BiomeCarousel::Place() {
    // Only the selected page shows: its neighbours would lie half off the screen; the arrows say there
    // are more.
    for (std::size_t i = 0; i < _pages.size(); ++i) {
        // With page 1 selected, page 0 lies at -760 and page 2 at 760.
        _pages[i].Page->AnchoredPosition = {
            (static_cast<float>(i) - static_cast<float>(_selected)) * PageSpacing, 0.0f};
        _pages[i].Page->SetActive(static_cast<int>(i) == _selected);
    }
}

void BiomeCarousel::Start() {
    _started = true;
    Place();
}

// Does not clamp: an index outside the pages leaves them all inactive.
void BiomeCarousel::Select(int page) {
    _selected = page;
    Place();
}

void BiomeCarousel::ScrollTo(int page) {
    if (_pages.empty())
        return;
    // Next on the last page clamps back to the current one, so no event is raised.
    page = std::clamp(page, 0, static_cast<int>(_pages.size()) - 1);
    if (page == _selected)
        return;
    // The whole scroll happens inside this call: listeners get true, the page, then false, and
    // IsScrolling() holds during the page event.
    _scrolling = true;
    if (_started)
        OnScrollingChanged.Raise(true);
    _selected = page;
    Place();
    if (_started)
        OnSelectedPageChanged.Raise(page);
    _scrolling = false;
    if (_started)
        OnScrollingChanged.Raise(false);
}

} // namespace Game::UI
