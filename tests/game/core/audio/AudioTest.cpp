/*
 * Checks the sound, music and vibration services against recording devices instead of real ones.
 * The fixture hands the recorders to the app before it is built; a test then changes the save,
 * raises a game event or taps a button, steps frames, and reads which clips were started and at
 * what volume and pitch. The same recorders serve single clips, music fades, compound and repeated
 * sounds and a whole battle. Settings written straight into the save are given a frame before the
 * services are expected to follow.
 */
#include "../AppFixture.h"
#include "game/core/audio/AudioManager.h"
#include "game/core/audio/CompoundSound.h"
#include "game/core/audio/SoundCues.h"
#include "game/core/audio/VibrationsManager.h"
#include "game/match/AutoPlayer.h"
#include "game/meta/PlayerXpManager.h"
#include "game/meta/SaveData.h"
#include "game/shop/upgrades/HeroUpgradeCanvas.h"
#include "game/ui/shop/ShopUI.h"

#include <algorithm>
#include <map>

namespace {

using namespace CoreTests;
using namespace Game;
using namespace Game::Audio;

// A mixer that records what it is asked to play; a voice sounds until it is stopped. `played` lists
// the clips started since a test last cleared it.
class RecordingAudioDevice : public IAudioDevice {
public:
    // One started clip. Stopped voices stay in the map, so a test can still read their last volume
    // and whether they ended.
    struct Voice {
        std::string Clip;
        float Volume = 0.0f;
        float Pitch = 1.0f;
        bool Loop = false;
        bool Playing = true;
    };
    // Ids count up from 0, so the map's order is the order in which voices were started; Last
    // walks it backwards to find the newest.
    VoiceId Play(const std::string& clip, float volume, float pitch, bool loop) override {
        const VoiceId id = next++;
        voices[id] = {clip, volume, pitch, loop, true};
        played.push_back(clip);
        return id;
    }
    // at() throws on an id that was never handed out, so a call with a made-up id fails the test.
    void SetVolume(VoiceId v, float volume) override { voices.at(v).Volume = volume; }
    void Stop(VoiceId v) override { voices.at(v).Playing = false; }
    bool IsPlaying(VoiceId v) const override { return voices.at(v).Playing; }
    // Clips are 0.2 s long unless a test sets another length, which frees one-shot emitters
    // quickly.
    float ClipLength(const std::string& clip) override {
        auto it = lengths.find(clip);
        return it == lengths.end() ? 0.2f : it->second;
    }
    // MasterVolume is the only parameter this mixer knows; false for other names tells the caller
    // that nothing was set.
    bool SetFloat(const std::string& name, float value) override {
        if (name != "MasterVolume")
            return false;
        master = value;
        return true;
    }
    bool GetFloat(const std::string& name, float& value) const override {
        if (name != "MasterVolume")
            return false;
        value = master;
        return true;
    }

    int Count(const std::string& clip) const {
        return static_cast<int>(std::count(played.begin(), played.end(), clip));
    }
    // The clip's latest voice.
    const Voice* Last(const std::string& clip) const {
        for (auto it = voices.rbegin(); it != voices.rend(); ++it)
            if (it->second.Clip == clip)
                return &it->second;
        return nullptr;
    }

    std::map<VoiceId, Voice> voices;
    std::vector<std::string> played;
    std::map<std::string, float> lengths;
    float master = 0.0f;
    VoiceId next = 0;
};

// Records the presets in order and does nothing else, so a cooldown seen in the tests is the
// game's own.
class RecordingHaptics : public IHapticDevice {
public:
    void Play(HapticPreset preset) override { played.push_back(preset); }
    std::vector<HapticPreset> played;
};

// The recorders are created before SetUp runs and are shared with the app, so a test can read what
// the services did without asking the services.
class AudioTest : public AppFixture {
protected:
    void SetUp() override {
        auto s = Settings();
        s.AudioDevice = device;
        s.Haptics = haptics;
        Make(std::move(s));
    }
    // The loader's first frame: the services are up and have applied the saved settings.
    void Boot() {
        app->Start();
        Step(2);
        // The scenes' own music stays out of the way of what the test plays.
        Audio().SceneMusic.clear();
    }
    // Returns the live save, not a copy: writes through it are what the services follow.
    SaveData& Save() { return app->Save().Data(); }
    AudioManager& Audio() { return app->Audio(); }
    // Counts the pooled sound emitters now in use. The pool is looked up by the manager's template
    // and used as found, so call this only once the app has booted.
    int BusyEmitters() {
        Engine::PoolArrayBuffer* pool = app->Pools.FindPool(*Audio().SoundTemplate());
        int busy = 0;
        for (const auto& copy : *pool)
            busy += copy.IsObjectBusy() ? 1 : 0;
        return busy;
    }
    // Adding 0.5 rounds to the nearest frame: 0.54 s is 64.8 and becomes 65 frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 120.0f + 0.5f)); }

