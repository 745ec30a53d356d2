/*
 * Pins down the exact results of the random draws and the number helpers. The random tests use
 * fixed seeds, so a run repeats itself, and they check ranges, repeatability and the order in
 * which a shuffle consumes draws. The number tests are mostly tables of input and expected output,
 * chosen around ties, signs and the limits of int.
 */
#include "engine/Numbers.h"
#include "engine/Random.h"

#include <gtest/gtest.h>
#include <limits>
#include <set>
#include <vector>

TEST(Random, IntegerRangeExcludesUpperBoundAndAnswersLowWhenEmpty) {
    Engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(3, 7);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
    // An empty or reversed range answers its lower bound instead of failing.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 2), 5);
    std::set<int> inclusive;
    for (int i = 0; i < 500; ++i)
        inclusive.insert(r.RangeInclusive(1, 3));
    EXPECT_EQ(inclusive, (std::set<int>{1, 2, 3}));
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Engine::Random r(11);
    // Started at the opposite ends, so the first draw replaces them and the later checks measure
    // real draws.
    float lo = 1, hi = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameSequenceDifferentSeedDiffers) {
    Engine::Random a(42), b(42), c(43);
    std::vector<int> va, vb, vc;
    for (int i = 0; i < 16; ++i) {
        va.push_back(a.Range(0, 1000));
        vb.push_back(b.Range(0, 1000));
        vc.push_back(c.Range(0, 1000));
    }
    EXPECT_EQ(va, vb);
    EXPECT_NE(va, vc);
}

TEST(Random, ShuffleWalksFromTheEndWithTheSharedDraws) {
    // Replaying the same draws by hand shows the order: j in [0, i), then swap j with i - 1.
    std::vector<int> list{0, 1, 2, 3, 4};
    Engine::Random r(5), replay(5);
    std::vector<int> expected = list;
    // Five items take four draws: the first picks j from 0 to 4 and swaps it with index 4, the
    // last picks from 0 to 1. An item may be swapped with itself. Another number or order of draws
    // in Shuffle would give a different list for the same seed.
    for (int i = 5; i > 1;) {
        const int j = replay.Range(0, i);
        --i;
        std::swap(expected[j], expected[i]);
    }
    Engine::Shuffle(list, r);
    EXPECT_EQ(list, expected);
    // Sorting shows that the shuffle neither lost nor doubled an item.
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Numbers, RoundHalfEven) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4, and -2.5 gives -2. Other values
    // go to the nearest integer.
    const std::pair<float, int> cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2}, {3.5f, 4},
                                           {1.4f, 1},   {2.4f, 2},   {2.6f, 3}, {-2.5f, -2},
                                           {-3.5f, -4}, {-1.2f, -1}, {7.0f, 7}};
    for (auto [in, out] : cases)
        EXPECT_EQ(Engine::RoundHalfEven(in), out) << in;
}

TEST(Numbers, CoefficientProductsTruncateTowardZero) {
    // The fraction is cut off, not rounded down: 1.5 x -3 is -4.5 and gives -4, where a floor
    // would give -5.
    struct Case {
        float k;
        int v;
        int out;
    } cases[] = {{1.5f, 3, 4},   {0.8f, 11, 8}, {0.8f, 7, 5}, {1.0f, 9, 9},
                 {1.5f, -3, -4}, {0.1f, 30, 3}, {0.0f, 50, 0}};
    for (auto c : cases)
        EXPECT_EQ(Engine::MulTrunc(c.k, c.v), c.out) << c.k << " x " << c.v;
}

TEST(Numbers, ResultsOutsideTheIntRangeSaturate) {
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    EXPECT_EQ(Engine::SaturatingAdd(Max, 1), Max);
    EXPECT_EQ(Engine::SaturatingAdd(Max - 5, 3), Max - 2);
    EXPECT_EQ(Engine::SaturatingAdd(Min, -1), Min);
    EXPECT_EQ(Engine::SaturatingMul(1'000'000, 3'000), Max);
    EXPECT_EQ(Engine::SaturatingMul(-1'000'000, 3'000), Min);
    // The largest square that fits an int, so it must come through exact; 46341 squared would
    // already be too large.
    EXPECT_EQ(Engine::SaturatingMul(46'340, 46'340), 2'147'395'600);
    // Float results: the int range's edges, beyond them, and no number at all.
    EXPECT_EQ(Engine::MulTrunc(10.0f, Max), Max);
    EXPECT_EQ(Engine::MulTrunc(-10.0f, Max), Min);
    EXPECT_EQ(Engine::MulTrunc(1.0f, Min), Min);
    EXPECT_EQ(Engine::MulTrunc(std::numeric_limits<float>::infinity(), 2), Max);
    // NaN has no side to saturate to, so it answers 0.
    EXPECT_EQ(Engine::MulTrunc(std::numeric_limits<float>::quiet_NaN(), 2), 0);
    // Max has no exact float and rounds up to one past the int range, so the result must be
    // clamped before it is converted back.
    EXPECT_EQ(Engine::RoundHalfEven(static_cast<float>(Max)), Max); // 2^31 as a float
    EXPECT_EQ(Engine::RoundHalfEven(-3e9f), Min);
    EXPECT_EQ(Engine::RoundHalfEven(2147483520.0f), 2147483520); // the largest float below 2^31
}

TEST(Numbers, ShortFormat) {
    struct Case {
        std::int64_t n;
        const char* lower;
        const char* upper;
    } cases[] = {{0, "0", "0"},
                 {999, "999", "999"},
                 {1000, "1k", "1K"},
                 {1500, "1.5k", "1.5K"},
                 {1234, "1.23k", "1.23K"},
                 {1009, "1k", "1K"},
                 {999999, "999.99k", "999.99K"},
                 {1000000, "1m", "1M"},
                 {2505000, "2.5m", "2.5M"},
                 {999999999, "999.99m", "999.99M"},
                 {1000000000, "1b", "1B"},
                 {12345678901, "12.34b", "12.34B"},
                 {-5, "-5", "-5"}};
    for (auto c : cases) {
        EXPECT_EQ(Engine::FormatShort(c.n), c.lower) << c.n;
        EXPECT_EQ(Engine::FormatShort(c.n, true), c.upper) << c.n;
    }
}
