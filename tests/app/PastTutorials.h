#pragma once
// A player past every tutorial the content has, for the tests of battles and menus after them: their
// battles take the normal, timed variants and no lesson shows.
#include "app/GameApp.h"
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveData.h"
#include "game/meta/SaveSystem.h"
#include "game/tutorial/TutorialData.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace AppTests {

inline void PassTutorials(Game::SaveData& save) {
    const auto tutorials =
        Game::Tutorials::LoadTutorials(std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content");
    EXPECT_TRUE(tutorials.Content);
    save.TutorialCompleted = true;
    save.CollectionTutorialComplete = true;
    save.ProfileTutorialComplete = true;
    if (tutorials.Content)
        for (const auto& t : tutorials.Content->Tutorials)
            save.TutorialsCompleted.push_back(t.Id);
}

// The save a scripted run starts from when it has none: a new player's, as the game makes it at the
// run's fixed clock, but past the tutorials.
inline void WritePastTutorialsSave(const App::GameOptions& o) {
    const auto file = o.Data / Game::SaveSystem::FileName;
    if (std::filesystem::exists(file))
        return;
    const std::int64_t clock = 1767268800000000 + static_cast<std::int64_t>(o.Seed % 100000000u) * 1000000;
    Game::SaveData save(Game::DateTime::FromUnixMicroseconds(clock, Game::DateTimeKind::Local));
    save.GameVersion = "";
    PassTutorials(save);
    std::filesystem::create_directories(o.Data);
    std::ofstream(file, std::ios::binary) << Game::SaveBinarySerializer().Write(save);
}

} // namespace AppTests
