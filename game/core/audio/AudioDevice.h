#pragma once
// IAudioDevice: what the sound services ask of the platform's mixer. Sounds are named (the clip's
// name, such as "enemy_hit"); the device finds and decodes them itself. A started sound is a voice
// that can be turned down, stopped and asked about; a voice that ended or was cut answers false to
// IsPlaying. The mixer's exposed parameters ("MasterVolume", in decibels) are read and written by
// name. The window provides one over SDL_mixer; headless runs and tests use SilentAudioDevice or a
// fake. Shared by the application context and every emitter, so it outlives the last of them.
#include <map>
#include <string>

namespace Game::Audio {

using VoiceId = int;
inline constexpr VoiceId NoVoice = -1;

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;

    // Starts the clip at a volume of 0..1 and a playback-rate pitch (1: as recorded); NoVoice when
    // it cannot play (no such clip, no free channel, no device).
    virtual VoiceId Play(const std::string& clip, float volume, float pitch, bool loop) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // The clip's length in seconds at pitch 1; 0 for a clip it cannot play.
    virtual float ClipLength(const std::string& clip) = 0;
    // The mixer's exposed parameters; false for a name it does not have.
    virtual bool SetFloat(const std::string& name, float value) = 0;
    virtual bool GetFloat(const std::string& name, float& value) const = 0;
};

// No device: nothing plays, the exposed master volume is kept so the settings still round-trip.
class SilentAudioDevice : public IAudioDevice {
public:
    VoiceId Play(const std::string&, float, float, bool) override { return NoVoice; }
    void SetVolume(VoiceId, float) override {}
    void Stop(VoiceId) override {}
    bool IsPlaying(VoiceId) const override { return false; }
    float ClipLength(const std::string&) override { return 0.0f; }
    bool SetFloat(const std::string& name, float value) override {
        if (name != "MasterVolume")
            return false;
        _master = value;
        return true;
    }
    bool GetFloat(const std::string& name, float& value) const override {
        if (name != "MasterVolume")
            return false;
        value = _master;
        return true;
    }

private:
    float _master = 0.0f;
};

} // namespace Game::Audio
