/*
 * Deep-copies mapped entities through their class info, and turns stored values into integers
 * without wrap-around. dormCopy creates an entity of the same class, and CopyInto fills it through
 * the property accessors, then rebuilds each has-many list from fresh children, recursively.
 */
#include "platform/dorm.Object.h"

#include <cmath>
#include <limits>

namespace {

void CopyInto(const TdormObject& AFrom, TdormObject& ATo)
{
    const TdormClassInfo& info = AFrom.ClassInfo();
    for (const TdormPropertyInfo& p : info.Properties)
        p.Set(ATo, p.Get(AFrom));
    // The relation's item accessor takes a changeable parent; nothing of it is changed here.
    auto& from = const_cast<TdormObject&>(AFrom);
    for (const TdormRelationInfo& r : info.Relations) {
        // The target's existing children are dropped first, so a copy ends with exactly the
        // source's children.
        r.Clear(ATo);
        for (int i = 0, n = r.Count(AFrom); i < n; ++i)
            CopyInto(r.Item(from, i), r.AddNew(ATo));
    }
    ATo.SetObjStatus(AFrom.ObjStatus());
}

} // namespace

std::unique_ptr<TdormObject> dormCopy(const TdormObject& AObject)
{
    std::unique_ptr<TdormObject> copy = AObject.ClassInfo().Create();
    CopyInto(AObject, *copy);
    return copy;
}

int dorm::IntOf(const QVariant& AValue)
{
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    const int type = AValue.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // 2147483647.6 rounds to 2147483648, which is beyond int, and so gives 0; NaN and
        // infinities give 0 as well.
        const double d = std::round(AValue.toDouble());
        return std::isfinite(d) && d >= kMin && d <= kMax ? static_cast<int>(d) : 0;
    }
    bool ok = false;
    // Integers, booleans and whole-number text convert here; text such as "1.5" or "x" fails and
    // gives 0.
    const qlonglong wide = AValue.toLongLong(&ok);
    return ok && wide >= kMin && wide <= kMax ? static_cast<int>(wide) : 0;
}

qint64 dorm::Int64Of(const QVariant& AValue)
{
    const int type = AValue.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        // 2^63 itself is the first double out of range.
        const double d = std::round(AValue.toDouble());
        return std::isfinite(d) && d >= -0x1p63 && d < 0x1p63 ? static_cast<qint64>(d) : 0;
    }
    bool ok = false;
    const qlonglong wide = AValue.toLongLong(&ok);
    return ok ? wide : 0;
}
