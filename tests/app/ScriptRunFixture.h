#pragma once
// A scripted run of the whole game off screen, in a folder of its own per test: the script, its
// shots and dumps, and a fresh save.
#include "PastTutorials.h"
#include "SdlFixture.h"
#include "app/GameApp.h"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <unistd.h>

namespace AppTests {

class ScriptRunFixture : public ::testing::Test {
protected:
    void SetUp() override {
        _dir =
            std::filesystem::temp_directory_path() /
            ("crownline_run_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
             "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override { std::filesystem::remove_all(_dir); }

    // Through the scenes (a script's default), for a person (no auto-player), at a small picture size.
    App::GameOptions Options() const {
        App::GameOptions o;
        o.Script = _dir / "script.json";
        o.Shots = _dir / "shots";
        o.Data = _dir / "data";
        o.Video = "dummy";
        o.Width = 540;
        o.Height = 960;
        o.Autoplay = 0;
        return o;
    }
    int Run(const std::string& script, std::string& errors) { return Run(script, errors, Options()); }
    int Run(const std::string& script, std::string& errors, const App::GameOptions& options) {
        std::ofstream(options.Script) << script;
        if (PastTutorials)
            WritePastTutorialsSave(options);
        std::ostringstream err;
        const int code = App::RunGame(options, err);
        errors = err.str();
        return code;
    }
    nlohmann::json Dump(const std::string& name) const {
        std::ifstream in(_dir / "shots" / (name + ".json"));
        return in ? nlohmann::json::parse(in) : nlohmann::json();
    }
    // How much the brightness of a shot varies; a blank frame has none.
    double Deviation(const std::string& name) const {
        SDL_Surface* loaded = IMG_Load((_dir / "shots" / (name + ".png")).string().c_str());
        if (!loaded)
            return -1.0;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        double sum = 0, sum2 = 0;
        const int n = s->w * s->h;
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const std::uint32_t p = static_cast<const std::uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
                const double l = 0.3 * Red(p) + 0.59 * Green(p) + 0.11 * Blue(p);
                sum += l;
                sum2 += l * l;
            }
        SDL_FreeSurface(s);
        return std::sqrt(std::max(sum2 / n - (sum / n) * (sum / n), 0.0));
    }

    // False: the run starts as a new player, tutorials and all.
    bool PastTutorials = true;
    std::filesystem::path _dir;
};

} // namespace AppTests
