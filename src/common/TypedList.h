/*
 * A std::vector wrapper whose indexed access and Delete check the index through CheckIndex and
 * throw Exception naming it, e.g. "Index out of bounds (5)" for index 5 of a five-item list.
 */
#pragma once

#include "Errors.h"

#include <QString>

#include <algorithm>
#include <vector>

// An ordered, growable list of values indexed from 0 whose indexed access
// refuses an index out of range with the general error.
template <class T>
class TypedList {
public:
    int Count() const { return static_cast<int>(items_.size()); }

    T& operator[](int index)
    {
        CheckIndex(index);
        return items_[static_cast<size_t>(index)];
    }
    const T& operator[](int index) const
    {
        CheckIndex(index);
        return items_[static_cast<size_t>(index)];
    }

    int Add(T item)
    {
        items_.push_back(std::move(item));
        // The index of the item just added, which is always the last one.
        return Count() - 1;
    }

    int IndexOf(const T& item) const
    {
        auto found = std::find(items_.begin(), items_.end(), item);
        // The first item equal by operator==; -1 when there is none.
        return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
    }

    void Delete(int index)
    {
        CheckIndex(index);
        // Later items shift down by one, so their indexes drop.
        items_.erase(items_.begin() + index);
    }

    void Clear() { items_.clear(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    void CheckIndex(int index) const
    {
        if (index < 0 || index >= Count())
            throw Exception(QStringLiteral("Index out of bounds (%1)").arg(index));
    }

    std::vector<T> items_;
};
