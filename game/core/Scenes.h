#pragma once
// The content of the game's three scenes, registered with the application's world by name: the
// loader (the start sequence, the splash and the long-lived systems under their holder), the main
// menu (its canvas with the battle page) and the battle scene (its canvas, its pools and the battle).
namespace Game::Core {

class App;

void RegisterScenes(App& app);

} // namespace Game::Core
