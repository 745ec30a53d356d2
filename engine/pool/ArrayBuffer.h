#pragma once
// ArrayBuffer<T>: a growable ring of items with a cursor, the storage of a pool. The cursor starts
// at 0 and wraps to 0 after the last item; adding items never moves it.
#include <cstddef>
#include <utility>
#include <vector>

namespace Engine {

template <class T> class ArrayBuffer {
public:
    ArrayBuffer() = default;
    explicit ArrayBuffer(std::vector<T> items) : _array(std::move(items)) {}

    int Length() const { return static_cast<int>(_array.size()); }
    int CurrentIndex() const { return _curIndex; }

    T& operator[](int index) { return _array[static_cast<std::size_t>(index)]; }
    const T& operator[](int index) const { return _array[static_cast<std::size_t>(index)]; }

    // The item at the cursor; the buffer must not be empty.
    T& Peak() { return _array[static_cast<std::size_t>(_curIndex)]; }
    const T& Peak() const { return _array[static_cast<std::size_t>(_curIndex)]; }
    void SkipCurrent() {
        if (_array.empty())
            return;
        _curIndex = _curIndex + 1 >= Length() ? 0 : _curIndex + 1;
    }
    T& GetNext() {
        T& item = Peak();
        SkipCurrent();
        return item;
    }
    int GetCurrentIndexAndIncrement() {
        const int index = _curIndex;
        SkipCurrent();
        return index;
    }
    void Add(T newObject) { _array.push_back(std::move(newObject)); }
    void Add(std::vector<T> objects) {
        for (auto& o : objects)
            _array.push_back(std::move(o));
    }

    auto begin() { return _array.begin(); }
    auto end() { return _array.end(); }
    auto begin() const { return _array.begin(); }
    auto end() const { return _array.end(); }

protected:
    void Clear() {
        _array.clear();
        _curIndex = 0;
    }

private:
    std::vector<T> _array;
    int _curIndex = 0;
};

} // namespace Engine
