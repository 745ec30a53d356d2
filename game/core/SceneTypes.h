#pragma once
// The kinds of scene, the keys of the configured load screens and a load screen's states.
#include "engine/EnumTable.h"

namespace Game::Core {

enum class SceneTypes { Undefined = 0, SplashScreen = 1, MainMenu = 2, LevelScene = 3 };

enum class LoadScreens {
    None = -1,
    FadeInOut = 0,
    BlackInOutFast = 1,
    ImageFillInOut = 2,
    BackgroundFillInOut = 3
};

enum class LoadScreenState { Undefined = 0, Inactive = 1, Showing = 2, Hiding = 3, Active = 4 };

const char* LoadScreensName(LoadScreens type);
const char* SceneTypesName(SceneTypes type);

} // namespace Game::Core
