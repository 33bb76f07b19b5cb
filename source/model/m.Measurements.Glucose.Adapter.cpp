#include "model/m.Measurements.Glucose.Adapter.h"

#include "model/_svc.DB.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <cmath>
#include <limits>

TGlucosePacketAdater::TGlucosePacketAdater(IMeasurementListPtr APackets) : FList(std::move(APackets)) {}

const TStringList& TGlucosePacketAdater::Row(int Index) const
{
    if (!FList)
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FList->Datas(Index);
}

int TGlucosePacketAdater::GetCount() const { return FList ? FList->Count() : 0; }

int TGlucosePacketAdater::GetValue(int Index) const { return Row(Index).GetI(QStringLiteral("Value")); }

int TGlucosePacketAdater::GetEvent(int Index) const { return Row(Index).GetI(QStringLiteral("Event")); }

TDateTime TGlucosePacketAdater::GetDateTime(int Index) const
{
    TDateTime value = 0;
    return TryTextToDateTime(GetDate(Index), value) ? value : Now();
}

QString TGlucosePacketAdater::GetDate(int Index) const { return Row(Index).GetS(QStringLiteral("Date")); }

TGlucoseDbAdater::TGlucoseDbAdater(int AUserID) : FUser(TDB::Get<TUser>(AUserID, true))
{
    if (!FUser)
        return;
    TDB::UserGlucoseSort(FUser->Glucoses());
    FShown.reserve(FUser->Glucoses().size());
    for (const auto& g : FUser->Glucoses()) {
        TDateTime value = 0;
        FShown.push_back({TryTextToDateTime(g->Date(), value) ? value : std::numeric_limits<TDateTime>::quiet_NaN(), g->Value(),
                          g->Event()});
    }
}

TGlucoseDbAdater::~TGlucoseDbAdater() = default;

int TGlucoseDbAdater::GetCount() const { return static_cast<int>(FShown.size()); }

const TGlucoseDbAdater::TShown& TGlucoseDbAdater::Shown(int Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {Index}));
    return FShown[static_cast<size_t>(Index)];
}

int TGlucoseDbAdater::GetValue(int Index) const { return Shown(Index).Value; }
int TGlucoseDbAdater::GetEvent(int Index) const { return Shown(Index).Event; }
TDateTime TGlucoseDbAdater::GetDateTime(int Index) const
{
    const TDateTime value = Shown(Index).DateTime;
    return std::isnan(value) ? FUser->Glucoses()[static_cast<size_t>(Index)]->DateTime() : value;
}
QString TGlucoseDbAdater::GetDate(int Index) const
{
    Shown(Index);
    return FUser->Glucoses()[static_cast<size_t>(Index)]->Date();
}
