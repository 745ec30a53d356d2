#pragma once
// Number rules shared by the game: rounding, coefficient products and the short number format.
#include <cstdint>
#include <string>

namespace Engine {

// Integer results of the game's arithmetic saturate at the int range instead of wrapping around
// (or, from a float, being undefined); a NaN gives 0.
int SaturateToInt(long long value);
int SaturateToInt(float value);
int SaturatingAdd(int a, int b);
int SaturatingMul(int a, int b);

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2); saturates.
int RoundHalfEven(float value);

// coefficient x value in single precision, truncated toward zero; saturates.
int MulTrunc(float coefficient, int value);

// 999 -> "999", 1500 -> "1.5k", 999999 -> "999.99k", 2500000 -> "2.5m", above -> "b";
// upper selects "K", "M", "B". Decimals are truncated, never rounded up.
std::string FormatShort(std::int64_t n, bool upper = false);

} // namespace Engine
