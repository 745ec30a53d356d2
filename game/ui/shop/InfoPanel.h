#pragma once
// InfoPanel: a user panel of the battle screen (avatar, nickname, level). PlayerInfoPanel shows the
// saved player on the left, BotInfoPanel the opponent the search found on the right; both show the
// player's own level. Owned by the battle screen; a plain model of the texts it shows.
#include <string>

namespace Game {
struct SaveData;
struct UserData;
} // namespace Game

namespace Game::UI {

class InfoPanel {
public:
    // levelFormat holds "{0}" where the level goes.
    explicit InfoPanel(std::string levelFormat = "Lvl {0}") : _levelFormat(std::move(levelFormat)) {}

    void SetupPanel(const UserData& userData, bool isLeftHand, int playerLevel);
    // The two variants' start: the player's record on the left, or the opponent's on the right.
    void StartAsPlayerPanel(const SaveData& save, int playerLevel);
    void StartAsBotPanel(const SaveData& save, int playerLevel);

    int AvatarIndex() const { return _avatarIndex; }
    const std::string& Nickname() const { return _nickname; }
    const std::string& LevelText() const { return _levelText; }
    bool IsLeftHand() const { return _isLeftHand; }

private:
    std::string _levelFormat;
    int _avatarIndex = 0;
    std::string _nickname;
    std::string _levelText;
    bool _isLeftHand = true;
};

} // namespace Game::UI