    std::shared_ptr<RecordingAudioDevice> device = std::make_shared<RecordingAudioDevice>();
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
};

TEST_F(AudioTest, TheSavedSettingsAreAppliedOnTheFirstFrameAndFollowedWhenTheSaveChanges) {
    // Both are written before Boot, so the first frames already have to deal with them, and 1.7 is
    // out of range.
    Save().SoundsEnabled = false;
    Save().MusicLevelNormalized = 1.7f;
    Boot();
    EXPECT_EQ(device->master, AudioManager::OffVolumeLevel);
    EXPECT_EQ(Save().MusicLevelNormalized, 1.0f) << "written back clamped";
    // A settings screen writes the saved fields; the mixer follows on the next frame.
    Save().SoundsEnabled = true;
    Step();
    EXPECT_EQ(device->master, Audio().DefaultMasterVolume());
    // The setter writes the save and the mixer inside the call, so no step is needed before the
    // checks.
    Audio().SetSoundsEnabled(false);
    EXPECT_FALSE(Save().SoundsEnabled);
    EXPECT_EQ(device->master, -80.0f);
    Audio().SetSoundLevel(-3.0f);
    EXPECT_EQ(Save().SoundLevelNormalized, 0.0f);
}

TEST_F(AudioTest, OneShotsAreScaledByTheSoundLevelAndGatedWhenOffOrAtZero) {
    Boot();
    const SoundAudioClip clip = ClipOf(*FindGameSound(SoundIds::Place));
    struct Case {
        bool enabled;
        float level;
        bool plays;
    };
    for (const Case c : {Case{true, 1.0f, true}, Case{true, 0.5f, true}, Case{false, 1.0f, false},
                         Case{true, 0.0f, false}}) {
        device->played.clear();
        StepSeconds(1.0f); // every earlier one-shot is back in the pool
        Save().SoundsEnabled = c.enabled;
        Save().SoundLevelNormalized = c.level;
        // Gives the changed save a frame to be taken up, so the shot isn't judged by the previous
        // case's settings.
        Step();
        Audio().PlaySingleShot(clip);
        if (!c.plays) {
            EXPECT_TRUE(device->played.empty()) << c.enabled << " " << c.level;
            EXPECT_EQ(BusyEmitters(), 0) << "no emitter is taken";
            continue;
        }
        ASSERT_EQ(device->played, std::vector<std::string>{"place"});
        EXPECT_FLOAT_EQ(device->Last("place")->Volume, clip.Volume * c.level);
        EXPECT_EQ(BusyEmitters(), 1);
    }
}

TEST_F(AudioTest, AOneShotIsHandedBackWhenItsClipIsOverAtItsPitch) {
    Boot();
    StepSeconds(1.0f);
    device->lengths["place"] = 1.0f;
    Audio().PlaySingleShot(ClipOf(*FindGameSound(SoundIds::Place)), 2.0f);
    EXPECT_EQ(BusyEmitters(), 1);
    // 1 s at pitch 2 lasts 0.5 s, and the margin makes it 0.55 s or 66 frames. 65 frames are run
    // first, then 2 more, so the two checks sit on either side of that point.
    StepSeconds(0.54f);
    EXPECT_EQ(BusyEmitters(), 1);
    StepSeconds(0.02f);
    EXPECT_EQ(BusyEmitters(), 0) << "1 s at pitch 2 plus the 0.05 s margin";
    EXPECT_FALSE(device->Last("place")->Playing);
}

TEST_F(AudioTest, TheMusicLevelScalesTheMusicAsItPlays) {
    Save().MusicLevelNormalized = 0.4f;
    Boot();
    // A fade of 0 brings the track in at once at its volume times the level. The level keeps
    // acting on the playing voice: x 0.4 becomes x 0.8 a frame after the save changes.
    Audio().ChangeMusic(ClipOf(*FindGameSound(SoundIds::MusicMenu)), 0.0f);
    Step();
    const auto* music = device->Last("music_menu");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->Loop);
    const float volume = FindGameSound(SoundIds::MusicMenu)->Volume;
    EXPECT_FLOAT_EQ(music->Volume, volume * 0.4f);
    Save().MusicLevelNormalized = 0.8f;
    Step();
    EXPECT_FLOAT_EQ(device->Last("music_menu")->Volume, volume * 0.8f);
}

