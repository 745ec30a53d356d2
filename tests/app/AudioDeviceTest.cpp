/*
 * Plays clips, vibrations and whole battles through the SDL audio and haptics classes with no need
 * for a sound card. DiskAudio points SDL at a raw file through environment variables, so it has to
 * be built before the device that reads them. Loudness is then judged from the peak sample in that
 * file, while messages are judged from the lines the fixture's logger collects. The session tests
 * reuse the same fixture and hand the device to a session that plays by itself. The disk driver
 * runs in real time, so these tests have to sleep for sound to be written.
 */
#include "SceneSessionFixture.h"
#include "app/audio/SdlAudioDevice.h"
#include "app/audio/SdlHaptics.h"
#include "game/core/audio/AudioManager.h"
#include "game/meta/SaveData.h"

#include <SDL.h>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

const std::filesystem::path Sounds = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "assets" / "sounds";

// SDL's disk audio driver writes the mix, in real time, to a file of 16-bit samples.
class DiskAudio {
public:
    explicit DiskAudio(const std::string& name)
        : File(std::filesystem::temp_directory_path() /
               ("crownline_audio_" + name + "_" + std::to_string(::getpid()) + ".raw")) {
        // A file left under the same name would add its old samples to the peak and the count.
        std::filesystem::remove(File);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", File.c_str(), 1);
    }
    // The error code overload keeps a failed removal from throwing out of a destructor. The
    // environment variables are not restored here but in the fixture's TearDown.
    ~DiskAudio() {
        std::error_code ec;
        std::filesystem::remove(File, ec);
    }
    // The loudest sample written, and how many were.
    std::pair<int, std::size_t> Peak() const {
        std::ifstream in(File, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int peak = 0;
        // The bound i + 1 skips an odd last byte: 5 bytes give samples at 0 and 2, and 5 / 2 also
        // counts two.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
            std::int16_t s;
            // Copying the bytes avoids reading a 16-bit value through a pointer into a char
            // buffer, which need not be aligned for it.
            std::memcpy(&s, &bytes[i], 2);
            // Widened to int first, because the lowest sample, -32768, has no positive counterpart
            // in 16 bits.
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        return {peak, bytes.size() / 2};
    }
    std::filesystem::path File;
};

class AudioDeviceTest : public ::testing::Test {
protected:
    // The variables belong to the whole process, so a driver chosen by one test would otherwise
    // carry over into the next.
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
    std::vector<std::string> lines;
    // The logger's callback writes into lines, which is declared first and therefore outlives it.
    Engine::Logger log{[this](Engine::LogLevel, std::string_view l) { lines.emplace_back(l); }};
    // Counts lines, not occurrences: a message that holds the text twice still counts once.
    int Mentions(const std::string& text) const {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.find(text) != std::string::npos;
        }));
    }
};

TEST_F(AudioDeviceTest, UnderTheDiskDriverAClipIsHeardAndTheMasterVolumeOffSilencesIt) {
    struct Case {
        float masterDb;
        bool heard;
    };
    // As a plain gain, -80 dB is 0.0001, which could still leave a full-scale sample of 32767 at
    // about 3. The muted case expects exactly 0, so it asks for real silence and not just a very
    // quiet clip.
    for (const Case c : {Case{0.0f, true}, Case{-80.0f, false}}) {
        DiskAudio disk(c.heard ? "heard" : "muted");
        {
            // The inner scope destroys the device before Peak reads the file, so nothing is still
            // being written to it.
            App::SdlAudioDevice device(Sounds, log);
            ASSERT_TRUE(device.IsOpen()) << SDL_GetError();
            ASSERT_TRUE(device.SetFloat("MasterVolume", c.masterDb));
            EXPECT_NEAR(device.ClipLength("win"), 1.9f, 0.05f);
            const auto voice = device.Play("win", 1.0f, 1.0f, false);
            ASSERT_NE(voice, Game::Audio::NoVoice);
            EXPECT_TRUE(device.IsPlaying(voice));
            SDL_Delay(400);
            device.Stop(voice);
            EXPECT_FALSE(device.IsPlaying(voice));
        }
        const auto [peak, samples] = disk.Peak();
        // Checked in the muted case too: an empty file also has a peak of 0 and would pass for
        // silence.
        EXPECT_GT(samples, 4000u) << "the driver wrote the mix";
        if (c.heard)
            EXPECT_GT(peak, 3000) << "a loud clip is in the output";
        else
            EXPECT_EQ(peak, 0) << "at -80 dB nothing is left";
    }
}

