/*
 * Implements TPeriod's whole-day range test and its millisecond-tolerant comparison, plus
 * bounds-checked indexing and a deep copy for TBytesList.
 */
#include "device/mTypes.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <cmath>

namespace {
// TDateTime counts days, so one millisecond is 1/86,400,000 of a day.
constexpr double OneMillisecond = 1.0 / 86400000.0;
}

bool TPeriod::Contain(TDateTime AValue) const
{
    const TDateTime first = DateOf(Min);
    // Min on day 10 at 14:00 and Max on day 12 at 09:00 accept values from day 10 at 00:00 through
    // day 12 at 23:59:59.999.
    const TDateTime last = DateOf(Max) + EncodeTime(23, 59, 59, 999);
    return first <= AValue && AValue <= last;
}

bool TPeriod::Equal(const TPeriod& AValue) const
{
    return std::fabs(Min - AValue.Min) < OneMillisecond && std::fabs(Max - AValue.Max) < OneMillisecond;
}

const QByteArray& TBytesList::operator[](int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FItems[static_cast<size_t>(index)];
}

std::unique_ptr<TBytesList> TBytesList::Copy() const
{
    auto copy = std::make_unique<TBytesList>();
    copy->FItems.reserve(FItems.size());
    for (const QByteArray& item : FItems)
        copy->FItems.push_back(QByteArray(item.constData(), item.size()));
    return copy;
}