TEST_F(AudioTest, ChangingTheMusicFadesTheTrackOutThenTheNextInOnRealTime) {
    Boot();
    const SoundAudioClip menu = ClipOf(*FindGameSound(SoundIds::MusicMenu));
    const SoundAudioClip battle = ClipOf(*FindGameSound(SoundIds::MusicBattle));
    Audio().ChangeMusic(menu, 0.0f);
    Step();
    ASSERT_EQ(device->Count("music_menu"), 1);
    // Frozen game time does not hold the fade up.
    app->Time.SetTimeScale(0.0f);
    bool played = false;
    // -1 takes the default fade, 1 s out and then 1 s in. The old track is at half volume after
    // 0.5 s and stopped after 1.01 s, when the new one has only just begun; that one is at half
    // after about 1.5 s and full after about 2 s.
    Audio().ChangeMusic(battle, -1.0f, [&] { played = true; });
    StepSeconds(0.5f);
    EXPECT_NEAR(device->Last("music_menu")->Volume, menu.Volume * 0.5f, 0.02f);
    EXPECT_EQ(device->Count("music_battle"), 0) << "the new track waits for the fade out";
    StepSeconds(0.51f);
    EXPECT_FALSE(device->Last("music_menu")->Playing);
    ASSERT_EQ(device->Count("music_battle"), 1);
    EXPECT_LT(device->Last("music_battle")->Volume, 0.05f);
    StepSeconds(0.5f);
    EXPECT_NEAR(device->Last("music_battle")->Volume, battle.Volume * 0.5f, 0.02f);
    StepSeconds(0.51f);
    EXPECT_FLOAT_EQ(device->Last("music_battle")->Volume, battle.Volume);
    EXPECT_TRUE(Audio().IsMusicPlaying());
    EXPECT_FALSE(played) << "a looping track never ends";
}

TEST_F(AudioTest, EachSceneHasItsMusicAndTheMenuReturnsToItsOwn) {
    StartToMenu();
    EXPECT_EQ(Audio().MusicTrack(), "music_menu");
    EXPECT_TRUE(Audio().IsMusicPlaying());
    app->Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene);
    ASSERT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
    // 2.1 s covers the fade out, the fade in and a little slack.
    StepSeconds(2.1f);
    EXPECT_EQ(Audio().MusicTrack(), "music_battle");
    EXPECT_FALSE(device->Last("music_menu")->Playing);
    EXPECT_TRUE(device->Last("music_battle")->Playing);
    app->Scenes().LoadSceneSwitch(Core::SceneSystem::MAIN_MENU_SCENE, Core::SceneTypes::MainMenu);
    ASSERT_TRUE(RunUntil([&] { return InScene("MainMenu"); }));
    StepSeconds(2.1f);
    // A count of 2 means the menu track was started anew, not that the old voice went on.
    EXPECT_EQ(device->Count("music_menu"), 2);
    EXPECT_TRUE(device->Last("music_menu")->Playing);
}

// Three tries must leave exactly one log line, so a wrong name used over and over doesn't flood
// the log.
TEST_F(AudioTest, AnUnknownSoundNameIsLoggedOnceAndPlaysNothing) {
    Boot();
    for (int i = 0; i < 3; ++i)
        Audio().Play("no_such_sound");
    EXPECT_TRUE(device->played.empty());
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("no_such_sound") != std::string::npos; }),
        1);
}

TEST_F(AudioTest, FrequentSoundsStartAgainOnlyAfterTheirInterval) {
    Boot();
    const GameSound& hit = *FindGameSound(SoundIds::EnemyHit);
    ASSERT_GT(hit.MinInterval, 0.0f);
    Audio().Play(SoundIds::EnemyHit);
    // Falls in the same moment as the first call, so it is inside the interval. It is dropped, not
    // put off: after the wait a third call brings the count to just 2.
    Audio().Play(SoundIds::EnemyHit);
    EXPECT_EQ(device->Count("enemy_hit"), 1);
    StepSeconds(hit.MinInterval + 0.01f);
    Audio().Play(SoundIds::EnemyHit);
    EXPECT_EQ(device->Count("enemy_hit"), 2);
    for (const auto& [id, v] : device->voices) {
        EXPECT_GE(v.Pitch, 1.0f - hit.RandomPitch);
        EXPECT_LE(v.Pitch, 1.0f + hit.RandomPitch);
    }
}

