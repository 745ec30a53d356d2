#pragma once
// SdlAudioDevice: the audio device over SDL_mixer. It opens SDL's audio (whatever driver SDL picks, or
// SDL_AUDIODRIVER's: "dummy" plays into nothing, "disk" writes the mix to SDL_DISKAUDIOFILE) and
// plays each named clip from the sounds folder (NAME.ogg, else NAME.wav), decoded once and kept.
// A pitch other than 1 plays a resampled copy (kept per pitch step of 0.02). The exposed master
// volume "MasterVolume" is in decibels (0: full, -80: silent) and sets SDL_mixer's master volume.
//
// When the device cannot open it says so once and plays nothing; a clip that is missing or cannot
// be decoded is reported once by name and never plays. Owned by the window's run; SDL's audio is
// closed with it.
#include "engine/Log.h"
#include "game/core/audio/AudioDevice.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace App {

class SdlAudioDevice : public Game::Audio::IAudioDevice {
public:
    static constexpr int Channels = 24;

    SdlAudioDevice(std::filesystem::path soundsFolder, const Engine::Logger& log);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool IsOpen() const { return _open; }

    Game::Audio::VoiceId Play(const std::string& clip, float volume, float pitch, bool loop) override;
    void SetVolume(Game::Audio::VoiceId voice, float volume) override;
    void Stop(Game::Audio::VoiceId voice) override;
    bool IsPlaying(Game::Audio::VoiceId voice) const override;
    float ClipLength(const std::string& clip) override;
    bool SetFloat(const std::string& name, float value) override;
    bool GetFloat(const std::string& name, float& value) const override;

private:
    struct Clip {
        Mix_Chunk* Chunk = nullptr;
        float Seconds = 0.0f;
        std::map<int, Mix_Chunk*> Pitched;
    };
    // The decoded clip, or null (reported once) when it cannot be had.
    Clip* Load(const std::string& name);
    Mix_Chunk* AtPitch(Clip& clip, float pitch);
    int ChannelOf(Game::Audio::VoiceId voice) const;

    std::filesystem::path _folder;
    const Engine::Logger& _log;
    bool _open = false;
    int _frequency = 0;
    int _outputChannels = 0;
    bool _s16 = false;
    float _masterDb = 0.0f;
    std::map<std::string, std::unique_ptr<Clip>> _clips;
    std::set<std::string> _missing;
    std::vector<Game::Audio::VoiceId> _channelVoice;
    Game::Audio::VoiceId _nextVoice = 1;
};

} // namespace App
