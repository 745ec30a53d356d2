/*
 * Numeric conversions that end in range instead of overflowing, plus short text for large counts.
 * The arithmetic and rounding helpers finish in a SaturateToInt overload, so results stick at the
 * int limits.
 */
#include "engine/Numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

int SaturateToInt(long long value) {
    constexpr long long lo = std::numeric_limits<int>::min();
    constexpr long long hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, lo, hi));
}

// The range tests must precede the cast, since converting NaN or an out-of-range float to int is
// undefined.
int SaturateToInt(float value) {
    if (std::isnan(value))
        return 0;
    // 2^31 is the first float above the int range; the int minimum, -2^31, is a float exactly.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Widening one operand first makes the sum 64-bit, so it cannot overflow before the clamp.
int SaturatingAdd(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) + b);
}

int SaturatingMul(int a, int b) {
    return SaturateToInt(static_cast<long long>(a) * b);
}

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5, whose floor is -3, gives -2.
int RoundHalfEven(float value) {
    const float floor = std::floor(value);
    const float diff = value - floor;
    float result = floor;
    if (diff > 0.5f)
        result = floor + 1.0f;
    else if (diff == 0.5f)
        result = std::fmod(floor, 2.0f) == 0.0f ? floor : floor + 1.0f;
    return SaturateToInt(result);
}

int MulTrunc(float coefficient, int value) {
    const float product = coefficient * static_cast<float>(value);
    return SaturateToInt(product); // conversion truncates toward zero
}

// Negative numbers also leave here, unshortened.
std::string FormatShort(std::int64_t n, bool upper) {
    if (n < 1000)
        return std::to_string(n);
    std::int64_t hundredths = 0;
    char suffix = 'k';
    // Division truncates, so 999,999 becomes 99,999 hundredths and prints 999.99k, never 1000k.
    if (n <= 999'999) {
        hundredths = n / 10;
        suffix = 'k';
    } else if (n <= 999'999'999) {
        hundredths = n / 10'000;
        suffix = 'm';
    } else {
        hundredths = n / 10'000'000;
        suffix = 'b';
    }
    std::string text = std::to_string(hundredths / 100);
    const auto frac = static_cast<int>(hundredths % 100);
    if (frac != 0) {
        text += '.';
        text += static_cast<char>('0' + frac / 10);
        // Drops a trailing zero but keeps a leading one: 1,500 gives 1.5k, 1,050 gives 1.05k.
        if (frac % 10 != 0)
            text += static_cast<char>('0' + frac % 10);
    }
    text += upper ? static_cast<char>(suffix - 'a' + 'A') : suffix;
    return text;
}

} // namespace Engine
