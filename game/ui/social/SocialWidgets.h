#pragma once
// The pieces the rating screen, the league popups and the opponent search share: a board row
// (place, avatar, nickname, score, zone arrow, reward) and a user's plate (avatar, nickname, level,
// score). They are plain interface trees; the screens fill them.
#include "engine/ui/UIButton.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIText.h"
#include "game/meta/SaveData.h"
#include "game/shop/Currencies.h"

#include <optional>
#include <string>

namespace Game::Social {
struct UsersConfigSO;
}
namespace Game::Core {
struct CurrenciesSettingsSO;
}

namespace Game::UI {

namespace SocialLook {
inline constexpr float RowHeight = 92.0f;
inline constexpr float RowSpacing = 8.0f;
inline constexpr float RowWidth = 1000.0f;
// The picture beside a global score (enemies defeated by the player's towers).
inline constexpr const char* EnemiesDefeatedIcon = "icon_attack";
inline const Engine::Color RowColour{0.17f, 0.2f, 0.3f, 1.0f};
inline const Engine::Color PlayerRowColour{0.95f, 0.7f, 0.2f, 1.0f};
inline const Engine::Color PromotionColour{0.25f, 0.75f, 0.35f, 1.0f};
inline const Engine::Color DowngradeColour{0.85f, 0.3f, 0.3f, 1.0f};
inline const Engine::Color PanelColour{0.1f, 0.12f, 0.2f, 0.97f};
inline const Engine::Color Dark{0.08f, 0.08f, 0.12f, 1.0f};
} // namespace SocialLook

enum class RowArrow { None, Up, Down };

// Places above 99 read "100+" on the global board.
std::string PlaceText(int place, bool capAt100);
// "st", "nd", "rd" or "th" for a place.
std::string PlaceSuffix(int place);
// The currency's icon from the currency settings, or the built-in picture name.
std::string CurrencyIcon(const Core::CurrenciesSettingsSO* currencies, Core::Currencies type);

// One board row; BoardPositionNumber and Score are what it shows.
struct LeaderboardUserInfo {
    Engine::UIImage* Root = nullptr;
    Engine::UIText* Place = nullptr;
    Engine::UIImage* Avatar = nullptr;
    Engine::UIText* Nickname = nullptr;
    Engine::UIText* ScoreText = nullptr;
    Engine::UIImage* ScoreIcon = nullptr; // what the score counts: trophies, or enemies on the global board
    Engine::UIText* Arrow = nullptr;
    Engine::UIImage* RewardIcon = nullptr;
    Engine::UIText* RewardValue = nullptr;
    int BoardPositionNumber = 0;
    int Score = 0;
    bool IsPlayer = false;

    void Setup(const UserData& user, int place, int score, bool isPlayer, const Social::UsersConfigSO& users,
               bool capPlaceAt100 = false);
    void SetPlace(int place, bool capPlaceAt100 = false);
    void SetScore(int score);
    void SetArrow(RowArrow arrow);
    void SetReward(const std::optional<Core::Cost>& reward, const Core::CurrenciesSettingsSO* currencies);
};

// A row as a child of `parent`, its top-left at `top` below the parent's top edge.
LeaderboardUserInfo MakeRow(Engine::UIElement& parent, const std::string& name, float top);

// A user's plate for the opponent search.
struct UserPlateUI {
    Engine::UIImage* Root = nullptr;
    Engine::UIImage* Avatar = nullptr;
    Engine::UIText* Nickname = nullptr;
    Engine::UIText* Level = nullptr;
    Engine::UIImage* ScoreIcon = nullptr;
    Engine::UIText* ScoreText = nullptr;
    std::string ShownNickname;

    void Setup(const UserData& user, Engine::Color colour, int level, const Social::UsersConfigSO& users);
    void HideScore();
    void SetScoreScale(float scale);
};

UserPlateUI MakePlate(Engine::UIElement& parent, const std::string& name, float centreY);

} // namespace Game::UI
