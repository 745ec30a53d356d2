#pragma once
// Number rules shared by the game: rounding, coefficient products and the short number format.
#include <cstdint>
#include <string>

namespace Engine {

// Nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(float value);

// coefficient x value in single precision, truncated toward zero.
int MulTrunc(float coefficient, int value);

// 999 -> "999", 1500 -> "1.5k", 999999 -> "999.99k", 2500000 -> "2.5m", above -> "b";
// upper selects "K", "M", "B". Decimals are truncated, never rounded up.
std::string FormatShort(std::int64_t n, bool upper = false);

} // namespace Engine
