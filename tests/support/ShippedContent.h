#pragma once
// The shipped content's rules, board and camera, read once per test program: the tests that build battles on
// them test the battle, not the reading (which the loader's own tests cover).
#include "game/battle/board/BoardLayout.h"
#include "game/config/GameConfig.h"
#include "game/core/CameraSettingsLoader.h"
#include "game/match/MatchContent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace TestSupport {

inline const std::filesystem::path ShippedContentDir =
    std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";

inline const Game::GameConfig& ShippedConfig() {
    static const std::unique_ptr<const Game::GameConfig> config = [] {
        auto loaded = Game::LoadGameConfig(ShippedContentDir);
        if (!loaded.Config) {
            std::fprintf(stderr, "the shipped content does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return std::move(loaded.Config);
    }();
    return *config;
}

inline const Game::BoardLayout& ShippedLayout() {
    static const Game::BoardLayout layout = [] {
        auto loaded = Game::LoadBoardLayout(ShippedContentDir);
        if (!loaded.Layout) {
            std::fprintf(stderr, "the shipped board does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return *loaded.Layout;
    }();
    return layout;
}

inline const Game::Core::CameraSettings& ShippedCamera() {
    static const Game::Core::CameraSettings camera = [] {
        auto loaded = Game::Core::LoadCameraSettings(ShippedContentDir);
        if (!loaded.Settings) {
            std::fprintf(stderr, "the shipped camera does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return *loaded.Settings;
    }();
    return camera;
}

// Everything a whole match reads, for the tests that play matches on the shipped content.
inline const Game::MatchContent& ShippedMatchContent() {
    static const std::unique_ptr<const Game::MatchContent> content = [] {
        auto loaded = Game::LoadMatchContent(ShippedContentDir);
        if (!loaded.Content) {
            std::fprintf(stderr, "the shipped content does not load: %s\n", loaded.Errors.front().c_str());
            std::abort();
        }
        return std::move(loaded.Content);
    }();
    return *content;
}

} // namespace TestSupport
