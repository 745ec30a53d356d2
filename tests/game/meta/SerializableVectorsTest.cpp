// Storable vectors: their text forms and the conversions to the engine's vectors.
#include "game/meta/SerializableVectors.h"

#include <gtest/gtest.h>

namespace {

// Checks that vectors print in brackets with short numbers, 0.1 and 1234567 without extra digits
// or an exponent, and that widening a two-part vector sets z to 0 while narrowing a three-part one
// drops z.
TEST(SerializableVectorsTest, TextFormsAndConversions) {
    EXPECT_EQ(Game::SerializableVector2(1.5f, -2.0f).ToString(), "[1.5, -2]");
    EXPECT_EQ(Game::SerializableVector2Int(3, -4).ToString(), "[3, -4]");
    EXPECT_EQ(Game::SerializableVector3(0.1f, 2.0f, 1234567.0f).ToString(), "[0.1, 2, 1234567]");
    const Game::SerializableVector2 v2(Engine::Vec2{4.0f, 5.0f});
    EXPECT_EQ(v2.ToVec3(), (Engine::Vec3{4.0f, 5.0f, 0.0f}));
    EXPECT_EQ(Game::SerializableVector2(Engine::Vec3{1.0f, 2.0f, 3.0f}).ToVec2(), (Engine::Vec2{1.0f, 2.0f}));
    EXPECT_EQ(Game::SerializableVector3(Engine::Vec3{7.0f, 8.0f, 9.0f}).ToVec3(),
              (Engine::Vec3{7.0f, 8.0f, 9.0f}));
}

} // namespace
