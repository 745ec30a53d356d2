#pragma once
// EnumTable: the one name <-> value table of an enumeration, shared by content loading, the JSON
// views and the save file. Declare it next to the enumeration with the members in declaration order.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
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
    constexpr std::size_t Size() const { return N; }
};

template <class E, class... Pairs> constexpr auto MakeEnumTable(Pairs... pairs) {
    return EnumTable<E, sizeof...(Pairs)>{{std::pair<E, std::string_view>(pairs)...}};
}

} // namespace Engine
