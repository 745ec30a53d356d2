#pragma once
// EnumTable: the one name <-> value table of an enumeration, shared by content loading, the JSON
// views and the save file. ENGINE_ENUM declares the enumeration and its table from one member list,
// so the two cannot drift apart.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <utility>

namespace Engine {

template <class E, std::size_t N> struct EnumTable {
    std::array<std::pair<E, std::string_view>, N> Entries;

    constexpr std::optional<E> FromName(std::string_view name) const {
        for (const auto& [value, n] : Entries)
            if (n == name)
                return value;
        return std::nullopt;
    }
    constexpr std::optional<E> FromValue(int value) const {
        for (const auto& [v, n] : Entries)
            if (static_cast<int>(v) == value)
                return v;
        return std::nullopt;
    }
    // The member's name, or an empty view for a value outside the enumeration.
    constexpr std::string_view Name(E value) const {
        for (const auto& [v, n] : Entries)
            if (v == value)
                return n;
        return {};
    }
    // The member's place in declaration order, or nothing for a value outside the enumeration.
    constexpr std::optional<std::size_t> IndexOf(E value) const {
        for (std::size_t i = 0; i < N; ++i)
            if (Entries[i].first == value)
                return i;
        return std::nullopt;
    }
    constexpr std::size_t Size() const { return N; }
    // Every member in declaration order.
    constexpr std::array<E, N> Values() const {
        std::array<E, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            values[i] = Entries[i].first;
        return values;
    }
    // Values strictly rising in declaration order: no two members share a number, so a number read
    // from a file names one member.
    constexpr bool ValuesRise() const {
        for (std::size_t i = 1; i < N; ++i)
            if (!(static_cast<long long>(Entries[i - 1].first) < static_cast<long long>(Entries[i].first)))
                return false;
        return true;
    }
    // Whether `list` names every member exactly once, in declaration order (for side tables keyed
    // by the enumeration, such as a registry with one row per member).
    template <std::size_t M> constexpr bool ListedInOrder(const E (&list)[M]) const {
        if (M != N)
            return false;
        for (std::size_t i = 0; i < N; ++i)
            if (list[i] != Entries[i].first)
                return false;
        return true;
    }
};

} // namespace Engine

// ENGINE_ENUM(Name, Underlying, LIST) declares `enum class Name : Underlying` and its table
// `NameTable`. LIST is a macro taking one macro argument X and calling X(Member, value) once per
// member in declaration order; values are spelled out because files hold them.
#define ENGINE_ENUM_MEMBER_(member, value) member = value,
#define ENGINE_ENUM_ENTRY_(member, value) std::pair<EnumType_, std::string_view>{EnumType_::member, #member},
#define ENGINE_ENUM(Name, Underlying, LIST)                                                                  \
    enum class Name : Underlying { LIST(ENGINE_ENUM_MEMBER_) };                                              \
    inline constexpr auto Name##Table = [] {                                                                 \
        using EnumType_ = Name;                                                                              \
        constexpr std::array entries{LIST(ENGINE_ENUM_ENTRY_)};                                              \
        return ::Engine::EnumTable<Name, std::tuple_size_v<decltype(entries)>>{entries};                     \
    }();                                                                                                     \
    static_assert(Name##Table.ValuesRise(), #Name ": member values must rise in declaration order")