// The game's events, each raised on its source, and the sound it gives.
TEST_F(AudioTest, TheBattlesEventsPlayTheirSounds) {
    StartToMenu();
    auto battle = app->Settings().MakeBattle(*app);
    // Connects this battle's events to the sounds. The battle is made by hand and not by a scene,
    // so each event can be raised without playing up to it.
    BattleSoundCues cues(Audio(), *battle);
    struct Case {
        std::string name;
        std::function<void(Battle&)> raise;
        std::string sound;
    };
    const TowerSettingsSO& config = *battle->Config.AllTowersList.Towers.front();
    // The last argument tells the player's item from the bot's; only the player's placements are
    // to be heard.
    Item playerItem(battle->Context, config, false);
    Item botItem(battle->Context, config, true);
    const std::vector<Case> cases{
        {"enemy hit", [](Battle& b) { b.Events.EnemyOnHit.Raise(DamageTypes{}, {}, 3); }, "enemy_hit"},
        {"tower hit", [](Battle& b) { b.Events.TowerOnHit.Raise({}, 3); }, "tower_hit"},
        {"skill", [](Battle& b) { b.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::PoisonCloud); },
         "skill_poison_cloud"},
        {"explosion", [](Battle& b) { b.Events.SkillsSystemOnUseSkill.Raise(SkillTypes::Explosion); },
         "skill_explosion"},
        {"wave", [](Battle& b) { b.LevelOnStartWave.Raise(); }, "wave_start"},
        // The upgrade window's own signals are raised only by the window: the whole battle below
        // plays them.
        {"reroll", [](Battle& b) { b.Shop->OnReroll.Raise(); }, "reroll"},
        {"placed", [&](Battle& b) { b.Board->Events().LevelSlotOnSetupComplete.Raise(playerItem); }, "place"},
        {"sold", [&](Battle& b) { b.Board->Events().LevelSlotOnSellItem.Raise(playerItem); }, "sell"},
        {"bot placed", [&](Battle& b) { b.Board->Events().LevelSlotOnSetupComplete.Raise(botItem); }, ""},
        {"win",
         [&](Battle&) {
             app->Events.GameOver({{}, GameOverType::Win});
         },
         "win"},
        {"loss",
         [&](Battle&) {
             app->Events.GameOver({{}, GameOverType::Lose});
         },
         "lose"},
    };
    for (const auto& c : cases) {
        // 0.3 s outlasts the 0.2 s clips. The list is cleared after the wait and then compared
        // whole, so an event that gives a second sound fails as well.
        StepSeconds(0.3f);
        device->played.clear();
        c.raise(*battle);
        if (c.sound.empty())
            EXPECT_TRUE(device->played.empty()) << c.name;
        else
            EXPECT_EQ(device->played, std::vector<std::string>{c.sound}) << c.name;
    }
}

TEST_F(AudioTest, ATapOnAShopCardIsSilentUnlessThePurseCannotPayForIt) {
    StartToMenu();
    app->Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene);
    auto shopReady = [&] {
        // Each condition guards the next: the battle and the shop can be null while the scene is
        // coming up. CanBuy comes last, because the first tap needs a card the player can afford.
        Battle* b = app->CurrentBattle();
        return b && b->Shop && b->Shop->IsShown() && b->Shop->CardAt(0) && b->Shop->CanBuy(0);
    };
    ASSERT_TRUE(RunUntil(shopReady, 60.0f));
    UI::ShopUI& shop = *app->CurrentBattle()->Shop;
    auto tap = [&] {
        device->played.clear();
        const Engine::Vec2 at = shop.ShopSlotPosition(0);
        shop.PointerDown(at);
        Step();
        shop.PointerUp(at);
        Step();
    };
    tap();
    EXPECT_EQ(device->Count("click"), 0) << "a card is not a clicking button";
    EXPECT_EQ(device->Count("no_money"), 0);
    StepSeconds(1.0f);
    // Spends exactly what is there, so the purse is empty, and the assert below makes sure the
    // card is really out of reach before the second tap.
    app->Cash().SpendInGame(app->Cash().GetAmountInGame(Core::Currencies::Tokens), Core::Currencies::Tokens);
    StepSeconds(1.0f);
    ASSERT_FALSE(shop.CanBuy(0));
    tap();
    EXPECT_EQ(device->Count("no_money"), 1);
}

