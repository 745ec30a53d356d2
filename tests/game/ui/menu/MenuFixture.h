#pragma once
// The whole application brought to its main menu, with small stand-in screens behind the bar's
// collection and rating buttons and, when asked, a league and an opponent search that the test
// drives by hand. Every popup opening is written into one log, next to the league's own steps.
#include "../../core/AppFixture.h"
#include "engine/ui/UIRoot.h"
#include "game/core/UIPopup.h"
#include "game/meta/SaveData.h"
#include "game/ui/canvases/MainMenuCanvas.h"
#include "game/ui/menu/MenuHooks.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace MenuTests {

using namespace CoreTests;
using namespace Game;
using namespace Game::Core;

struct TestLeague : Engine::Component, UI::MenuLeagueSteps {
    std::vector<std::string>* Log = nullptr;
    bool Finished = false;
    // After-match popups close at once unless told otherwise.
    bool HoldAfterMatch = true;
    double Left = 100000.0;
    std::function<void()> Pending;

    bool CheckLeagueFinish() override { return Finished; }
    void ShowSeasonEnd(std::function<void()> onClosed) override {
        Log->push_back("season end");
        Pending = std::move(onClosed);
    }
    void ShowAfterMatch(std::function<void()> onClosed) override {
        Log->push_back("after match");
        if (HoldAfterMatch)
            Pending = std::move(onClosed);
        else
            onClosed();
    }
    double SecondsLeft() const override { return Left; }
    // The player closes the popup on screen; a season end starts the next season.
    void Close() {
        Finished = false;
        auto closed = std::move(Pending);
        Pending = nullptr;
        if (closed)
            closed();
    }
};

struct TestSearch : Engine::Component, UI::MenuOpponentSearch {
    std::function<void()> OnFound;
    int Shown = 0;
    void Show(std::function<void()> onFound) override {
        ++Shown;
        OnFound = std::move(onFound);
    }
};

class MenuFixture : public AppFixture {
protected:
    // withScreens: the collection and rating buttons get their stand-in screens.
    AppSettings MenuSettings(bool withLeague, bool withScreens = true, bool withSearch = false) {
        AppSettings s = Settings();
        s.PlayerLevels = &*Content().PlayerLevels;
        s.ConfigureMenu = [this, withLeague, withScreens, withSearch](Core::App&, UI::MainMenuSetup& menu) {
            if (withScreens) {
                menu.Screens.push_back(
                    {UI::MenuButton::Collection, [](Engine::GameObject& m) -> UICanvasController& {
                         return m.CreateChild("TestCollection")
                             .AddComponent<UICanvasController>("TestCollection");
                     }});
                menu.Screens.push_back(
                    {UI::MenuButton::Rating, [](Engine::GameObject& m) -> UICanvasController& {
                         return m.CreateChild("TestRating").AddComponent<UICanvasController>("TestRating");
                     }});
            }
            if (withLeague)
                menu.League = [this](Engine::GameObject& m) -> UI::MenuLeagueSteps* {
                    league = &m.CreateChild("TestLeague").AddComponent<TestLeague>();
                    league->Log = &events;
                    league->Finished = seasonOverAtStart;
                    league->HoldAfterMatch = holdAfterMatch;
                    return league;
                };
            if (withSearch)
                menu.Search = [this](Engine::GameObject& m) -> UI::MenuOpponentSearch* {
                    search = &m.CreateChild("TestSearch").AddComponent<TestSearch>();
                    return search;
                };
        };
        return s;
    }
    // Builds the app; `prepare` changes the new save before anything reads it.
    void OpenMenu(AppSettings s, const std::function<void(SaveData&)>& prepare = {}) {
        Make(std::move(s));
        if (prepare)
            prepare(app->Save().Data());
        opened =
            app->UIEvents.OnOpen.Subscribe([this](UIPopup& p) { events.push_back(p.CanvasElement().Name); });
        StartToMenu();
        Step(2);
    }
    UI::MainMenuCanvas& Menu() { return *app->UI().GetCanvas<UI::MainMenuCanvas>(); }
    // A person's tap on the middle of an element.
    void TapOn(const Engine::UIElement& e) {
        app->Canvas.Tap(e.WorldRect().Center());
        Step();
    }
    void Wait(float seconds) { Step(static_cast<int>(seconds * 120.0f) + 1); }
    bool Logged(const std::string& what) const {
        for (const auto& e : events)
            if (e.find(what) != std::string::npos)
                return true;
        return false;
    }
    std::shared_ptr<SaveData> SavedFile() { return app->Save().LoadData<SaveData>(SaveSystem::FileName); }

    std::vector<std::string> events;
    TestLeague* league = nullptr;
    TestSearch* search = nullptr;
    bool seasonOverAtStart = false;
    bool holdAfterMatch = true;
    Engine::Subscription opened;
};

} // namespace MenuTests
