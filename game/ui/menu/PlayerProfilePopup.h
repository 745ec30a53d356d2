#pragma once
// PlayerProfilePopup: the player's nickname and avatar. The name field and the avatar icons edit
// temporary values; Save stores them in the profile, writes the save file and tells the panel, Cancel
// drops them. A nickname is trimmed and kept to NicknameMaxLength characters; an empty one is refused
// (Save is disabled and the popup says why), so no empty name ever reaches the saved profile, which the
// start-up set-up would otherwise replace with a new player.
#include "engine/Event.h"
#include "engine/ui/UIImage.h"
#include "game/social/UsersConfigSO.h"
#include "game/ui/menu/PopupWindow.h"
#include "game/ui/menu/TextField.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Game::UI {

inline constexpr std::size_t NicknameMaxLength = 16;

// The name as it may be stored: blanks and control characters trimmed from both ends, cut to
// NicknameMaxLength characters (and trimmed again); nothing when no character is left.
std::optional<std::string> MendNickname(const std::string& typed);

class PlayerProfilePopup : public PopupWindow {
public:
    static constexpr const char* EmptyNameMessage = "Enter a name of at least one letter";
    static constexpr int IconsPerRow = 4;
    static constexpr int VisibleRows = 2;

    PlayerProfilePopup(const Social::UsersConfigSO& usersConfig,
                       Engine::Event<const std::string&>& textInput);

    // The profile was changed by Save.
    Engine::Event<> OnChanged;

    void EnableCanvas(bool active, float fadeDuration) override;

    TextField& NameField() { return *_nameField; }
    Engine::UIText& Message() const { return *_message; }
    const std::vector<Engine::UIButton*>& Icons() const { return _icons; }
    Engine::UIImage& SelectionMark() const { return *_selectionMark; }
    const std::string& TempNickname() const { return _tempNickname; }
    int TempAvatarIndex() const { return _tempAvatarIndex; }
    // The first row of icons shown.
    int FirstVisibleRow() const { return _firstRow; }
    void SelectAvatar(int index);

protected:
    void OnPlayerAcceptClicked() override;

private:
    void Refresh();
    void ScrollTo(int index);

    const Social::UsersConfigSO& _usersConfig;
    std::unique_ptr<TextField> _nameField;
    Engine::UIText* _message;
    Engine::UIElement* _iconContainer;
    std::vector<Engine::UIButton*> _icons;
    Engine::UIImage* _selectionMark;
    std::string _tempNickname;
    int _tempAvatarIndex = 0;
    int _firstRow = 0;
    Engine::SubscriptionSet _wires;
};

} // namespace Game::UI
