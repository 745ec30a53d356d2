#pragma once
// A saved state written to the save format and read back, as a quit and a restart do.
#include "game/meta/SaveBinarySerializer.h"
#include "game/meta/SaveData.h"

#include <gtest/gtest.h>
#include <sstream>

namespace TestSupport {

inline Game::SaveData Reloaded(const Game::SaveData& save) {
    Game::SaveBinarySerializer serializer;
    std::stringstream bytes;
    EXPECT_TRUE(serializer.Serialize(save, bytes));
    auto loaded = serializer.Deserialize(bytes);
    EXPECT_TRUE(loaded);
    return loaded ? *loaded : Game::SaveData();
}

} // namespace TestSupport
