#pragma once
// BattleLogView: the battle log on screen. A small "Log" button on the play screen opens a panel with
// the last wave's summary table and its lines (newest at the bottom, paged with Older/Newer); a tap on
// the button or outside the panel closes it. When a wave ends, its summary shows on its own for a few
// seconds without taking touches. In a wide window the log stands in a panel beside the layout
// instead, and neither the button nor the summary shows. Everything is Engine::UI elements under one element
// of the application's interface root, so DrawInterface draws it and the root's hit test routes touches to it
// like any other button. Owned by the window's session next to the BattleLog it shows, and dropped with the
// battle; it takes its elements out of the root when it goes.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIText.h"
#include "game/ui/log/BattleLog.h"

#include <functional>
#include <string>
#include <vector>

namespace App {

// The summary's heading: "Wave 2 won: 3 lives left", "Wave 3: being fought", ...
std::string WaveSummaryTitle(const Game::UI::WaveSummary& summary);

class BattleLogView {
public:
    // The summary of a finished wave stays this long on its own (real seconds).
    static constexpr float SummarySeconds = 4.0f;
    static constexpr int VisibleLines = 18;
    static constexpr int TableRows = 8;

    // isPlayScreen: whether the battle's play screen is the one shown (the button shows only there).
    BattleLogView(Game::UI::BattleLog& log, Engine::UIRoot& root, std::function<bool()> isPlayScreen);
    ~BattleLogView();
    BattleLogView(const BattleLogView&) = delete;
    BattleLogView& operator=(const BattleLogView&) = delete;

    // Once per frame after the battle stepped: visibility, the summary's time, the shown texts.
    void Update(float realDelta);
    // The log is shown in a panel beside the layout (a wide window): the button and the summary on
    // its own would only repeat it there, so they stay hidden (and an open log closes).
    void SetShownBeside(bool beside);
    bool IsShownBeside() const { return _beside; }

    void Open();
    void Close();
    bool IsOpen() const { return _isOpen; }
    bool IsSummaryShown() const { return _summaryLeft > 0.0f; }
    // Lines hidden below the shown ones (0: the newest line is shown).
    int Scroll() const { return _scroll; }

    Engine::UIButton& Button() const { return *_button; }
    Engine::UIButton& OlderButton() const { return *_older; }
    Engine::UIButton& NewerButton() const { return *_newer; }
    // What the panel shows now, top to bottom (for tests and dumps).
    std::vector<std::string> ShownLines() const;

private:
    // A header and rows of Tower | Dealt | Taken | Fell cells.
    struct Table {
        Engine::UIText* Title = nullptr;
        std::vector<std::vector<Engine::UIText*>> Cells; // [row][column], row 0 the column names
    };

    Table MakeTable(Engine::UIElement& parent, float top, float width);
    void Fill(Table& table, const Game::UI::WaveSummary& summary) const;
    void RefreshPanel();
    void ApplyVisibility();

    Game::UI::BattleLog& _log;
    Engine::UIRoot& _root;
    std::function<bool()> _isPlayScreen;
    Engine::UIElement::Handle _rootHandle;
    Engine::UIElement* _layer;
    Engine::UIButton* _button;
    Engine::UIButton* _blocker;
    Engine::UIButton* _panel;
    Engine::UIButton* _older;
    Engine::UIButton* _newer;
    Engine::UIImage* _popup;
    Table _panelTable;
    Table _popupTable;
    Engine::UIText* _empty;
    std::vector<Engine::UIText*> _lineTexts;
    bool _isOpen = false;
    bool _beside = false;
    float _summaryLeft = 0.0f;
    int _scroll = 0;
    Engine::SubscriptionSet _subscriptions;
};

} // namespace App
