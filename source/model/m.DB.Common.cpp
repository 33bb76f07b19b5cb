/*
 * Reads stored date texts, links an entity to its user, and parses and compares the items of a
 * device's last-values text.
 */
#include "model/m.DB.Common.h"

#include "model/m.db.h"
#include "platform/Exception.h"

#include <cmath>

// The fallback is the moment of the call, so two calls on one unreadable text can differ.
TDateTime DateTextToDateTime(const QString& text)
{
    TDateTime value = 0;
    return TryTextToDateTime(text, value) ? value : Now();
}

void TUserHasModel::SetOwner(TUser* AValue)
{
    // A null user leaves the previous owner and key in place.
    if (!AValue)
        return;
    FOwner = AValue;
    FUserID = AValue->ID();
}

namespace {

// A non-numeric part counts as 0.
int IntOrZero(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    return ok ? v : 0;
}

int StrictInt(const QString& text)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return v;
}

qint64 Millis(TDateTime AValue)
{
    // Days are scaled to milliseconds and rounded, so two moments closer than half a millisecond
    // compare equal.
    return std::llround(AValue * 86400000.0);
}

} // namespace

TLastValue TLastValue::Create(const QString& AValues)
{
    // Twelve date characters, three value characters and at least two event characters; a
    // 17-character item splits 12 + 3 + 2, and a longer one gives everything after the value to
    // the event.
    if (AValues.size() < 17)
        throw Exception(QStringLiteral("Error parameter \"AValues\"'s Length is diffrent"));
    TLastValue v;
    v.DateTime = AValues.left(12);
    v.Value = IntOrZero(AValues.mid(12, 3));
    v.Event = IntOrZero(AValues.mid(15));
    return v;
}

bool TLastValue::SameDateTime(TDateTime ADate) const
{
    // Seconds and milliseconds are zero; StrictInt raises on any part that is not a number.
    const TDateTime own = EncodeDateTime(StrictInt(DateTime.mid(0, 4)), StrictInt(DateTime.mid(4, 2)),
                                         StrictInt(DateTime.mid(6, 2)), StrictInt(DateTime.mid(8, 2)),
                                         StrictInt(DateTime.mid(10, 2)), 0, 0);
    return Millis(own) == Millis(ADate);
}
