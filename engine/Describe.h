#pragma once
// Describe: a record's fields listed once, beside the record, and walked by every form that stores
// or shows the record (the save file, its JSON form, the test dumps). Each entry is the field's
// name and member pointer; the member's type is its kind, from which each form picks how it writes
// and reads the value.
//
// A record declares its fields through a table macro of entries F(type, name, default...), and
// expands it twice: with ENGINE_DECLARE_FIELD inside the record (the member and its default) and
// with ENGINE_DESCRIBE_FIELD in the record's Describe specialisation (the entry). So the member,
// its default and its entry come from one line and cannot drift apart, which a hand-kept list
// beside hand-written members could not promise: the language cannot list a class's members.
//
// A record's descriptor is a struct in the record's own namespace, named by declaring
// `Descriptor DescribeRecord(R*);` there (found by argument-dependent lookup, so the descriptor sees
// the record's namespace). It provides TypeName (the record's stored type name), Fields (a tuple of
// FieldInfo, in the record's order) and, for a record derived from another described one,
// `using Base = ...` (Fields then lists only the derived record's own fields).
#include <string_view>
#include <tuple>
#include <type_traits>

namespace Engine {

template <class R, class T> struct FieldInfo {
    using Record = R;
    using Type = T;
    std::string_view Name;
    T R::*Member;
};

template <class R> using Describe = decltype(DescribeRecord(static_cast<R*>(nullptr)));

#define ENGINE_DECLARE_FIELD(type, name, ...) type name = __VA_ARGS__;
#define ENGINE_DESCRIBE_FIELD(type, name, ...) ::Engine::FieldInfo<Self, type>{#name, &Self::name},

template <class R, class = void> struct HasDescribedBase : std::false_type {};
template <class R> struct HasDescribedBase<R, std::void_t<typename Describe<R>::Base>> : std::true_type {};

// The record's own fields, in order (not those of its base).
template <class R, class F> constexpr void ForEachOwnField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, Describe<R>::Fields);
}

// Every field, the base record's first: the order of the JSON form and of the dumps.
template <class R, class F> constexpr void ForEachField(F&& f) {
    if constexpr (HasDescribedBase<R>::value)
        ForEachField<typename Describe<R>::Base>(f);
    ForEachOwnField<R>(f);
}

// Every field, the record's own first and then its base's: the order of the binary form.
template <class R, class F> constexpr void ForEachFieldDerivedFirst(F&& f) {
    ForEachOwnField<R>(f);
    if constexpr (HasDescribedBase<R>::value)
        ForEachFieldDerivedFirst<typename Describe<R>::Base>(f);
}

// Calls f with the field named `name` (own or inherited); false when the record has none.
template <class R, class F> constexpr bool VisitField(std::string_view name, F&& f) {
    const bool own =
        std::apply([&](const auto&... field) { return ((field.Name == name && (f(field), true)) || ...); },
                   Describe<R>::Fields);
    if constexpr (HasDescribedBase<R>::value)
        return own || VisitField<typename Describe<R>::Base>(name, f);
    else
        return own;
}

} // namespace Engine
