#include "model/m.Measurements.Glucose.Adapter.h"

#include "model/_svc.DB.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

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

TGlucoseDbAdater::TGlucoseDbAdater(qint64 AUserID)
{
    // One walk over the stored readings reads them and sees whether they came in the order of
    // their date texts, as stored readings mostly do; only a list out of order is sorted.
    bool ordered = true;
    // Room for all of them at once: growing by doubling would hold the old and the new copy.
    const auto reserve = [this](qint64 ACount) {
        FShown.reserve(static_cast<size_t>(ACount));
        FDateEnds.reserve(static_cast<size_t>(ACount));
        FDates.reserve(static_cast<qsizetype>(ACount) * 23);
    };
    TDB::UserGlucoseEach(AUserID, [&](const TGlucose& g) {
        const QString& date = g.Date();
        if (ordered && !FDateEnds.empty() && QtPrivate::compareStrings(DateView(GetCount() - 1), QStringView(date), Qt::CaseSensitive) > 0)
            ordered = false;
        TDateTime value = 0;
        FShown.push_back({TryTextToDateTime(date, value) ? value : std::numeric_limits<TDateTime>::quiet_NaN(), g.Value(), g.Event()});
        FDates += date;
        FDateEnds.push_back(FDates.size());
    }, reserve);
    FShown.shrink_to_fit();
    FDateEnds.shrink_to_fit();
    FDates.squeeze();
    if (ordered)
        return;
    // Ascending by the date text, equal texts in their stored order, as TDB::UserGlucoseSort has it.
    std::vector<int> order(FShown.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<QStringView> dates;
    dates.reserve(FShown.size());
    for (int i = 0; i < GetCount(); ++i)
        dates.push_back(DateView(i));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return QtPrivate::compareStrings(dates[static_cast<size_t>(a)], dates[static_cast<size_t>(b)], Qt::CaseSensitive) < 0;
    });
    std::vector<TShown> shown;
    QString texts;
    std::vector<qsizetype> ends;
    shown.reserve(FShown.size());
    texts.reserve(FDates.size());
    ends.reserve(FDateEnds.size());
    for (int i : order) {
        shown.push_back(FShown[static_cast<size_t>(i)]);
        texts += dates[static_cast<size_t>(i)];
        ends.push_back(texts.size());
    }
    FShown = std::move(shown);
    FDates = std::move(texts);
    FDateEnds = std::move(ends);
}

QStringView TGlucoseDbAdater::DateView(int Index) const
{
    const auto i = static_cast<size_t>(Index);
    const qsizetype from = i == 0 ? 0 : FDateEnds[i - 1];
    return QStringView(FDates).mid(from, FDateEnds[i] - from);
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
    return std::isnan(value) ? DateTextToDateTime(GetDate(Index)) : value;
}
QString TGlucoseDbAdater::GetDate(int Index) const
{
    Shown(Index);
    return DateView(Index).toString();
}
