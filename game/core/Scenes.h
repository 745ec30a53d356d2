#pragma once
// The content of the game's three scenes, registered with the application's world by name: the
// loader (the start sequence, the splash and the long-lived systems under their holder), the main
// menu (its canvas with the battle page) and the battle scene (its canvas, its pools and the battle).
#include <filesystem>
#include <functional>

namespace Game::Core {
class App;
}
namespace Game::UI {
struct MainMenuSetup;
}
namespace Game::Core {

void RegisterScenes(App& app);

// The game's full menu: the collection, the rating and the match history behind their bar buttons,
// the league steps and the opponent search. The window's session adds them (AppSettings::ConfigureMenu);
// tests compose the menu they need. With `watchReplay`, the history's Watch buttons show and hand it the
// replay file of their match; without, they stay hidden.
void AddMenuScreens(App& app, UI::MainMenuSetup& menu,
                    std::function<void(const std::filesystem::path&)> watchReplay = {});

} // namespace Game::Core
