#pragma once
// BiomeCarousel: the main menu's snapping carousel of biome pages. It lays its pages side by side,
// snaps to one and reports the selected page and whether it is scrolling. Owned by the battle page,
// which hangs its element on its content.
#include "engine/Event.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"

#include <vector>

namespace Game::UI {

struct BiomePage {
    Engine::UIElement* Page = nullptr;
    Engine::UIImage* Icon = nullptr;
    Engine::UIImage* Lock = nullptr;
};

class BiomeCarousel {
public:
    static constexpr float PageSpacing = 760.0f;

    explicit BiomeCarousel(Engine::UIElement& parent);

    Engine::Event<int> OnSelectedPageChanged;
    Engine::Event<bool> OnScrollingChanged;

    BiomePage& AddPage();
    // A new last page made like the page at `index`.
    BiomePage& ClonePage(std::size_t index);
    std::size_t PageCount() const { return _pages.size(); }
    BiomePage& Page(std::size_t index) { return _pages[index]; }
    int SelectedPage() const { return _selected; }
    bool IsScrolling() const { return _scrolling; }

    // Starts reporting; places the pages around the selected one.
    void Start();
    // Scrolls to a page (clamped to the pages there are) and snaps there.
    void ScrollTo(int page);
    void Next() { ScrollTo(_selected + 1); }
    void Previous() { ScrollTo(_selected - 1); }
    // Sets the selection without scrolling or reports (the page's own set-up).
    void Select(int page);

    Engine::UIElement& Element() const { return *_root; }
    Engine::UIButton& NextButton() const { return *_next; }
    Engine::UIButton& PreviousButton() const { return *_previous; }

private:
    void Place();

    Engine::UIElement* _root;
    Engine::UIElement* _strip;
    Engine::UIButton* _next;
    Engine::UIButton* _previous;
    std::vector<BiomePage> _pages;
    int _selected = 0;
    bool _scrolling = false;
    bool _started = false;
    Engine::SubscriptionSet _clicks;
};

} // namespace Game::UI
