#pragma once
// GameOverCanvas: the battle scene's results, one for a win and one for a loss. When it shows, it
// decides what the match pays (MatchRewards, once per match however often it shows) and reveals it:
// the biome's rewards and the experience with counters that run up, then each dropped card landing
// on its panel with its parts bar filling. Continue pays the reward once, writing the state at once
// (MatchRewardPayout), and loads the main menu; the application's OnMatchRewardPaid tells it once (the
// match history listens). The reveal gates nothing: Continue works at any time.
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/meta/MatchRewards.h"

#include <memory>
#include <string>
#include <vector>

namespace Game::UI {

// One dropped card: name, the tower's picture, "+N parts", a "New" mark, the parts bar against what the
// card's level asks for, and "Upgrade ready" when the parts reach it.
class CardLootPanel {
public:
    CardLootPanel(Engine::UIElement& parent, int index, Engine::Vec2 position);

    // What the bar shows before and after the drop; Required 0: the card is at its last level.
    struct Parts {
        int Before = 0;
        int After = 0;
        int Required = 0;
    };
    void Initialize(const CardDrop& drop, Parts parts, Engine::Color background);

    Engine::UIElement& Root() const { return *_root; }
    Engine::UIText& Name() const { return *_name; }
    // Its sprite is the tower's icon name.
    Engine::UIImage& Icon() const { return *_icon; }
    Engine::UIText& Amount() const { return *_amount; }
    Engine::UIText& NewBadge() const { return *_new; }
    Engine::UIText& PartsText() const { return *_partsText; }
    Engine::UIText& Arrow() const { return *_arrow; }
    Engine::UIImage& BarFill() const { return *_barFill; }
    const Parts& Shown() const { return _parts; }
    // The bar's share before and after the drop.
    float FillBefore() const;
    float FillAfter() const;

private:
    Engine::UIElement* _root;
    Engine::UIImage* _background;
    Engine::UIText* _name;
    Engine::UIImage* _icon;
    Engine::UIText* _amount;
    Engine::UIText* _new;
    Engine::UIImage* _barFill;
    Engine::UIText* _partsText;
    Engine::UIText* _arrow;
    Parts _parts;
};

// One reward line: the currency's picture, its name and the counter.
struct RewardLootPanel {
    Engine::UIElement* Root = nullptr;
    Engine::UIImage* Icon = nullptr;
    Engine::UIText* Label = nullptr;
    Engine::UIText* Counter = nullptr;
    int Value = 0; // where the counter runs to
};

class GameOverCanvas : public Core::UICanvasController {
public:
    static constexpr int RewardPanelCount = 4; // three currencies and the experience
    static constexpr int CardPanelCount = 3;

    GameOverCanvas(std::string name, bool isWinUI);

    void EnableCanvas(bool active, float fadeDuration) override;
    // Decides the reward (once per match) and fills the panels.
    void Setup();
    // The reveal on real time.
    void Show();
    // Pays (once) and loads the main menu (once).
    void OnContinueClick();

    bool IsWinUI() const { return _isWinUI; }
    Engine::UIText& Title() const { return *_title; }
    Engine::UIText& BiomeName() const { return *_biomeName; }
    Engine::UIText& WavesText() const { return *_wavesText; }
    Engine::UIText& LivesText() const { return *_livesText; }
    Engine::UIButton& ContinueButton() const { return *_continueButton; }
    const std::vector<RewardLootPanel>& RewardPanels() const { return _rewardPanels; }
    const std::vector<CardLootPanel>& Cards() const { return _cards; }
    // The match's reward once the screen has shown; null before or without a battle.
    const MatchReward* Reward() const { return _payout ? &_payout->Reward() : nullptr; }
    bool IsPaid() const { return _payout && _payout->IsPaid(); }
    // How often the celebration effect has started (win screen).
    int WinFxPlays() const { return _winFxPlays; }

    // "Waves won 7 / 9" and "Lives left 2 / 3".
    void ShowSummary(int wavesWon, int wavesCount, int livesLeft, int lives);

private:
    void ShowRewards(const MatchReward& reward);
    void ShowCards(const MatchReward& reward);

    bool _isWinUI;
    Engine::UIElement* _window;
    Engine::UIText* _title;
    Engine::UIText* _biomeName;
    Engine::UIText* _wavesText;
    Engine::UIText* _livesText;
    Engine::UIText* _cardsHeader;
    Engine::UIButton* _continueButton;
    Engine::UIElement* _winFx = nullptr;
    std::vector<RewardLootPanel> _rewardPanels;
    std::vector<CardLootPanel> _cards;
    Engine::Subscription _continueClick;
    std::unique_ptr<MatchRewardPayout> _payout;
    bool _leaving = false;
    int _winFxPlays = 0;
    Engine::Lifetime _reveal;
};

class WinState : public GameOverCanvas {
public:
    WinState() : GameOverCanvas("WinState", true) {}
};

class LoseState : public GameOverCanvas {
public:
    LoseState() : GameOverCanvas("LoseState", false) {}
};

} // namespace Game::UI
