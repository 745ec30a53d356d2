/*
 * Runs the player's strip and the popup for a reached level. The panel's constructor builds the
 * elements and listens to currency and level events; Start then connects the profile popup and
 * draws the saved data. Nothing shown is cached: name, picture and wallet are read again from the
 * save and the cash manager at each redraw, while the experience bar changes only on a progress
 * event. TryShowLevelUpPopup is a coroutine that claims the reward, saves, and then waits until
 * the popup is gone.
 */
#include "game/ui/menu/PlayerDataPanel.h"

#include "engine/Numbers.h"
#include "engine/ui/UITweens.h"
#include "game/core/App.h"
#include "game/meta/SaveData.h"
#include "game/shop/CashManager.h"
#include "game/social/UsersConfigSO.h"
#include "game/ui/menu/MenuStyle.h"
#include "game/ui/menu/PlayerProfilePopup.h"
#include "game/ui/menu/PopupManager.h"

#include <cmath>

namespace Game::UI {

LevelUpPopup::LevelUpPopup() : PopupWindow("LevelUpPopup", {900.0f, 980.0f}) {
    Engine::UIImage& w = Window();
    MenuStyle::Label(w, "Title", "Level up!", 0.0f, 380.0f, 820.0f, 120.0f, 84.0f).Colour =
        Engine::Color{1.0f, 0.85f, 0.35f, 1.0f};
    _level = &MenuStyle::Label(w, "Level", "", 0.0f, 220.0f, 820.0f, 130.0f, 96.0f);
    MenuStyle::Label(w, "RewardLabel", "Your reward", 0.0f, 70.0f, 820.0f, 70.0f, 46.0f).Colour.A = 0.75f;
    _rewardIcon = &MenuStyle::Place(w.Add<Engine::UIImage>("RewardIcon"), -120.0f, -70.0f, 130.0f, 130.0f);
    _rewardIcon->RaycastTarget = false;
    _reward = &MenuStyle::Label(w, "Reward", "0", 90.0f, -70.0f, 300.0f, 130.0f, 88.0f);
    _reward->Align = Engine::TextAlign::Left;
    _rewardName = &MenuStyle::Label(w, "RewardName", "", 0.0f, -175.0f, 820.0f, 70.0f, 50.0f);
    _continue = &MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Accepted, "ContinueButton"),
                                                    0.0f, -340.0f, 480.0f, 150.0f),
                                   "Continue", MenuStyle::AcceptColour, 64.0f);
    // Hidden until the count has finished. Setup hides it again, because the same popup serves
    // later levels.
    _continue->SetActive(false);
}

// Runs everything as one sequence bound to _count: the amount counts up, a callback brings in the
// button, and the button grows to full size.
void LevelUpPopup::Setup(int level, const LevelReward& reward) {
    // Stops a sequence left from an earlier call, whose callback could otherwise show the button
    // in the middle of the new count.
    _count.End();
    _level->SetText("Level " + std::to_string(level));
    _rewardIcon->Sprite = Core::CurrencyIconName(reward.CashReward.Type);
    _reward->SetText("0");
    _rewardName->SetText(Core::CurrencyDisplayName(reward.CashReward.Type));
    _continue->SetActive(false);
    auto& tweens = Context().Tweens;
    const float value = reward.CashReward.Value;
    Engine::Sequence s = tweens.CreateSequence(_count, Engine::Clock::Real);
    // The fraction is cut off, so 12.7 on the way up reads 12 and the full amount doesn't appear
    // before it is reached.
    s.Append(tweens.FromTo(
        _count, 0.0f, value,
        [this](float v) { _reward->SetText(std::to_string(static_cast<long long>(std::trunc(v)))); },
        CountUpDuration, Engine::Clock::Real));
    // Activated and shrunk to zero in the same step, so the button isn't seen at full size before
    // it grows.
    s.AppendCallback([this] {
        _continue->SetActive(true);
        _continue->LocalScale = {0.0f, 0.0f};
    });
    s.Append(Engine::UITweens::Scale(Context().Tweens, *_continue, 1.0f, ContinueBtnShowDuration,
                                     Engine::Clock::Real, &_count)
                 .SetEase(Engine::Ease::OutBack));
}