// A whole round of a real battle in the battle scene, the player's side played by the auto-player.
TEST_F(AudioTest, ARealBattleSoundsItsHitsDeathsPlacementsAndTheUpgradeWindow) {
    StartToMenu();
    // Declared before the subscriptions, so it outlives the handlers that use it.
    std::unique_ptr<AutoPlayer> player;
    // Subscribed before the switch, because the battle is created while the scene comes up.
    auto made = app->OnBattleCreated.Subscribe(
        [&](Battle& b) { player = std::make_unique<AutoPlayer>(b, PlayerStrength::Smart, 3); });
    auto step = app->OnBeforeBattleStep.Subscribe([&](Battle& b) {
        if (player && !b.IsGameOver())
            player->Update();
    });
    app->Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene);
    const std::vector<std::string> wanted{"place",     "wave_start", "upgrade_open", "upgrade_pick",
                                          "enemy_hit", "tower_hit",  "enemy_death"};
    auto heardAll = [&] {
        return std::all_of(wanted.begin(), wanted.end(),
                           [&](const std::string& s) { return device->Count(s) > 0; });
    };
    // EXPECT lets the test go on after a timeout, so the loop below can name the sounds that were
    // missing.
    EXPECT_TRUE(RunUntil(heardAll, 240.0f));
    for (const auto& s : wanted)
        EXPECT_GT(device->Count(s), 0) << s;
}

TEST_F(AudioTest, ACompoundSoundPlaysItsEntriesAfterTheirDelaysAndStopCancelsTheRest) {
    Boot();
    Engine::Random random(4);
    CompoundSound compound;
    // Each entry is a clip, a pitch spread, a delay in seconds and whether that delay runs on real
    // time. The first has no delay and plays inside Play().
    compound.Sounds = {{ClipOf(*FindGameSound(SoundIds::Place)), 0.0f, 0.0f, false},
                       {ClipOf(*FindGameSound(SoundIds::Merge)), 0.1f, 0.5f, false},
                       {ClipOf(*FindGameSound(SoundIds::Win)), 0.0f, 1.0f, true}};
    compound.Init(Audio(), app->Scheduler, random);
    compound.Play();
    EXPECT_EQ(device->played, std::vector<std::string>{"place"});
    StepSeconds(0.51f);
    EXPECT_EQ(device->played, (std::vector<std::string>{"place", "merge"}));
    EXPECT_GE(device->Last("merge")->Pitch, 0.9f);
    EXPECT_LE(device->Last("merge")->Pitch, 1.1f);
    compound.Stop();
    StepSeconds(1.0f);
    EXPECT_EQ(device->Count("win"), 0) << "the pending entry was cancelled";
    // The delay of a real-time entry runs through frozen game time.
    app->Time.SetTimeScale(0.0f);
    device->played.clear();
    // With game time frozen only the real-time delay runs out: `merge` waits for 0.5 s of game
    // time that don't pass.
    compound.Play();
    StepSeconds(1.01f);
    EXPECT_EQ(device->played, (std::vector<std::string>{"place", "win"}));
}

TEST_F(AudioTest, ARepeatSoundWithTwoRepeatsPlaysThreeTimesAndStops) {
    Boot();
    Engine::Random random(4);
    RepeatSound2D repeat;
    repeat.Compound.Sounds = {{ClipOf(*FindGameSound(SoundIds::Click))}};
    repeat.RepeatDelay = 0.3f;
    // Repeats come on top of the first play: 1 + 2 = 3, all started by 0.6 s, so 3 s leave room
    // for a wrong fourth to show.
    repeat.RepeatTimes = 2;
    repeat.Init(Audio(), app->Scheduler, random);
    repeat.Play();
    StepSeconds(3.0f);
    EXPECT_EQ(device->Count("click"), 3);
    // For ever until stopped.
    repeat.RepeatTimes = -1;
    device->played.clear();
    repeat.Play();
    // Plays at 0, 0.3, 0.6 and 0.9 s make 4; the next would come at 1.2 s, after Stop.
    StepSeconds(0.95f);
    repeat.Stop();
    StepSeconds(2.0f);
    EXPECT_EQ(device->Count("click"), 4);
}

