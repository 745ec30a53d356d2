/*
 * Copies a user's avatar and nickname into the panel and fills the level into its format; without
 * a saved record the panel keeps its previous contents.
 */
#include "game/ui/shop/InfoPanel.h"

#include "game/meta/SaveData.h"

namespace Game::UI {

void InfoPanel::SetupPanel(const UserData& userData, bool isLeftHand, int playerLevel) {
    _isLeftHand = isLeftHand;
    _avatarIndex = userData.AvatarIndex;
    _nickname = userData.Nickname.value_or("");
    _levelText = _levelFormat;
    const std::string value = std::to_string(playerLevel);
    // The search resumes after the inserted digits, and every placeholder is filled: level 12
    // turns "Lvl {0}" into "Lvl 12".
    for (std::size_t at = _levelText.find("{0}"); at != std::string::npos;
         at = _levelText.find("{0}", at + value.size()))
        _levelText.replace(at, 3, value);
}

void InfoPanel::StartAsPlayerPanel(const SaveData& save, int playerLevel) {
    if (save.PlayerData)
        SetupPanel(*save.PlayerData, true, playerLevel);
}

void InfoPanel::StartAsBotPanel(const SaveData& save, int playerLevel) {
    if (save.BotUser)
        SetupPanel(*save.BotUser, false, playerLevel);
}

} // namespace Game::UI
