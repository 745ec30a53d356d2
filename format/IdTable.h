#pragma once
// IdTable: object ids by key, for the writer's tables (texts written once, records reached twice).
// One flat array probed linearly: adding an entry allocates nothing until the table doubles, which a
// node per entry (std::unordered_map) would. Ids are positive; 0 marks a free slot.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Format::Nrbf {

// A hash of a text read eight bytes at a time.
inline std::uint64_t HashText(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    std::uint64_t h = 0x9E37'79B9'7F4A'7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xFF51'AFD7'ED55'8CCDull;
        h ^= h >> 32;
    }
    // The last bytes in whole loads, never byte by byte into a word (loading a word stored in parts
    // stalls the processor).
    if (n) {
        std::uint64_t w;
        if (s.size() >= 8) {
            std::memcpy(&w, s.data() + s.size() - 8, 8); // overlaps bytes hashed already
        } else if (n >= 4) {
            std::uint32_t a, b;
            std::memcpy(&a, p, 4);
            std::memcpy(&b, p + n - 4, 4);
            w = a | (static_cast<std::uint64_t>(b) << 32);
        } else {
            w = static_cast<std::uint8_t>(p[0]) |
                static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[n / 2])) << 8 |
                static_cast<std::uint64_t>(static_cast<std::uint8_t>(p[n - 1])) << 16;
        }
        h = (h ^ w) * 0xC4CE'B9FE'1A85'EC53ull;
    }
    return h ^ (h >> 29);
}

inline std::uint64_t HashPointer(const void* p) {
    const auto v = reinterpret_cast<std::uintptr_t>(p) * 0x9E37'79B9'7F4A'7C15ull;
    return v ^ (v >> 31);
}

// Keys are pointers or text views; a view's text must outlive the table.
template <class K> class IdTable {
public:
    explicit IdTable(std::size_t expected = 16) {
        std::size_t n = 16;
        _shift = 60;
        while (3 * n < 4 * expected) {
            n *= 2;
            --_shift;
        }
        _slots.resize(n);
    }

    // The id stored for the key; when there is none, stores `id` and answers 0.
    std::int32_t FindOrAdd(K key, std::int32_t id) {
        const std::uint64_t h = Hash(key);
        const std::size_t mask = _slots.size() - 1;
        for (std::size_t i = h >> _shift;; i = (i + 1) & mask) {
            Slot& s = _slots[i];
            if (s.Id == 0) {
                if (4 * (_count + 1) > 3 * _slots.size()) {
                    Grow();
                    Insert(key, h, id);
                } else {
                    Set(s, key, h, id);
                }
                ++_count;
                return 0;
            }
            if (s.Hash == h && s.Key == key)
                return s.Id;
        }
    }

private:
    struct Slot {
        K Key{};
        std::uint64_t Hash = 0;
        std::int32_t Id = 0;
    };

    static std::uint64_t Hash(std::string_view s) { return HashText(s); }
    static std::uint64_t Hash(const void* p) { return HashPointer(p); }

    // Field by field: a whole slot is copied in overlapping parts, which stalls a later load.
    static void Set(Slot& s, K key, std::uint64_t h, std::int32_t id) {
        s.Key = key;
        s.Hash = h;
        s.Id = id;
    }
    void Insert(K key, std::uint64_t h, std::int32_t id) {
        const std::size_t mask = _slots.size() - 1;
        std::size_t i = h >> _shift;
        while (_slots[i].Id != 0)
            i = (i + 1) & mask;
        Set(_slots[i], key, h, id);
    }
    void Grow() {
        std::vector<Slot> old(_slots.size() * 2);
        old.swap(_slots);
        --_shift;
        for (const Slot& s : old)
            if (s.Id != 0)
                Insert(s.Key, s.Hash, s.Id);
    }

    std::vector<Slot> _slots;
    std::size_t _count = 0;
    int _shift; // a slot is found from the hash's top bits, the best mixed ones
};

} // namespace Format::Nrbf
