#pragma once
// PopupManager: the menu scene's registry of its popups, in the order they were registered. The
// main menu canvas owns it and registers every popup it builds; the panels fetch theirs from it.
#include "game/core/UIPopup.h"

#include <vector>

namespace Game::UI {

class PopupManager {
public:
    void Register(Core::UIPopup& popup) { _popups.push_back(&popup); }

    // The first registered popup of type T, or none.
    template <class T> T* GetPopup() const {
        for (auto* p : _popups)
            if (auto* t = dynamic_cast<T*>(p))
                return t;
        return nullptr;
    }
    // The first registered popup that is shown, or none.
    Core::UIPopup* GetActivePopup() const {
        for (auto* p : _popups)
            if (p->IsActive())
                return p;
        return nullptr;
    }
    const std::vector<Core::UIPopup*>& Popups() const { return _popups; }

private:
    std::vector<Core::UIPopup*> _popups;
};

} // namespace Game::UI
