#pragma once
// MatchHistoryCanvas: the player's last matches, newest first, a page of rows at a time. A row tells
// the result, the level, the waves won, the opponent, what was paid and when, with a Watch button when
// the match's replay is kept. The screen only shows and tells: Watch raises OnWatch with the replay
// file and Back raises OnBack; whoever places the screen decides what they do. Refresh() reads the
// history again (call it when the screen opens).
#include "engine/Event.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/meta/MatchHistory.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Game::UI {

struct MatchHistoryRow {
    Engine::UIElement* Root = nullptr;
    Engine::UIText* Result = nullptr;  // "Victory" / "Defeat"
    Engine::UIText* Level = nullptr;   // "Level 1 · Green Meadow"
    Engine::UIText* Details = nullptr; // "Waves won 2 / 5 · vs Kettleby"
    Engine::UIText* Rewards = nullptr; // "+40 Coins  +8 Trophies  +16 Experience"
    Engine::UIText* Date = nullptr;    // "2026-01-01 12:17"
    Engine::UIButton* Watch = nullptr;
};

class MatchHistoryCanvas : public Core::UICanvasController {
public:
    static constexpr int RowsPerPage = 5;

    explicit MatchHistoryCanvas(const MatchHistory& history);

    void EnableCanvas(bool active, float fadeDuration) override;
    // Shows the history from its first page.
    void Refresh();
    void ShowPage(int page);

    int Page() const { return _page; }
    int PageCount() const;
    const std::vector<MatchHistoryRow>& Rows() const { return _rows; }
    Engine::UIText& EmptyText() const { return *_empty; }
    Engine::UIText& PageText() const { return *_pageText; }
    Engine::UIButton& NextButton() const { return *_next; }
    Engine::UIButton& PreviousButton() const { return *_previous; }
    Engine::UIButton& BackButton() const { return *_back; }

    // The replay file of the row's match; the Watch buttons show only when whoever placed the screen
    // plays it (CanWatch).
    Engine::Event<const std::filesystem::path&> OnWatch;
    bool CanWatch = false;
    Engine::Event<> OnBack;
    // The subscriptions of whoever placed the screen, kept as long as the screen lives.
    Engine::SubscriptionSet Listeners;

    // "+40 Coins  +8 Trophies  +16 Experience" (and the card parts' count).
    static std::string RewardsLine(const MatchHistoryEntry& entry);

private:
    const MatchHistory& _history;
    std::vector<MatchHistoryRow> _rows;
    Engine::UIText* _empty;
    Engine::UIText* _pageText;
    Engine::UIButton* _next;
    Engine::UIButton* _previous;
    Engine::UIButton* _back;
    int _page = 0;
    Engine::SubscriptionSet _clicks;
};

// The screen under `parent`, hidden; the caller registers it with the canvas manager and shows it.
MatchHistoryCanvas& BuildMatchHistoryCanvas(Engine::GameObject& parent, const MatchHistory& history);

} // namespace Game::UI
