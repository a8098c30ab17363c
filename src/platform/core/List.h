/*
 * Wraps a vector so that indexing is checked while the rest passes straight through. Both `[]`
 * operators go through `Check` before they touch the items; iteration and `Items` do not.
 */
#pragma once

#include "platform/core/Errors.h"
#include "platform/core/TypeName.h"

#include <initializer_list>
#include <vector>

namespace eh
{

/// A list the game indexes; `[]` throws `IndexOutOfRange` instead of reading past the end.
template <class T> class List
{
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    // The reference is into the vector, so an `Add` that reallocates leaves it dangling.
    T& operator[](long long index)
    {
        Check(index);
        return items_[static_cast<size_t>(index)];
    }
    const T& operator[](long long index) const
    {
        Check(index);
        return items_[static_cast<size_t>(index)];
    }

    int Count() const { return static_cast<int>(items_.size()); }
    size_t size() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }
    // Taking the item by value makes it possible to add an element of the same list, even when the
    // vector reallocates.
    void Add(T item) { items_.push_back(std::move(item)); }
    void Clear() { items_.clear(); }
    // Growing appends value-initialised items; shrinking destroys those at the end.
    void Resize(size_t size) { items_.resize(size); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    std::vector<T>& Items() { return items_; }
    const std::vector<T>& Items() const { return items_; }

private:
    void Check(long long index) const
    {
        // The index stays signed up to here, so -1 is refused and reported as -1. An empty list
        // refuses every index.
        if (index < 0 || static_cast<size_t>(index) >= items_.size())
        {
            throw IndexOutOfRange("List<" + std::string(TypeName<T>()) + ">", index, items_.size());
        }
    }

    std::vector<T> items_;
};

} // namespace eh
