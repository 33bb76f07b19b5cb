#pragma once

#include "platform/DateTime.h"

#include <QByteArray>

#include <memory>
#include <vector>

// A span of days; both ends count whole days.
struct TPeriod
{
    TDateTime Min = 0;
    TDateTime Max = 0;

    TPeriod() = default;
    TPeriod(TDateTime AMin, TDateTime AMax) : Min(AMin), Max(AMax) {}

    // From the start of Min's day to the last millisecond of Max's day, both inclusive.
    bool Contain(TDateTime AValue) const;
    // Both ends equal to within a millisecond.
    bool Equal(const TPeriod& AValue) const;
};

// A progress report: the first has Total set and the number of steps in Value, later ones the count so far.
struct TProgressInfo
{
    bool Total = false;
    qint64 Value = 0;

    TProgressInfo() = default;
    TProgressInfo(bool ATotal, qint64 AValue) : Total(ATotal), Value(AValue) {}
};

// Received records or packets, one byte array each, in the order they arrived.
class TBytesList
{
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const QByteArray& operator[](int index) const;
    const QByteArray& Items(int index) const { return (*this)[index]; }
    void Add(const QByteArray& bytes) { FItems.push_back(bytes); }
    void Clear() { FItems.clear(); }
    // A new list, owned by the caller, with every array copied in the same order.
    std::unique_ptr<TBytesList> Copy() const;

    std::vector<QByteArray>::const_iterator begin() const { return FItems.begin(); }
    std::vector<QByteArray>::const_iterator end() const { return FItems.end(); }

private:
    std::vector<QByteArray> FItems;
};
