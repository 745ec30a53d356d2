#pragma once
// Time: the two clocks of a world. Real time always runs; game time runs at the time scale (0 freezes
// it). The frame driver advances it; nothing reads a system clock by itself.
#include <cstdint>

namespace Engine {

enum class Clock { Game, Real };

class Time {
public:
    float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

    double Now(Clock clock) const { return clock == Clock::Game ? _gameTime : _realTime; }
    double GameTime() const { return _gameTime; }
    double RealTime() const { return _realTime; }
    float DeltaTime() const { return _deltaTime; }
    float UnscaledDeltaTime() const { return _unscaledDeltaTime; }
    float Delta(Clock clock) const { return clock == Clock::Game ? _deltaTime : _unscaledDeltaTime; }
    std::int64_t FrameCount() const { return _frameCount; }

    // Starts a new frame that lasted realDelta seconds of real time.
    void BeginFrame(float realDelta) {
        if (realDelta < 0.0f)
            realDelta = 0.0f;
        _unscaledDeltaTime = realDelta;
        _deltaTime = realDelta * _timeScale;
        _realTime += realDelta;
        _gameTime += _deltaTime;
        ++_frameCount;
    }

private:
    float _timeScale = 1.0f;
    double _gameTime = 0.0;
    double _realTime = 0.0;
    float _deltaTime = 0.0f;
    float _unscaledDeltaTime = 0.0f;
    std::int64_t _frameCount = 0;
};

} // namespace Engine
