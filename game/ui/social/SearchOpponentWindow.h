#pragma once
// SearchOpponentWindow: the opponent search before a battle. Show chooses the opponent at once (the
// save's BotUser is set before anything moves), then plays the search: the player's plate, the
// opponent's plate rolling through the candidates and stopping on the chosen one, its score growing
// in, the "VS" banner; then the callback (which loads the battle).
#include "engine/ui/UIText.h"
#include "game/core/UICanvasController.h"
#include "game/social/OpponentSearch.h"
#include "game/ui/social/SocialWidgets.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Game::Social {
struct UsersConfigSO;
}

namespace Game::UI {

struct SearchWindowContent {
    const Social::UsersConfigSO* Users = nullptr;
    const Social::UserColorsSettingsSO* Colors = nullptr;
    Social::OpponentSearchSettings Settings;
};

// The plate colour of an avatar's colour family.
Engine::Color PlateColour(Social::UserColor color);

class SearchOpponentWindow : public Core::UICanvasController {
public:
    explicit SearchOpponentWindow(SearchWindowContent content);

    float UserPlateShowTime = 0.3f;
    float SearchOpponentRollTime = 2.0f;
    float ScoreAppearTime = 0.5f;
    float VersusTextScaleTime = 0.35f;
    float EndDelay = 0.9f;

    void Show(std::function<void()> callback);

    enum class Phase { Idle, PlayerPlate, EnemyPlate, Roll, Score, Banner, End, Done };
    Phase CurrentPhase() const { return _phase; }
    // The faces of the roll, the opponent last; empty when there was no candidate.
    const std::vector<std::shared_ptr<UserData>>& Roll() const { return _roll; }
    int ShownRollIndex() const { return _shownIndex; }
    const UserPlateUI& PlayerPlate() const { return _playerPlate; }
    const UserPlateUI& EnemyPlate() const { return _enemyPlate; }
    Engine::UIText& Banner() const { return *_banner; }

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowRollEntry(int index);
    void Next(Phase phase);

    SearchWindowContent _content;
    std::function<void()> _callback;
    Phase _phase = Phase::Idle;
    float _t = 0.0f;
    int _shownIndex = -1;
    int _level = 1;
    std::vector<std::shared_ptr<UserData>> _roll;
    UserPlateUI _playerPlate;
    UserPlateUI _enemyPlate;
    Engine::UIText* _banner;
    Engine::UIText* _title;
};

} // namespace Game::UI
