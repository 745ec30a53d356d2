/*
 * Lets the player edit the name and picture on temporary copies. Opening loads the copies from the
 * save, typing and taps change only the popup, and accepting writes them back, saves the file and
 * raises OnChanged. Closing in another way leaves the save untouched, and the next opening loads
 * it afresh. The same name check decides both whether the Save button is enabled and whether an
 * accept goes through.
 */
#include "game/ui/menu/PlayerProfilePopup.h"

#include "game/core/App.h"
#include "game/ui/menu/MenuStyle.h"

#include <algorithm>

namespace Game::UI {

namespace {
// Takes an unsigned char because a plain char may be signed: the bytes of non-ASCII letters would
// then be negative and count as blank.
bool IsBlank(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}
std::string Trim(const std::string& s) {
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}
constexpr float IconSize = 170.0f;
constexpr float IconStep = 200.0f;
} // namespace

// Trims twice. The first keeps leading blanks from using up the length, the second removes a blank
// the cut leaves at the end. With a limit of 5, "  Anna Bell" is cut to "Anna " and ends as
// "Anna". A name of blanks alone gives no value.
std::optional<std::string> MendNickname(const std::string& typed) {
    std::string name = Trim(Utf8Prefix(Trim(typed), NicknameMaxLength));
    if (name.empty())
        return std::nullopt;
    return name;
}

PlayerProfilePopup::PlayerProfilePopup(const Social::UsersConfigSO& usersConfig,
                                       Engine::Event<const std::string&>& textInput)
    : PopupWindow("PlayerProfilePopup", {960.0f, 1240.0f}), _usersConfig(usersConfig) {
    HidePopupOnResult = true;
    Engine::UIImage& w = Window();
    MenuStyle::Label(w, "Title", "Your profile", 0.0f, 530.0f, 860.0f, 110.0f, 72.0f);
    MenuStyle::Label(w, "NameLabel", "Name", 0.0f, 420.0f, 860.0f, 70.0f, 46.0f).Colour.A = 0.75f;
    _nameField = std::make_unique<TextField>(w, "NameField", textInput);
    MenuStyle::Place(_nameField->Box(), 0.0f, 320.0f, 820.0f, 130.0f);
    _nameField->MaxLength = NicknameMaxLength;
    _nameField->Placeholder = "Tap to type your name";
    _message = &MenuStyle::Label(w, "Message", "", 0.0f, 215.0f, 860.0f, 64.0f, 40.0f);
    _message->Colour = Engine::Color{1.0f, 0.45f, 0.4f, 1.0f};
    MenuStyle::Label(w, "AvatarLabel", "Picture", 0.0f, 140.0f, 860.0f, 70.0f, 46.0f).Colour.A = 0.75f;

    _iconContainer = &MenuStyle::Place(w.Add<Engine::UIElement>("Icons"), 0.0f, -90.0f, 800.0f, 400.0f);
    _selectionMark = &_iconContainer->Add<Engine::UIImage>("SelectionMark");
    // 26 larger than an icon, so a rim of 13 shows on each side of the chosen one.
    _selectionMark->SizeDelta = {IconSize + 26.0f, IconSize + 26.0f};
    _selectionMark->Tint = Engine::Color{1.0f, 0.85f, 0.35f, 1.0f};
    _selectionMark->RaycastTarget = false;
    for (std::size_t i = 0; i < usersConfig.AvatarSprites.size(); ++i) {
        auto& icon = _iconContainer->Add<Engine::UIButton>("Avatar" + std::to_string(i));
        icon.SizeDelta = {IconSize, IconSize};
        icon.Sprite = usersConfig.AvatarSprites[i];
        // Copied into the handler by value. Icons are added in the order of the sprite list, so
        // one index serves both lists.
        const int index = static_cast<int>(i);
        _wires.Add(icon.OnClick.Subscribe([this, index] { SelectAvatar(index); }));
        _icons.push_back(&icon);
    }

    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Closed, "CancelButton"), -220.0f,
                                       -500.0f, 380.0f, 140.0f),
                      "Cancel", MenuStyle::DenyColour, 60.0f);
    MenuStyle::Button(MenuStyle::Place(AddButton(Core::PopupResults::Accepted, "SaveButton"), 220.0f, -500.0f,
                                       380.0f, 140.0f),
                      "Save", MenuStyle::AcceptColour, 60.0f);

    _wires.Add(_nameField->OnEndEdit.Subscribe([this](const std::string& t) {
        _tempNickname = t;
        Refresh();
    }));
    _wires.Add(_nameField->OnValueChanged.Subscribe([this](const std::string&) { Refresh(); }));
    ScrollTo(0);
}