TEST_F(AudioDeviceTest, AMissingOrBrokenClipIsReportedOnceByNameAndPlaysNothing) {
    // Nothing is read back from this file; the disk driver is here so that the device opens on any
    // machine.
    DiskAudio disk("missing");
    const auto folder =
        std::filesystem::temp_directory_path() / ("crownline_sounds_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of this statement, so the contents are on disk before
    // the device looks for them.
    std::ofstream(folder / "broken.ogg") << "not an ogg file";
    {
        App::SdlAudioDevice device(folder, log);
        ASSERT_TRUE(device.IsOpen());
        for (const char* name : {"absent", "broken"}) {
            // Three plays and one length query per name may log only once between them, so a
            // failed load has to be remembered.
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(device.Play(name, 1.0f, 1.0f, false), Game::Audio::NoVoice) << name;
            EXPECT_EQ(device.ClipLength(name), 0.0f);
            EXPECT_EQ(Mentions(std::string("\"") + name + "\""), 1) << name;
        }
        EXPECT_EQ(Mentions((folder / "broken.ogg").string()), 1) << "the message names the file";
    }
    std::filesystem::remove_all(folder);
}

TEST_F(AudioDeviceTest, AnAudioDeviceThatCannotOpenSaysSoOnceAndStaysSilent) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    App::SdlAudioDevice device(Sounds, log);
    EXPECT_FALSE(device.IsOpen());
    // The one line comes from the constructor. The same count at the end shows that the calls in
    // between add no message.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(Mentions("plays silently"), 1);
    EXPECT_EQ(device.Play("win", 1.0f, 1.0f, false), Game::Audio::NoVoice);
    EXPECT_EQ(device.ClipLength("win"), 0.0f);
    // Starts at a value other than the expected one, so a GetFloat that returns true without
    // writing is caught.
    float master = 1.0f;
    EXPECT_TRUE(device.SetFloat("MasterVolume", -80.0f));
    EXPECT_TRUE(device.GetFloat("MasterVolume", master));
    EXPECT_EQ(master, -80.0f);
    EXPECT_FALSE(device.SetFloat("Unknown", 0.0f));
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(AudioDeviceTest, APitchedClipPlaysAResampledCopyThatIsShorter) {
    DiskAudio disk("pitch");
    App::SdlAudioDevice device(Sounds, log);
    ASSERT_TRUE(device.IsOpen());
    const auto normal = device.Play("merge", 1.0f, 1.0f, false);
    const auto high = device.Play("merge", 1.0f, 2.0f, false);
    ASSERT_NE(normal, Game::Audio::NoVoice);
    ASSERT_NE(high, Game::Audio::NoVoice);
    const float length = device.ClipLength("merge");
    // At pitch 2 the copy lasts half as long. For a clip of 1 s the wait is 650 ms: the copy ended
    // at 500 ms and the normal voice has 350 ms left. The clip must be longer than 300 ms, or the
    // normal voice would be over as well.
    SDL_Delay(static_cast<Uint32>(length * 1000.0f * 0.5f + 150.0f));
    EXPECT_FALSE(device.IsPlaying(high)) << "done in half the time";
    EXPECT_TRUE(device.IsPlaying(normal));
}

TEST_F(AudioDeviceTest, WithoutAHapticDeviceVibrationsPlayNothing) {
    App::SdlHaptics haptics(log);
    EXPECT_FALSE(haptics.HasDevice()) << "the test machine has no haptic device or controller";
    // Neither call has a result to check; the test asks only that both return without a device.
    haptics.Play(Game::Audio::HapticPreset::Failure);
    haptics.Tick();
}

// The window's session over the disk driver: a battle that the auto-player plays is heard (music and
// the battle's sounds), and the same battle with the sound setting off writes only silence.
class AudioSessionTest : public AppTests::SceneSessionFixture<AudioDeviceTest> {};

TEST_F(AudioSessionTest, ABattleUnderTheDiskDriverIsHeardAndSilentWithSoundsOff) {
    for (const bool soundsOn : {true, false}) {
        DiskAudio disk(soundsOn ? "battle_on" : "battle_off");
        auto device = std::make_shared<App::SdlAudioDevice>(Sounds, log);
        ASSERT_TRUE(device->IsOpen());
        const auto dir =
            std::filesystem::temp_directory_path() /
            ("crownline_audio_session_" + std::to_string(::getpid()) + (soundsOn ? "_on" : "_off"));
        std::filesystem::remove_all(dir);
        App::SceneSessionSetup setup;
        setup.Content = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
        setup.DataFolder = dir;
        setup.Seed = 5;
        setup.Autoplay = true;
        setup.StartInBattle = true;
        setup.Audio = device;
        Session = std::make_unique<App::SceneSession>(Log, setup);
        ASSERT_TRUE(Session->IsReady());
        // Set before the first frame is stepped, so the whole battle runs under the chosen
        // setting.
        Session->Context().Save().Data().SoundsEnabled = soundsOn;
        // About two seconds of the mix while the battle plays at eight times the real pace.
        for (int i = 0; i < 2000; ++i) {
            // The sleep falls on frames 0, 16, 32 up to 1984, which is 125 times 16 ms, or two
            // seconds. Without it the frames would be over before the driver had written much.
            Session->StepFrame();
            if (i % 16 == 0)
                SDL_Delay(16);
        }
        EXPECT_TRUE(Session->Holds("scene:GameScene"));
        // Holds with sounds off too: the track is still chosen, and only the output is silent.
        EXPECT_EQ(Session->Context().Audio().MusicTrack(), "music_battle");
        Session.reset();
        device.reset();
        std::filesystem::remove_all(dir);
        const auto [peak, samples] = disk.Peak();
        EXPECT_GT(samples, 44100u) << "a second of stereo output at least";
        if (soundsOn)
            EXPECT_GT(peak, 2000);
        else
            EXPECT_EQ(peak, 0);
    }
}

// Audio that cannot open (no device, as on a server): a whole match plays to its end, silently, with
// the failure said once.
TEST_F(AudioSessionTest, WithAnAudioDeviceThatCannotOpenAWholeMatchPlaysToItsEnd) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    auto device = std::make_shared<App::SdlAudioDevice>(Sounds, log);
    ASSERT_FALSE(device->IsOpen());
    const auto dir =
        std::filesystem::temp_directory_path() / ("crownline_audio_closed_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    App::SceneSessionSetup setup;
    setup.Content = std::filesystem::path(CROWNLINE_SOURCE_DIR) / "content";
    setup.DataFolder = dir;
    setup.Seed = 5;
    setup.Autoplay = true;
    setup.StartInBattle = true;
    setup.FixedClockStart = 1'700'000'000'000'000;
    setup.Audio = device;
    Session = std::make_unique<App::SceneSession>(Log, setup);
    ASSERT_TRUE(Session->IsReady());
    bool over = false;
    // The cap turns a match that never ends into a failed check instead of a hanging test.
    for (long frame = 0; frame < 400000 && !over; ++frame) {
        Session->StepFrame();
        over = Session->Holds("phase:GameOver");
    }
    EXPECT_TRUE(over);
    const auto match = Session->Dump()["match"];
    EXPECT_TRUE(match["result"] == "Win" || match["result"] == "Lose") << match.dump();
    EXPECT_GE(match["wave"].get<int>(), 1) << "waves were fought";
    EXPECT_EQ(Session->Context().Audio().MusicTrack(), "music_battle");
    // Mentions reads the log given to the device; the session writes to the fixture's separate
    // Log.
    EXPECT_EQ(Mentions("plays silently"), 1);
    Session.reset();
    std::filesystem::remove_all(dir);
}

} // namespace
