/*
 * Gives tests a renderer whose output is plain memory: Open pairs a 32-bit surface with a software
 * renderer that draws into it, and Pixel reads that memory back for the channel helpers to split.
 * SetUp must have run before Open; Open and TearDown both call Close, so one pair exists at a
 * time.
 */
#pragma once
// An off-screen software renderer on a surface, with SDL on the dummy video driver and SDL_ttf up.
#include <SDL.h>
#include <SDL_ttf.h>
#include <cstdint>
#include <gtest/gtest.h>

namespace AppTests {

class OffscreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    void TearDown() override {
        Close();
        TTF_Quit();
        SDL_Quit();
    }
    SDL_Renderer* Open(int width, int height, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
        Close();
        _surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, format);
        _renderer = _surface ? SDL_CreateSoftwareRenderer(_surface) : nullptr;
        return _renderer;
    }
    void Close() {
        // The renderer draws into the surface, so it goes first.
        if (_renderer)
            SDL_DestroyRenderer(_renderer);
        if (_surface)
            SDL_FreeSurface(_surface);
        _renderer = nullptr;
        _surface = nullptr;
    }
    std::uint32_t Pixel(int x, int y) const {
        // Pitch is in bytes, so pitch / 4 is the row length in 32-bit pixels; x and y are not
        // range-checked.
        return static_cast<const std::uint32_t*>(_surface->pixels)[y * (_surface->pitch / 4) + x];
    }
    SDL_Surface* Surface() const { return _surface; }

private:
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _renderer = nullptr;
};

// Channels of an ARGB8888 pixel.
inline int Red(std::uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int Green(std::uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int Blue(std::uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

} // namespace AppTests
