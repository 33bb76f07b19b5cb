#include "platform/dorm.Object.h"

namespace {

void CopyInto(const TdormObject& AFrom, TdormObject& ATo)
{
    const TdormClassInfo& info = AFrom.ClassInfo();
    for (const TdormPropertyInfo& p : info.Properties)
        p.Set(ATo, p.Get(AFrom));
    // The relation's item accessor takes a changeable parent; nothing of it is changed here.
    auto& from = const_cast<TdormObject&>(AFrom);
    for (const TdormRelationInfo& r : info.Relations) {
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
