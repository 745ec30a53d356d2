/*
 * Builds and fills two reusable pieces of interface, a board row and a user's plate. MakeRow and
 * MakePlate add the elements under a parent and return a struct of plain pointers into that tree,
 * so a returned row or plate can be used only while those elements exist. The Setup and Set
 * methods then write through the pointers and can be called again to reuse the same elements. The
 * text helpers above them turn places and currencies into what the rows show.
 */
#include "game/ui/social/SocialWidgets.h"

#include "engine/Numbers.h"
#include "game/config/CurrenciesSettingsSO.h"
#include "game/social/UsersConfigSO.h"

#include <cmath>

namespace Game::UI {

using namespace SocialLook;

std::string PlaceText(int place, bool capAt100) {
    // Place 99 still reads "99" and 100 is the first to read "100+".
    if (capAt100 && place > 99)
        return "100+";
    return std::to_string(place);
}

std::string PlaceSuffix(int place) {
    // 11, 12 and 13 break the last-digit rule in every hundred: 112 leaves 12 and gives "th",
    // while 121 leaves 21, ends in 1 and gives "st".
    const int tens = place % 100;
    if (tens >= 11 && tens <= 13)
        return "th";
    switch (place % 10) {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::string CurrencyIcon(const Core::CurrenciesSettingsSO* currencies, Core::Currencies type) {
    if (currencies) {
        // Null settings and an empty icon name both fall through to the built-in name.
        const std::string& icon = currencies->GetCurrencyIconByType(type);
        if (!icon.empty())
            return icon;
    }
    return Core::CurrencyIconName(type);
}

namespace {

// Anchor and pivot sit at the middle of the left edge, so `x` is the text's left edge within the
// row and `width` runs right from it.
Engine::UIText& Text(Engine::UIElement& parent, const char* name, float x, float width, float size,
                     Engine::TextAlign align) {
    auto& t = parent.Add<Engine::UIText>(name);
    t.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    t.Pivot = {0.0f, 0.5f};
    t.AnchoredPosition = {x, 0.0f};
    t.SizeDelta = {width, RowHeight};
    t.FontSize = size;
    t.Align = align;
    // Nicknames go through here, so markup characters in them have to show as plain text.
    t.RichText = false;
    return t;
}

// A square picture of the row, its left edge at `x`, centred on the row's height.
Engine::UIImage& Icon(Engine::UIElement& parent, const char* name, float x, float size) {
    auto& image = parent.Add<Engine::UIImage>(name);
    image.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    image.Pivot = {0.0f, 0.5f};
    image.AnchoredPosition = {x, 0.0f};
    image.SizeDelta = {size, size};
    image.RaycastTarget = false;
    return image;
}

} // namespace

// The columns are fixed offsets in a row 1000 wide; the last one, the reward value, ends at 888 +
// 106 = 994. Moving or widening a column means checking its neighbours by hand.
LeaderboardUserInfo MakeRow(Engine::UIElement& parent, const std::string& name, float top) {
    LeaderboardUserInfo row;
    auto& root = parent.Add<Engine::UIImage>(name);
    root.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    root.Pivot = {0.5f, 1.0f};
    // Y grows upwards, so a distance below the parent's top edge is negative.
    root.AnchoredPosition = {0.0f, -top};
    root.SizeDelta = {RowWidth, RowHeight};
    root.Tint = RowColour;
    root.RaycastTarget = false;
    row.Root = &root;
    row.Place = &Text(root, "Place", 10.0f, 100.0f, 44.0f, Engine::TextAlign::Center);
    row.Avatar = &Icon(root, "Avatar", 120.0f, 76.0f);
    row.Nickname = &Text(root, "Nickname", 212.0f, 380.0f, 40.0f, Engine::TextAlign::Left);
    row.ScoreText = &Text(root, "Score", 560.0f, 160.0f, 40.0f, Engine::TextAlign::Right);
    row.ScoreIcon = &Icon(root, "ScoreIcon", 728.0f, 44.0f);
    // Setup never touches this icon, so a board that counts something other than trophies has to
    // replace it after MakeRow.
    row.ScoreIcon->Sprite = Core::CurrencyIconName(Core::Currencies::Trophy);
    row.Arrow = &Text(root, "Arrow", 776.0f, 48.0f, 44.0f, Engine::TextAlign::Center);
    row.RewardIcon = &Icon(root, "RewardIcon", 828.0f, 56.0f);
    row.RewardValue = &Text(root, "RewardValue", 888.0f, 106.0f, 36.0f, Engine::TextAlign::Left);
    // A new row starts with no arrow and no reward. Setup leaves both alone, so a reused row keeps
    // its old ones until these two are called again.
    row.SetArrow(RowArrow::None);
    row.SetReward(std::nullopt, nullptr);
    return row;
}

void LeaderboardUserInfo::Setup(const UserData& user, int place, int score, bool isPlayer,
                                const Social::UsersConfigSO& users, bool capPlaceAt100) {
    IsPlayer = isPlayer;
    Root->Tint = isPlayer ? PlayerRowColour : RowColour;
    // Both cases set the colours, so a row that showed the player before loses the highlight when
    // reused. The arrow is left out because SetArrow colours it.
    const Engine::Color text = isPlayer ? Dark : Engine::Color::White();
    for (Engine::UIText* t : {Place, Nickname, ScoreText, RewardValue})
        t->Colour = text;
    Avatar->Sprite = users.GetAvatarSprite(user.AvatarIndex);
    Nickname->SetText(user.Nickname.value_or(""));
    SetPlace(place, capPlaceAt100);
    SetScore(score);
}

void LeaderboardUserInfo::SetPlace(int place, bool capPlaceAt100) {
    // The number stays exact even when the text is capped to "100+".
    BoardPositionNumber = place;
    Place->SetText(PlaceText(place, capPlaceAt100));
}

void LeaderboardUserInfo::SetScore(int score) {
    // The exact score is kept here, as the text may be shortened.
    Score = score;
    ScoreText->SetText(Engine::FormatShort(score));
}

void LeaderboardUserInfo::SetArrow(RowArrow arrow) {
    Arrow->SetActive(arrow != RowArrow::None);
    // None also lands on the down glyph and colour, which stay unseen because the element is
    // inactive.
    Arrow->SetText(arrow == RowArrow::Up ? "\xe2\x96\xb2" : "\xe2\x96\xbc"); // ▲ ▼
    Arrow->Colour = arrow == RowArrow::Up ? PromotionColour : DowngradeColour;
}

void LeaderboardUserInfo::SetReward(const std::optional<Core::Cost>& reward,
                                    const Core::CurrenciesSettingsSO* currencies) {
    RewardIcon->SetActive(reward.has_value());
    RewardValue->SetActive(reward.has_value());
    // The sprite and text of an earlier reward stay in the hidden elements; the next real reward
    // overwrites them.
    if (!reward)
        return;
    RewardIcon->Sprite = CurrencyIcon(currencies, reward->Type);
    // The fraction is dropped, not rounded: 12.9 shows "12".
    RewardValue->SetText(std::to_string(static_cast<long long>(std::trunc(reward->Value))));
}

// The plate is 900 wide: the avatar spans 50 to 350 and the text column 390 to 870, both measured
// from the left edge.
UserPlateUI MakePlate(Engine::UIElement& parent, const std::string& name, float centreY) {
    UserPlateUI plate;
    auto& root = parent.Add<Engine::UIImage>(name);
    root.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    root.AnchoredPosition = {0.0f, centreY};
    root.SizeDelta = {900.0f, 420.0f};
    root.RaycastTarget = false;
    plate.Root = &root;
    auto& avatar = root.Add<Engine::UIImage>("Avatar");
    avatar.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    avatar.Pivot = {0.0f, 0.5f};
    avatar.AnchoredPosition = {50.0f, 0.0f};
    avatar.SizeDelta = {300.0f, 300.0f};
    avatar.RaycastTarget = false;
    plate.Avatar = &avatar;
    const auto text = [&root](const char* n, float y, float size) -> Engine::UIText& {
        auto& t = root.Add<Engine::UIText>(n);
        t.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
        t.Pivot = {0.0f, 0.5f};
        t.AnchoredPosition = {390.0f, y};
        t.SizeDelta = {480.0f, 90.0f};
        t.FontSize = size;
        t.Align = Engine::TextAlign::Left;
        t.RichText = false;
        return t;
    };
    plate.Nickname = &text("Nickname", 100.0f, 54.0f);
    plate.Level = &text("Level", 0.0f, 44.0f);
    auto& icon = root.Add<Engine::UIImage>("ScoreIcon");
    icon.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    icon.Pivot = {0.0f, 0.5f};
    icon.AnchoredPosition = {390.0f, -100.0f};
    icon.SizeDelta = {70.0f, 70.0f};
    // The plate's score is the global one: enemies defeated, not league trophies.
    icon.Sprite = EnemiesDefeatedIcon;
    icon.RaycastTarget = false;
    plate.ScoreIcon = &icon;
    plate.ScoreText = &text("Score", -100.0f, 52.0f);
    // Makes room for the icon, which ends at 390 + 70 = 460. The narrower width keeps the right
    // edge at 480 + 390 = 870, in line with the other texts.
    plate.ScoreText->AnchoredPosition.X = 480.0f;
    plate.ScoreText->SizeDelta.X = 390.0f;
    return plate;
}

// Leaves the score's scale and visibility alone, so a plate hidden by HideScore can be filled
// again and stays without its score.
void UserPlateUI::Setup(const UserData& user, Engine::Color colour, int level,
                        const Social::UsersConfigSO& users) {
    Root->Tint = colour;
    Avatar->Sprite = users.GetAvatarSprite(user.AvatarIndex);
    ShownNickname = user.Nickname.value_or("");
    Nickname->SetText(ShownNickname);
    Level->SetText("Level " + std::to_string(level));
    ScoreText->SetText(Engine::FormatShort(user.LeaderboardValue) + " defeated");
}

void UserPlateUI::HideScore() {
    SetScoreScale(0.0f);
}

void UserPlateUI::SetScoreScale(float scale) {
    ScoreText->LocalScale = {scale, scale};
    ScoreIcon->LocalScale = {scale, scale};
    // A text shrunk to nothing would still draw at the smallest font size.
    const bool shown = scale > 0.05f;
    // Both directions pass here: HideScore's 0 switches the pair off, and the first scale above
    // 0.05 brings it back.
    ScoreText->SetActive(shown);
    ScoreIcon->SetActive(shown);
}

} // namespace Game::UI
