/*
 * Plays named sound clips on a fixed set of SDL_mixer channels and hands callers voice ids in
 * place of channel numbers. A play request loads the clip on first use, picks the copy for its
 * pitch, takes an idle channel and notes the new voice against it. Later calls find the channel
 * through that note, so an id whose channel has gone to a newer sound matches nothing. When the
 * device did not open, play and length requests return at once and the master volume is only
 * remembered.
 */
#include "app/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace App {

namespace {
constexpr const char* MasterVolume = "MasterVolume";

// Maps a gain of 0 to 1 onto SDL_mixer's 0 to 128: 0.5 gives 64, and anything above 1 stays at
// 128.
int ToMixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

SdlAudioDevice::SdlAudioDevice(std::filesystem::path soundsFolder, const Engine::Logger& log)
    : _folder(std::move(soundsFolder)), _log(log) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        _log.Warning(std::string("audio: no audio device (") + SDL_GetError() + "); the game plays silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        _log.Warning(std::string("audio: cannot open the audio device (") + Mix_GetError() +
                     "); the game plays silently");
        // The destructor does nothing while _open is false, so this path has to undo the earlier
        // steps itself.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    _open = true;
    Uint16 format = 0;
    // The device may open with other values than those asked for; clip lengths and resampling
    // depend on the real ones.
    Mix_QuerySpec(&_frequency, &format, &_outputChannels);
    _s16 = format == AUDIO_S16SYS;
    Mix_AllocateChannels(Channels);
    _channelVoice.assign(Channels, Game::Audio::NoVoice);
    Mix_MasterVolume(MIX_MAX_VOLUME);
}

SdlAudioDevice::~SdlAudioDevice() {
    if (!_open)
        return;
    // Channels stop before the chunks they read from are freed, and the chunks go before the mixer
    // closes.
    Mix_HaltChannel(-1);
    for (auto& [name, clip] : _clips) {
        for (auto& [step, chunk] : clip->Pitched)
            Mix_FreeChunk(chunk);
        if (clip->Chunk)
            Mix_FreeChunk(clip->Chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudioDevice::Clip* SdlAudioDevice::Load(const std::string& name) {
    if (auto it = _clips.find(name); it != _clips.end())
        return it->second.get();
    if (_missing.contains(name))
        return nullptr;
    std::string why = "no file " + (_folder / (name + ".ogg")).string();
    for (const char* ext : {".ogg", ".wav"}) {
        const std::filesystem::path file = _folder / (name + ext);
        if (!std::filesystem::exists(file))
            continue;
        if (Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str())) {
            auto clip = std::make_unique<Clip>();
            clip->Chunk = chunk;
            const int bytesPerFrame = _outputChannels * 2;
            // The chunk is already in the output format, so its size gives its length: at 44100 Hz
            // with two 16-bit channels, 176400 bytes are 1 second.
            clip->Seconds =
                bytesPerFrame > 0 && _frequency > 0
                    ? static_cast<float>(chunk->alen) / static_cast<float>(bytesPerFrame * _frequency)
                    : 0.0f;
            return (_clips[name] = std::move(clip)).get();
        }
        why = file.string() + ": " + Mix_GetError();
        // The first file that exists decides: when it fails to decode, the other extension is not
        // tried.
        break;
    }
    _missing.insert(name);
    _log.Warning("audio: sound \"" + name + "\" cannot be played (" + why + ")");
    return nullptr;
}

Mix_Chunk* SdlAudioDevice::AtPitch(Clip& clip, float pitch) {
    // Pitch becomes a whole number of 0.02 steps, which is also the cache key: 1.5 gives 75, and
    // 1.005 rounds to 50, the unchanged clip. Each early return falls back to the original chunk,
    // so the sound still plays, at its normal pitch.
    const int step = static_cast<int>(std::lround(std::clamp(pitch, 0.25f, 4.0f) * 50.0f));
    if (step == 50 || !_s16 || _outputChannels <= 0)
        return clip.Chunk;
    if (auto it = clip.Pitched.find(step); it != clip.Pitched.end())
        return it->second;
    // Linear resampling of the decoded frames: a higher pitch plays faster and shorter.
    const float rate = static_cast<float>(step) / 50.0f;
    const int channels = _outputChannels;
    const auto* in = reinterpret_cast<const std::int16_t*>(clip.Chunk->abuf);
    const std::size_t inFrames = clip.Chunk->alen / (2u * static_cast<unsigned>(channels));
    // At rate 1.5, 3000 input frames become 2000.
    const std::size_t outFrames = static_cast<std::size_t>(static_cast<float>(inFrames) / rate);
    if (inFrames < 2 || outFrames == 0)
        return clip.Chunk;
    const std::size_t bytes = outFrames * 2u * static_cast<unsigned>(channels);
    // SDL's allocator is needed because Mix_FreeChunk later releases this buffer with SDL's own
    // free.
    auto* out = static_cast<std::int16_t*>(SDL_malloc(bytes));
    if (!out)
        return clip.Chunk;
    for (std::size_t f = 0; f < outFrames; ++f) {
        const float at = static_cast<float>(f) * rate;
        // Stopping at the second-last frame keeps i + 1 inside the clip, and capping t at 1 holds
        // the last frame. With 100 frames at rate 0.5, output frame 199 reads position 99.5, so i
        // is 98 and t drops from 1.5 to 1.
        const std::size_t i = std::min(static_cast<std::size_t>(at), inFrames - 2);
        const float t = std::min(at - static_cast<float>(i), 1.0f);
        for (int c = 0; c < channels; ++c) {
            const float a = in[i * static_cast<unsigned>(channels) + static_cast<unsigned>(c)];
            const float b = in[(i + 1) * static_cast<unsigned>(channels) + static_cast<unsigned>(c)];
            out[f * static_cast<unsigned>(channels) + static_cast<unsigned>(c)] =
                static_cast<std::int16_t>(a + (b - a) * t);
        }
    }
    // The chunk points at the buffer without copying it, so the buffer is freed here only when no
    // chunk was made.
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(out), static_cast<Uint32>(bytes));
    if (!chunk) {
        SDL_free(out);
        return clip.Chunk;
    }
    // The chunk frees its samples with it.
    chunk->allocated = 1;
    clip.Pitched[step] = chunk;
    return chunk;
}

Game::Audio::VoiceId SdlAudioDevice::Play(const std::string& name, float volume, float pitch, bool loop) {
    if (!_open)
        return Game::Audio::NoVoice;
    Clip* clip = Load(name);
    if (!clip)
        return Game::Audio::NoVoice;
    Mix_Chunk* chunk = AtPitch(*clip, pitch);
    // A channel first, so its volume is set before the first samples are mixed.
    int channel = -1;
    for (int c = 0; c < Channels; ++c)
        if (!Mix_Playing(c)) {
            channel = c;
            break;
        }
    if (channel < 0)
        return Game::Audio::NoVoice; // every channel busy: this one is dropped
    Mix_Volume(channel, ToMixVolume(volume));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0)
        return Game::Audio::NoVoice;
    // Ids count up from 1 and are not reused when a channel is. Overwriting the channel's entry is
    // what retires the previous voice.
    const Game::Audio::VoiceId voice = _nextVoice++;
    _channelVoice[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

int SdlAudioDevice::ChannelOf(Game::Audio::VoiceId voice) const {
    if (voice == Game::Audio::NoVoice)
        return -1;
    for (std::size_t c = 0; c < _channelVoice.size(); ++c)
        if (_channelVoice[c] == voice)
            return static_cast<int>(c);
    return -1;
}

void SdlAudioDevice::SetVolume(Game::Audio::VoiceId voice, float volume) {
    if (const int c = ChannelOf(voice); c >= 0)
        Mix_Volume(c, ToMixVolume(volume));
}

void SdlAudioDevice::Stop(Game::Audio::VoiceId voice) {
    if (const int c = ChannelOf(voice); c >= 0) {
        Mix_HaltChannel(c);
        _channelVoice[static_cast<std::size_t>(c)] = Game::Audio::NoVoice;
    }
}

bool SdlAudioDevice::IsPlaying(Game::Audio::VoiceId voice) const {
    // A sound that ends by itself leaves its id in the table, so the channel must also be asked
    // whether it still plays.
    const int c = ChannelOf(voice);
    return c >= 0 && Mix_Playing(c) != 0;
}

float SdlAudioDevice::ClipLength(const std::string& name) {
    if (!_open)
        return 0.0f;
    const Clip* clip = Load(name);
    return clip ? clip->Seconds : 0.0f;
}

bool SdlAudioDevice::SetFloat(const std::string& name, float value) {
    if (name != MasterVolume)
        return false;
    _masterDb = std::clamp(value, -80.0f, 20.0f);
    if (_open) {
        // Decibels to a gain; at -80 dB nothing is left.
        const float gain = _masterDb <= -80.0f ? 0.0f : std::pow(10.0f, _masterDb / 20.0f);
        // -20 dB is a gain of 0.1, mixer volume 13. Values above 0 dB are kept for GetFloat but
        // sound no louder than 0 dB.
        Mix_MasterVolume(ToMixVolume(gain));
    }
    return true;
}

bool SdlAudioDevice::GetFloat(const std::string& name, float& value) const {
    if (name != MasterVolume)
        return false;
    value = _masterDb;
    return true;
}

} // namespace App
