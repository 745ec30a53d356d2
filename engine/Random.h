#pragma once
// Random: the seedable uniform generator shared by a world (PCG32). One instance per battle or tool
// run, handed to whoever draws, so a run is reproducible from its seed.
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint32_t NextUInt();

    // Integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Integer from x to y, both ends included.
    int RangeInclusive(int x, int y) { return Range(x, y + 1); }
    // Float in [a, b], both ends included.
    float Range(float a, float b);
    // Float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::uint64_t _state = 0;
    std::uint64_t _inc = 0;
};

// Fisher-Yates from the end: i := count; while i > 1: j := [0, i); i := i - 1; swap j and i.
template <class T> void Shuffle(std::vector<T>& list, Random& random) {
    int i = static_cast<int>(list.size());
    while (i > 1) {
        const int j = random.Range(0, i);
        --i;
        using std::swap;
        swap(list[static_cast<std::size_t>(j)], list[static_cast<std::size_t>(i)]);
    }
}

} // namespace Engine
