/*
 * Converts a DateTime between its ticks and three other forms: the packed 64-bit value, Unix
 * microseconds and ISO 8601 text. ToIso8601 splits the ticks into days and time of day and gives
 * the days to CivilFromDays; FromIso8601 checks each field and joins them again through
 * DaysFromCivil. The two day helpers are inverses and must change together. No conversion moves a
 * time between zones: the kind is a label carried along.
 */
#include "game/meta/DateTime.h"

#include <cstdio>

namespace Game {

namespace {

// The 719,162 days from 0001-01-01 to 1970-01-01, times TicksPerDay.
constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
constexpr std::int64_t TicksPerDay = 864'000'000'000;
constexpr std::uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFull;

// Days since 0001-01-01 for a proleptic Gregorian date, and back (civil-from-days on a 400-year era).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as part of the previous year, which puts the leap day at the very
    // end of a counted year.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is moved down first to land in its own
    // era.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of a year that starts on 1 March, from 0; 153 days per five months reproduces the uneven
    // month lengths. For 5 March it is (0 + 2) / 5 + 5 - 1 = 4.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    // 2024-03-05 is year 24 of era 5: 8760 + 6 - 0 + 4 = 8770, and the result is 730485 + 8770 -
    // 306 = 738949.
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 306; // 0001-03-01 based shifted to 0001-01-01
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 306;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // The leap days passed in the era are taken out before dividing by 365; otherwise they would
    // add up and push late days into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    // mp counts months from March as 0, so 10 and 11 are January and February, and the line below
    // moves those two into the next calendar year.
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(std::int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; FromIso8601 checks that before it calls.
unsigned DaysInMonth(std::int64_t y, unsigned m) {
    static constexpr unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

} // namespace

std::uint64_t DateTime::ToBinary() const {
    return (static_cast<std::uint64_t>(Ticks) & TicksMask) | (static_cast<std::uint64_t>(Kind) << 62);
}

std::optional<DateTime> DateTime::FromBinary(std::uint64_t raw) {
    const auto ticks = static_cast<std::int64_t>(raw & TicksMask);
    if (ticks > MaxTicks)
        return std::nullopt;
    const auto kindBits = static_cast<unsigned>(raw >> 62);
    // 3 is a local time inside the repeated hour of a daylight-saving change: still local.
    const DateTimeKind kind = kindBits == 0   ? DateTimeKind::Unspecified
                              : kindBits == 1 ? DateTimeKind::Utc
                                              : DateTimeKind::Local;
    return DateTime{ticks, kind};
}

DateTime DateTime::FromUnixMicroseconds(std::int64_t us, DateTimeKind kind) {
    return DateTime{UnixEpochTicks + us * 10, kind};
}

// Ten ticks make a microsecond, so the last tick digit is lost: 1234567 ticks after the epoch give
// 123456.
std::int64_t DateTime::ToUnixMicroseconds() const {
    return (Ticks - UnixEpochTicks) / 10;
}

std::string DateTime::ToIso8601() const {
    // Ticks outside the range are moved to its nearer end, which keeps the year within four
    // digits.
    const std::int64_t t = Ticks < 0 ? 0 : (Ticks > MaxTicks ? MaxTicks : Ticks);
    const std::int64_t days = t / TicksPerDay;
    std::int64_t rest = t % TicksPerDay;
    std::int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    const auto hh = static_cast<int>(rest / (3600 * TicksPerSecond));
    rest %= 3600 * TicksPerSecond;
    const auto mm = static_cast<int>(rest / (60 * TicksPerSecond));
    rest %= 60 * TicksPerSecond;
    const auto ss = static_cast<int>(rest / TicksPerSecond);
    const auto frac = static_cast<long long>(rest % TicksPerSecond);
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(y), m, d, hh, mm,
                  ss);
    std::string out = buf;
    if (frac != 0) {
        // Seven fraction digits without the trailing zeros.
        std::snprintf(buf, sizeof buf, ".%07lld", frac);
        std::string f = buf;
        // frac is not 0, so a nonzero digit stops the loop before the point: ".1200000" becomes
        // ".12".
        while (f.back() == '0')
            f.pop_back();
        out += f;
    }
    if (Kind == DateTimeKind::Utc)
        out += 'Z';
    return out;
}

std::optional<DateTime> DateTime::FromIso8601(std::string_view s) {
    auto digits = [&](std::size_t pos, std::size_t n, std::int64_t& out) {
        if (pos + n > s.size())
            return false;
        out = 0;
        for (std::size_t i = pos; i < pos + n; ++i) {
            if (s[i] < '0' || s[i] > '9')
                return false;
            out = out * 10 + (s[i] - '0');
        }
        return true;
    };
    std::int64_t y, mo, d, h, mi, se;
    // The order matters: the length is tested before the fixed positions are indexed, and a number
    // is used further down only after its digits were accepted.
    if (!digits(0, 4, y) || s.size() < 19 || s[4] != '-' || !digits(5, 2, mo) || s[7] != '-' ||
        !digits(8, 2, d) || s[10] != 'T' || !digits(11, 2, h) || s[13] != ':' || !digits(14, 2, mi) ||
        s[16] != ':' || !digits(17, 2, se))
        return std::nullopt;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, static_cast<unsigned>(mo)) || h > 23 ||
        mi > 59 || se > 59)
        return std::nullopt;
    std::size_t pos = 19;
    std::int64_t frac = 0;
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        std::size_t n = 0;
        while (pos + n < s.size() && s[pos + n] >= '0' && s[pos + n] <= '9')
            ++n;
        if (n == 0 || n > 7)
            return std::nullopt;
        digits(pos, n, frac);
        // Scales the fraction to ticks: ".5" is read as 5 and becomes 5000000.
        for (std::size_t i = n; i < 7; ++i)
            frac *= 10;
        pos += n;
    }
    DateTimeKind kind = DateTimeKind::Local;
    if (pos < s.size() && s[pos] == 'Z') {
        kind = DateTimeKind::Utc;
        ++pos;
    } else if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) {
        // A local time written with its offset: the wall-clock time is what the game keeps.
        std::int64_t oh, om;
        if (!digits(pos + 1, 2, oh) || pos + 3 >= s.size() || s[pos + 3] != ':' || !digits(pos + 4, 2, om) ||
            oh > 14 || om > 59)
            return std::nullopt;
        pos += 6;
    }
    // Text left after the suffix, even one space, refuses the whole value.
    if (pos != s.size())
        return std::nullopt;
    const std::int64_t ticks =
        DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * TicksPerDay +
        ((h * 60 + mi) * 60 + se) * TicksPerSecond + frac;
    return DateTime{ticks, kind};
}

} // namespace Game