TEST_F(AudioTest, APlayerLevelUpIsVoicedWhileTheOwnerKeepsTheSubscription) {
    Boot();
    PlayerXpManager xp(*Content().PlayerLevels, app->Cash());
    {
        // Dropping the subscription at the end of the block silences the second level-up.
        const Engine::Subscription voiced = Audio().VoicePlayerLevelUps(xp);
        xp.TestLevelUp();
        EXPECT_EQ(device->Count("level_up"), 1);
    }
    xp.TestLevelUp();
    EXPECT_EQ(device->Count("level_up"), 1);
}

TEST_F(AudioTest, AButtonClickGivesItsClickSoundAndHapticWithinTheCooldown) {
    // A fresh save has haptics off, so they are turned on before the start.
    Save().HapticEnabled = true;
    Boot();
    StepSeconds(1.0f);
    auto& button = app->Canvas.Add<Engine::UIButton>("Button");
    button.SizeDelta = {200.0f, 200.0f};
    const Engine::Vec2 at = Engine::LogicalLayoutSize * 0.5f;
    // The press shrinks it while the finger is down; its click feedback comes with the release.
    app->Canvas.PointerDown(0, at);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(button.PressScale, Engine::ButtonPressAnimation::AnimationScale);
    EXPECT_EQ(device->Count("click"), 0);
    app->Canvas.PointerUp(0, at);
    StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(button.PressScale, 1.0f);
    EXPECT_EQ(device->Count("click"), 1);
    // Taps 0.1 s apart vibrate once, 0.25 s apart twice.
    struct Case {
        float gap;
        std::size_t vibrations;
    };
    for (const Case c : {Case{0.1f, 1}, Case{0.25f, 2}}) {
        haptics->played.clear();
        // Lets the cooldown from the previous tap run out, so that the first tap of each case is
        // sure to vibrate.
        StepSeconds(1.0f);
        device->played.clear();
        app->Canvas.Tap(at);
        StepSeconds(c.gap);
        app->Canvas.Tap(at);
        EXPECT_EQ(haptics->played.size(), c.vibrations) << c.gap;
        EXPECT_EQ(device->Count("click"), 2) << "the sound has no haptic cooldown";
    }
    EXPECT_EQ(haptics->played.front(), HapticPreset::LightImpact);

    // A silent button, a button without vibration, and the haptics setting off.
    haptics->played.clear();
    // Rules out the cooldown as the reason for the silence below. After this no frame runs, so all
    // three taps fall in the same moment, and the last can vibrate only if the refused ones
    // started no cooldown.
    StepSeconds(1.0f);
    device->played.clear();
    button.UseClickSound = false;
    button.VibrationType = static_cast<int>(HapticPreset::None);
    app->Canvas.Tap(at);
    EXPECT_TRUE(device->played.empty());
    EXPECT_TRUE(haptics->played.empty());
    button.VibrationType = static_cast<int>(HapticPreset::HeavyImpact);
    Save().HapticEnabled = false;
    app->Canvas.Tap(at);
    EXPECT_TRUE(haptics->played.empty());
    app->Vibrations().SetHapticEnabled(true);
    EXPECT_TRUE(Save().HapticEnabled);
    app->Canvas.Tap(at);
    EXPECT_EQ(haptics->played, std::vector<HapticPreset>{HapticPreset::HeavyImpact});
}

TEST_F(AudioTest, TheStartSequenceMakesTheVibrationServiceWithTheSavedSetting) {
    EXPECT_FALSE(app->HasVibrations());
    Boot();
    EXPECT_TRUE(app->HasVibrations());
    EXPECT_FALSE(app->Vibrations().HapticEnabled()) << "a fresh save has haptics off";
}

TEST_F(AudioTest, WithoutADeviceTheGameRunsSilently) {
    auto s = Settings();
    // SetUp has already built an app with the recorders; it is torn down before another is made
    // from settings that weren't given them.
    app.reset();
    Make(std::move(s));
    StartToMenu();
    EXPECT_FALSE(Audio().IsMusicPlaying());
    Audio().Play(SoundIds::Win);
    app->Scenes().LoadSceneSwitch(Core::SceneSystem::GAME_SCENE, Core::SceneTypes::LevelScene);
    EXPECT_TRUE(RunUntil([&] { return InScene("GameScene"); }));
}

} // namespace
