#include "model/m.Measurements.Glucose.Adapter.h"

#include "platform/Exception.h"
#include "platform/Format.h"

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