void PlayerProfilePopup::EnableCanvas(bool active, float fadeDuration) {
    if (active) {
        const SaveData& save = Context().Save().Data();
        const PlayerData* player = save.PlayerData.get();
        // A save without player data, or without a nickname, opens with an empty field, and
        // Refresh below then disables Save.
        _tempNickname = player && player->Nickname ? *player->Nickname : std::string();
        _tempAvatarIndex = player ? player->AvatarIndex : 0;
        _nameField->SetValue(_tempNickname);
        // The icon whose picture is the player's avatar (an index past the list shows the first).
        const std::string sprite = _usersConfig.GetAvatarSprite(_tempAvatarIndex);
        // Stays 0 when no picture matches. The saved index itself isn't corrected, so saving
        // without choosing a picture writes it back as it was.
        int shown = 0;
        for (std::size_t i = 0; i < _usersConfig.AvatarSprites.size(); ++i)
            if (_usersConfig.AvatarSprites[i] == sprite) {
                shown = static_cast<int>(i);
                break;
            }
        // Must come before the mark is moved, since it sets the icon positions the mark copies.
        ScrollTo(shown);
        if (!_icons.empty())
            _selectionMark->AnchoredPosition = _icons[static_cast<std::size_t>(shown)]->AnchoredPosition;
        Refresh();
    } else {
        _nameField->EndEdit();
    }
    // Called last, so the popup's contents are already up to date when the base class starts to
    // show it.
    PopupWindow::EnableCanvas(active, fadeDuration);
}

void PlayerProfilePopup::SelectAvatar(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= _icons.size())
        return;
    _tempAvatarIndex = index;
    _selectionMark->AnchoredPosition = _icons[static_cast<std::size_t>(index)]->AnchoredPosition;
}

// With 4 icons a row and 2 visible rows, 10 icons make (10 + 3) / 4 = 3 rows. Index 9 is in row 2,
// so the first visible row is 2 - 1 = 1 and rows 1 and 2 are shown.
void PlayerProfilePopup::ScrollTo(int index) {
    const int count = static_cast<int>(_icons.size());
    const int rows = (count + IconsPerRow - 1) / IconsPerRow;
    const int row = index / IconsPerRow;
    // The inner max keeps the upper bound from going below 0 when there are fewer rows than fit;
    // std::clamp needs its bounds in order.
    _firstRow = std::clamp(row - VisibleRows / 2, 0, std::max(0, rows - VisibleRows));
    for (int i = 0; i < count; ++i) {
        const int r = i / IconsPerRow, c = i % IconsPerRow;
        Engine::UIButton& icon = *_icons[static_cast<std::size_t>(i)];
        // Centres the grid on the container. With 4 columns they sit at -300, -100, 100 and 300,
        // and 2 visible rows sit at 100 and -100.
        icon.AnchoredPosition = {
            (static_cast<float>(c) - (IconsPerRow - 1) * 0.5f) * IconStep,
            (static_cast<float>(VisibleRows - 1) * 0.5f - static_cast<float>(r - _firstRow)) * IconStep};
        icon.SetActive(r >= _firstRow && r < _firstRow + VisibleRows);
    }
    _selectionMark->SetActive(row >= _firstRow && row < _firstRow + VisibleRows);
}

void PlayerProfilePopup::Refresh() {
    const bool valid = MendNickname(_nameField->Value()).has_value();
    _message->SetText(valid ? "" : EmptyNameMessage);
    if (Engine::UIButton* save = GetButton(Core::PopupResults::Accepted)) {
        save->Interactable = valid;
        save->Tint.A = valid ? 1.0f : 0.4f;
    }
}

void PlayerProfilePopup::OnPlayerAcceptClicked() {
    // Ending the edit comes first because its handler stores the raw text in _tempNickname; done
    // after the assignment below, it could replace the mended name.
    _nameField->EndEdit();
    const std::optional<std::string> name = MendNickname(_nameField->Value());
    // Returns before the base class handles the accept, so a bad name writes nothing and the
    // message explains why.
    if (!name) {
        Refresh();
        return;
    }
    _tempNickname = *name;
    UIPopup::OnPlayerAcceptClicked();
    Core::App& app = Context();
    SaveData& save = app.Save().Data();
    // Player data is created only on an accepted edit; opening and cancelling never adds it to the
    // save.
    if (!save.PlayerData)
        save.PlayerData = std::make_shared<PlayerData>();
    save.PlayerData->Nickname = _tempNickname;
    save.PlayerData->AvatarIndex = _tempAvatarIndex;
    app.Save().SaveData();
    // Raised after the save has been updated, because listeners such as the player's strip read
    // the new values from there.
    OnChanged.Raise();
}

} // namespace Game::UI
