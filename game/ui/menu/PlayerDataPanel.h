#pragma once
// PlayerDataPanel: the player's strip at the top of the main menu: avatar, nickname, level and the
// experience bar of the level (full at the last level, which has no span), the coins and gems the
// player owns (so a price in the collection can be weighed against them), with the settings gear.
// A tap on it opens the profile popup; a change there redraws it. It also runs the menu's level
// reward step: a level above the rewarded one is marked rewarded, its reward paid and the save file
// written at once (so neither a reload nor a crash pays it twice), then the level-up popup shows the
// level and the paid reward until the player closes it.
//
// LevelUpPopup: the level reached, its reward counting up, then the Continue button sliding in.
#include "engine/Scheduler.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/meta/PlayerXpManager.h"
#include "game/ui/menu/PopupWindow.h"

#include <optional>
#include <string>

namespace Game {
namespace Core {
class App;
}
namespace Social {
struct UsersConfigSO;
}
} // namespace Game

namespace Game::UI {

class PopupManager;

class LevelUpPopup : public PopupWindow {
public:
    float CountUpDuration = 1.0f;
    float ContinueBtnShowDuration = 0.35f;

    LevelUpPopup();

    // Shows the level and counts the (already paid) reward up; the Continue button comes after.
    void Setup(int level, const LevelReward& reward);

    Engine::UIText& LevelText() const { return *_level; }
    Engine::UIText& RewardText() const { return *_reward; }
    Engine::UIText& RewardNameText() const { return *_rewardName; }
    Engine::UIButton& ContinueButton() const { return *_continue; }
    bool IsContinueShown() const { return _continue->IsActiveSelf(); }

private:
    Engine::UIText* _level;
    Engine::UIImage* _rewardIcon;
    Engine::UIText* _reward;
    Engine::UIText* _rewardName; // what the amount is: "Coins"
    Engine::UIButton* _continue;
    Engine::Lifetime _count;
};

class PlayerDataPanel {
public:
    static constexpr float Height = 230.0f;
    std::string LevelFormat = "Level {0}";

    // `xp` may be null (no level table): no level, bar or rewards then.
    PlayerDataPanel(Engine::UIElement& parent, Core::App& app, PopupManager& popups,
                    const Social::UsersConfigSO& users, PlayerXpManager* xp);

    // Fetches the profile popup, opens it on a tap and redraws after its changes; draws once.
    void Start();
    void Setup();
    void UpdateExperienceFiller(int current, int needed, bool fast);
    void UpdateLevel(int level, const std::optional<LevelReward>& reward);
    // The level reward step of the menu's popup sequence; ends when the popup has gone (or at once).
    Engine::Task TryShowLevelUpPopup();

    Engine::UIButton& Element() const { return *_root; }
    Engine::UIButton& SettingsButton() const { return *_settings; }
    Engine::UIImage& Avatar() const { return *_avatar; }
    Engine::UIText& Nickname() const { return *_nickname; }
    Engine::UIText& Level() const { return *_level; }
    Engine::UIImage& ExperienceFill() const { return *_fill; }
    Engine::UIText& ExperienceText() const { return *_xpText; }
    Engine::UIText& CoinsText() const { return *_coins; }
    Engine::UIText& GemsText() const { return *_gems; }

private:
    std::string FormatLevel(int level) const;
    void UpdateWallet();

    Core::App& _app;
    PopupManager& _popups;
    const Social::UsersConfigSO& _users;
    PlayerXpManager* _xp;
    Engine::UIButton* _root;
    Engine::UIImage* _avatar;
    Engine::UIText* _nickname;
    Engine::UIText* _level;
    Engine::UIImage* _fill;
    Engine::UIText* _xpText;
    Engine::UIText* _coins;
    Engine::UIText* _gems;
    Engine::UIButton* _settings;
    Engine::SubscriptionSet _wires;
};

} // namespace Game::UI