PlayerDataPanel::PlayerDataPanel(Engine::UIElement& parent, Core::App& app, PopupManager& popups,
                                 const Social::UsersConfigSO& users, PlayerXpManager* xp)
    : _app(app), _popups(popups), _users(users), _xp(xp) {
    _root = &parent.Add<Engine::UIButton>("PlayerDataPanel");
    _root->SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    _root->Pivot = {0.5f, 1.0f};
    _root->SizeDelta = {0.0f, Height};
    _root->Tint = Engine::Color{0.10f, 0.11f, 0.18f, 1.0f};

    // Anchor and pivot both sit at the left middle, so x is the gap from the strip's left edge to
    // the element's left edge. The picture at 30 with width 170 ends at 200, and the texts start
    // at 230.
    const auto left = [this](auto& e, float x, float y, float w, float h) -> decltype(auto) {
        e.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        e.Pivot = {0.0f, 0.5f};
        e.AnchoredPosition = {x, y};
        e.SizeDelta = {w, h};
        // The return type keeps the reference and the element's own type; the callers store its
        // address, so a copy would not do.
        return (e);
    };
    _avatar = &left(_root->Add<Engine::UIImage>("Avatar"), 30.0f, 0.0f, 170.0f, 170.0f);
    // Lets a tap on the picture reach the strip, whose click opens the profile.
    _avatar->RaycastTarget = false;
    _nickname = &left(_root->Add<Engine::UIText>("Nickname"), 230.0f, 50.0f, 560.0f, 80.0f);
    _nickname->FontSize = 58.0f;
    _nickname->Align = Engine::TextAlign::Left;
    // The player types this text, so markup characters in it are shown as typed and not read as
    // formatting.
    _nickname->RichText = false;
    _level = &left(_root->Add<Engine::UIText>("Level"), 230.0f, -22.0f, 210.0f, 56.0f);
    _level->FontSize = 42.0f;
    _level->Align = Engine::TextAlign::Left;
    _level->Colour = Engine::Color{1.0f, 0.85f, 0.35f, 1.0f};
    auto& bar = left(_root->Add<Engine::UIImage>("ExperienceBar"), 230.0f, -78.0f, 560.0f, 44.0f);
    bar.Tint = Engine::Color{0.05f, 0.05f, 0.08f, 1.0f};
    bar.RaycastTarget = false;
    _fill = &bar.Add<Engine::UIImage>("Fill");
    _fill->Stretch();
    _fill->Fill = Engine::FillMethod::Horizontal;
    _fill->Tint = Engine::Color{0.35f, 0.65f, 1.0f, 1.0f};
    _fill->RaycastTarget = false;
    _fill->SetFillAmount(0.0f);
    _xpText = &bar.Add<Engine::UIText>("ExperienceText");
    _xpText->Stretch();
    _xpText->FontSize = 34.0f;

    // The wallet shares the level's line: coins, then gems, each behind its picture.
    const auto wallet = [&](const char* name, Core::Currencies currency, float x, float width) {
        // The amount starts 60 after the icon, which is 52 wide, leaving 8 between them. Coins
        // have their icon at 450 and text from 510 to 660, just short of the gems' icon at 670.
        auto& icon = left(_root->Add<Engine::UIImage>(std::string(name) + "Icon"), x, -22.0f, 52.0f, 52.0f);
        icon.Sprite = Core::CurrencyIconName(currency);
        icon.RaycastTarget = false;
        auto& text = left(_root->Add<Engine::UIText>(name), x + 60.0f, -22.0f, width, 56.0f);
        text.FontSize = 40.0f;
        text.Align = Engine::TextAlign::Left;
        return &text;
    };
    _coins = wallet("Coins", Core::Currencies::SoftCurrency, 450.0f, 150.0f);
    _gems = wallet("Gems", Core::Currencies::HardCurrency, 670.0f, 130.0f);
    // The amounts the event carries are ignored, since UpdateWallet reads the totals itself. Other
    // currencies aren't shown here and cause no redraw.
    _wires.Add(_app.Cash().OnCurrencyUpdated.Subscribe([this](float, float, Core::Currencies currency) {
        if (currency == Core::Currencies::SoftCurrency || currency == Core::Currencies::HardCurrency)
            UpdateWallet();
    }));

    _settings = &_root->Add<Engine::UIButton>("SettingsButton");
    _settings->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    _settings->AnchoredPosition = {-120.0f, 0.0f};
    _settings->SizeDelta = {170.0f, 170.0f};
    _settings->Tint = Engine::Color{0.22f, 0.25f, 0.38f, 1.0f};
    auto& gear = _settings->Add<Engine::UIText>("Label", "Settings");
    gear.Stretch();
    gear.FontSize = 34.0f;

    if (_xp) {
        _wires.Add(_xp->OnLevelProgress.Subscribe(
            [this](int current, int needed, bool fast) { UpdateExperienceFiller(current, needed, fast); }));
        _wires.Add(_xp->OnLevelUp.Subscribe(
            [this](int level, const std::optional<LevelReward>& reward) { UpdateLevel(level, reward); }));
    } else {
        // Only hidden, not removed: the elements still exist, so the accessors for the level, fill
        // and experience text stay valid without a level table.
        _level->SetActive(false);
        bar.SetActive(false);
    }
}

