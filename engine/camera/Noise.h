#pragma once
// Smooth 2-D gradient noise in [0, 1], the same everywhere for the same inputs (no state).
namespace Engine {
float PerlinNoise(float x, float y);
}
