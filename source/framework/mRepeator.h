#pragma once

#include "platform/Exception.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>
#include <vector>

// A list of items with a cursor, walked forward step by step (the meter-transaction steps).
// When T is a pointer to a class and OwnsObjects is set, the repeater owns the items and frees
// each one that leaves the list.
template <typename T>
class TSimpleRepeator
{
public:
    explicit TSimpleRepeator(bool AOwnsObjects = false) : FOwnsObjects(AOwnsObjects) {}
    ~TSimpleRepeator() { FreeAll({}); }
    TSimpleRepeator(const TSimpleRepeator&) = delete;
    TSimpleRepeator& operator=(const TSimpleRepeator&) = delete;

    int Count() const { return static_cast<int>(FList.size()); }
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool AValue) { FOwnsObjects = AValue; }

    // Empties the list and takes AItems in order, duplicates included; the cursor goes to 0.
    void Init(const std::vector<T>& AItems)
    {
        FreeAll(AItems);
        FList = AItems;
        FPosByIdx = 0;
    }
    void Init(std::initializer_list<T> AItems) { Init(std::vector<T>(AItems)); }

    // An item already present is not added again; the result is then Count - 1.
    int Add(const T& AItem)
    {
        if (Exists(AItem))
            return Count() - 1;
        FList.push_back(AItem);
        return Count() - 1;
    }

    // Removes the first occurrence; its former index, or -1. The cursor stays where it is.
    int Remove(const T& AItem)
    {
        const int idx = IndexOf(AItem);
        if (idx < 0)
            return -1;
        T item = FList[idx];
        FList.erase(FList.begin() + idx);
        if (!Exists(item))
            FreeItem(item);
        return idx;
    }

    bool Exists(const T& AItem) const { return IndexOf(AItem) >= 0; }

    bool TryPosBy(const T& AItem)
    {
        const int idx = IndexOf(AItem);
        if (idx >= 0)
            FPosByIdx = idx;
        return idx >= 0;
    }

    const T& Current() const { return At(FPosByIdx); }
    const T& PosBy() const { return Current(); }
    void SetPosBy(const T& AValue) { TryPosBy(AValue); }

    int PosByIdx() const { return FPosByIdx; }
    void SetPosByIdx(int AValue)
    {
        if (AValue >= 0 && AValue < Count())
            FPosByIdx = AValue;
    }

    // Callers check Eof first: past the last item the cursor leaves the list and the read raises.
    const T& Next()
    {
        ++FPosByIdx;
        return At(FPosByIdx);
    }

    bool Eof() const { return Count() == FPosByIdx + 1; }

private:
    static constexpr bool FItemIsClass = std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;

    int IndexOf(const T& AItem) const
    {
        const auto it = std::find(FList.begin(), FList.end(), AItem);
        return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
    }

    const T& At(int idx) const
    {
        if (idx < 0 || idx >= Count())
            throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
        return FList[idx];
    }

    void FreeItem(const T& item)
    {
        if constexpr (FItemIsClass) {
            if (FOwnsObjects)
                delete item;
        } else {
            (void)item;
        }
    }

    // Frees every distinct owned item, except those about to be taken in again.
    void FreeAll(const std::vector<T>& keep)
    {
        if constexpr (FItemIsClass) {
            std::vector<T> freed;
            for (const T& item : FList) {
                if (std::find(freed.begin(), freed.end(), item) != freed.end()
                    || std::find(keep.begin(), keep.end(), item) != keep.end())
                    continue;
                freed.push_back(item);
                FreeItem(item);
            }
        } else {
            (void)keep;
        }
        FList.clear();
    }

    int FPosByIdx = 0;
    std::vector<T> FList;
    bool FOwnsObjects = false;
};
