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

TGlucoseDbAdater::TGlucoseDbAdater(qint64 AUserID) : FUser(TDB::Get<TUser>(AUserID, true))
{
    if (!FUser)
        return;
    TObjectList<TGlucose>& list = FUser->Glucoses();
    // One walk over the readings reads them and sees whether they came in the order of their date
    // texts, as stored readings mostly do; only a list out of order is sorted and read again.
    const auto read = [&] {
        FShown.clear();
        FShown.reserve(list.size());
        bool ordered = true;
        const QString* previous = nullptr;
        for (const auto& g : list) {
            TDateTime value = 0;
            FShown.push_back({TryTextToDateTime(g->Date(), value) ? value : std::numeric_limits<TDateTime>::quiet_NaN(), g->Value(),
                              g->Event()});
            if (previous && QString::compare(*previous, g->Date(), Qt::CaseSensitive) > 0)
                ordered = false;
            previous = &g->Date();
        }
        return ordered;
    };
    if (!read()) {
        TDB::UserGlucoseSort(list);
        read();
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
