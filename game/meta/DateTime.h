#pragma once
// DateTime: a moment as the save file stores it, 100-nanosecond ticks since 0001-01-01 plus the kind
// (unspecified, UTC or local). The game stores local time; nothing here reads a clock, the host
// passes the current moment in.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Game {

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    // Ticks of 0001-01-01 .. 9999-12-31 23:59:59.9999999, the range the stored form can hold.
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;

    std::int64_t Ticks = 0;
    DateTimeKind Kind = DateTimeKind::Local;

    // The stored 64-bit form: ticks in the low 62 bits, the kind in the top two.
    std::uint64_t ToBinary() const;
    // Refuses values whose ticks lie outside the range or whose kind bits are not a kind.
    static std::optional<DateTime> FromBinary(std::uint64_t raw);

    // From Unix time in microseconds (already shifted to the wanted clock) and back.
    static DateTime FromUnixMicroseconds(std::int64_t us, DateTimeKind kind);
    std::int64_t ToUnixMicroseconds() const;

    // ISO 8601 with up to seven fraction digits, "2024-03-05T14:07:09.1234567"; UTC ends in "Z".
    std::string ToIso8601() const;
    // Accepts the form above (fraction optional, 1-7 digits); "Z" gives UTC, no suffix or an offset
    // ("+01:00", whose wall-clock time is kept) gives local time.
    static std::optional<DateTime> FromIso8601(std::string_view text);

    friend bool operator==(const DateTime&, const DateTime&) = default;
};

} // namespace Game