// The popup must be registered with the manager before this call; without it the strip still draws
// but a tap opens nothing. Call it once, as a second call would subscribe the same handlers again.
void PlayerDataPanel::Start() {
    if (auto* profile = _popups.GetPopup<PlayerProfilePopup>()) {
        _wires.Add(_root->OnClick.Subscribe([profile] { profile->Show(); }));
        _wires.Add(profile->OnChanged.Subscribe([this] { Setup(); }));
    }
    Setup();
}

std::string PlayerDataPanel::FormatLevel(int level) const {
    std::string text = LevelFormat;
    // Replaces the first placeholder, three characters long: level 7 turns "Level {0}" into "Level
    // 7". A format without one is returned unchanged.
    if (const auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, std::to_string(level));
    return text;
}

void PlayerDataPanel::Setup() {
    const SaveData& save = _app.Save().Data();
    // The save may hold no player data yet, or data without a nickname. The strip then shows
    // avatar 0 and an empty name.
    const PlayerData* player = save.PlayerData.get();
    _avatar->Sprite = _users.GetAvatarSprite(player ? player->AvatarIndex : 0);
    _nickname->SetText(player && player->Nickname ? *player->Nickname : std::string());
    if (_xp)
        _level->SetText(FormatLevel(_xp->Level()));
    UpdateWallet();
}

void PlayerDataPanel::UpdateWallet() {
    const auto amount = [this](Core::Currencies c) {
        // Cut, not rounded, before formatting: 99.9 coins are passed on as 99, so the strip
        // doesn't suggest a coin the player can't spend.
        return Engine::FormatShort(static_cast<std::int64_t>(std::trunc(_app.Cash().GetAmount(c))));
    };
    _coins->SetText(amount(Core::Currencies::SoftCurrency));
    _gems->SetText(amount(Core::Currencies::HardCurrency));
}

// The bar jumps to its new value in either case, as the speed flag isn't used. With 30 of 100 the
// text reads "30/100".
void PlayerDataPanel::UpdateExperienceFiller(int current, int needed, bool /*fast*/) {
    _fill->SetFillAmount(LevelBarFill(current, needed));
    // The last level has no span: its bar is full and says so.
    _xpText->SetText(needed > 0 ? std::to_string(current) + "/" + std::to_string(needed) : "Max level");
}

// The reward is left out here because TryShowLevelUpPopup claims and shows it.
void PlayerDataPanel::UpdateLevel(int level, const std::optional<LevelReward>&) {
    _level->SetText(FormatLevel(level));
}

Engine::Task PlayerDataPanel::TryShowLevelUpPopup() {
    if (!_xp)
        co_return;
    SaveData& save = _app.Save().Data();
    // Remembered so that the file is written whenever the claim moves the marker, even if it
    // returns no reward to show.
    const int rewardedBefore = save.LastRewardedLevel;
    const std::optional<LevelUpRewardShown> shown = ClaimLevelReward(save, *_xp, _app.Cash());
    if (save.LastRewardedLevel != rewardedBefore)
        _app.Save().SaveData();
    if (!shown)
        co_return;
    // The reward is already paid and saved at this point, so a missing popup costs only the
    // display.
    LevelUpPopup* popup = _popups.GetPopup<LevelUpPopup>();
    if (!popup)
        co_return;
    // There is no wait between the two calls, so the popup doesn't stay for a frame with an
    // earlier level's texts.
    popup->Show();
    popup->Setup(shown->Level, shown->Reward);
    // Checks once a frame, so whoever awaits this task goes on only after the popup has closed.
    // The popup must stay alive for the whole wait.
    while (popup->IsActive())
        co_await Engine::NextFrame();
}

} // namespace Game::UI
