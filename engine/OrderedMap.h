#pragma once
// OrderedMap: a small map that keeps its entries in insertion order, for the saved maps whose order
// is part of the state (the bot's deck is walked in it, and the file keeps it). A vector of pairs:
// lookups are linear, which suits maps of a few dozen entries. A new key goes to the end, erasing
// keeps the order of the rest, and two maps are equal only with the same entries in the same order.
// Keys must not be changed through an iterator.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace Engine {

template <class K, class V> class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using size_type = std::size_t;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    // As a list of insertions: a repeated key keeps its first value.
    OrderedMap(std::initializer_list<value_type> entries) {
        for (const auto& e : entries)
            try_emplace(e.first, e.second);
    }

    iterator begin() { return _entries.begin(); }
    iterator end() { return _entries.end(); }
    const_iterator begin() const { return _entries.begin(); }
    const_iterator end() const { return _entries.end(); }
    size_type size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    void clear() { _entries.clear(); }
    void reserve(size_type n) { _entries.reserve(n); }

    template <class Q> iterator find(const Q& key) {
        return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class Q> const_iterator find(const Q& key) const {
        return std::find_if(begin(), end(), [&](const value_type& e) { return e.first == key; });
    }
    template <class Q> bool contains(const Q& key) const { return find(key) != end(); }

    V& at(const K& key) {
        auto it = find(key);
        if (it == end())
            throw std::out_of_range("OrderedMap::at: no such key");
        return it->second;
    }
    const V& at(const K& key) const { return const_cast<OrderedMap&>(*this).at(key); }

    // The entry of `key`, appended with a default value when missing.
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Appends (key, V(args...)) unless the key is present; answers the entry and whether it was added.
    template <class... A> std::pair<iterator, bool> try_emplace(const K& key, A&&... args) {
        auto it = find(key);
        if (it != end())
            return {it, false};
        _entries.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                              std::forward_as_tuple(std::forward<A>(args)...));
        return {std::prev(end()), true};
    }
    std::pair<iterator, bool> emplace(K key, V value) {
        auto it = find(key);
        if (it != end())
            return {it, false};
        _entries.emplace_back(std::move(key), std::move(value));
        return {std::prev(end()), true};
    }
    // For a reader that has already made sure the key is new: no search.
    void AppendNew(K key, V value) { _entries.emplace_back(std::move(key), std::move(value)); }

    iterator erase(iterator at) { return _entries.erase(at); }
    iterator erase(const_iterator at) { return _entries.erase(at); }
    size_type erase(const K& key) {
        auto it = find(key);
        if (it == end())
            return 0;
        _entries.erase(it);
        return 1;
    }

    friend bool operator==(const OrderedMap&, const OrderedMap&) = default;

private:
    std::vector<value_type> _entries;
};

} // namespace Engine
