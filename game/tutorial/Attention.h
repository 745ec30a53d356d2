#pragma once
// Attention marks: a small badge on a menu button saying there is something to do behind it. The
// screen behind the button is the mark's target: it tells whether it needs attention now and raises
// a change when that answer may have changed (the collection: whether some card can be upgraded). A
// mark hidden for a while (its screen is the one shown) remembers the answer and shows it again when
// let. AttentionSystemRunner starts the marks of a menu in order.
//
// A mark is made on its button by the menu that owns the button and dies with it; its badge is a
// child of the button, so it moves and hides with it.
#include "engine/Event.h"
#include "engine/ui/UIElement.h"

#include <functional>
#include <vector>

namespace Game::Tutorials {

// What a target offers a mark: its change event and its answer now.
struct AttentionTarget {
    Engine::Event<bool>* OnAttentionNeedChange = nullptr;
    std::function<bool()> IsAttentionNeeded;
};

class AttentionMark {
public:
    // The badge goes on `button`'s upper right corner, hidden until there is something to do.
    explicit AttentionMark(Engine::UIElement& button, AttentionTarget target = {});
    ~AttentionMark();
    AttentionMark(const AttentionMark&) = delete;
    AttentionMark& operator=(const AttentionMark&) = delete;

    // Attention off, then listening to the target and asking it for its answer now.
    void Init();
    void SetAttention(bool active);
    void HideTemporary();
    void ShowTemporary();

    bool AttentionState() const { return _attentionState; }
    bool IsMarkShown() const;
    Engine::UIElement* Mark() const { return _mark.Get(); }

private:
    Engine::UIElement::Handle _mark;
    AttentionTarget _attentionTarget;
    bool _attentionState = false;
    bool _hiden = false;
    Engine::Subscription _listening;
};

struct AttentionSystemRunner {
    std::vector<AttentionMark*> TopAttentionObjects;
    void Run() {
        for (AttentionMark* mark : TopAttentionObjects)
            if (mark)
                mark->Init();
    }
};

} // namespace Game::Tutorials
