/*
 * Checks that the picture names used by the shipped content lead to image files. The configuration
 * is loaded once for the whole suite and only read by the tests, which take names from the levels,
 * the currencies and the effect texts and look each one up in assets/images.
 */
#include "app/Art.h"
#include "game/config/GameConfig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::filesystem::path Root(CROWNLINE_SOURCE_DIR);

bool HasImage(const std::string& name) {
    const auto images = Root / "assets" / "images";
    // Names in the content carry no extension, so either format will do.
    return std::filesystem::exists(images / (name + ".svg")) ||
           std::filesystem::exists(images / (name + ".png"));
}

class ShippedArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto loaded = Game::LoadGameConfig(Root / "content");
        ASSERT_TRUE(loaded.Config) << loaded.Errors.front();
        Config = std::move(loaded.Config);
    }
    static void TearDownTestSuite() { Config.reset(); }
    static std::unique_ptr<const Game::GameConfig> Config;
};

// Static, because SetUpTestSuite() runs once, before any fixture object exists.
std::unique_ptr<const Game::GameConfig> ShippedArt::Config;

} // namespace

TEST_F(ShippedArt, EveryBiomeOfTheContentHasItsPicture) {
    for (const auto* list : {&Config->LevelsSettings.Levels, &Config->LevelsSettings.LoopedLevels})
        for (const Game::LevelSettingsSO& level : *list)
            EXPECT_TRUE(HasImage(level.BiomeIcon)) << level.BiomeData.Name << ": " << level.BiomeIcon;
}

TEST_F(ShippedArt, CurrencyIconsAreTheContentsAndExist) {
    for (const Game::Core::Currencies currency : Game::Core::AllCurrencies) {
        const std::string icon(App::CurrencyIcon(currency));
        SCOPED_TRACE(icon);
        // The code's own icon table and the content must agree; the file check alone would miss a
        // swapped pair.
        EXPECT_EQ(icon, Config->CurrenciesSettings.GetCurrencyIconByType(currency));
        EXPECT_TRUE(HasImage(icon));
    }
}

TEST_F(ShippedArt, EveryIconTheEffectTextsNameExists) {
    ASSERT_FALSE(Config->EffectsConditionNames.Icons.empty());
    for (const Game::EffectSpriteIconsCodeNames& icon : Config->EffectsConditionNames.Icons)
        EXPECT_TRUE(HasImage(icon.SpriteName)) << icon.Code << ": " << icon.SpriteName;
}
