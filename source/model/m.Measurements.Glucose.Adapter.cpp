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

namespace {

bool IsLatin1(const QString& AText)
{
    return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() < 0x100; });
}

}   // namespace

TGlucoseDbAdater::TGlucoseDbAdater(qint64 AUserID)
{
    // One walk over the stored readings reads them and sees whether they came in the order of
    // their date texts, as stored readings mostly do; only a list out of order is sorted.
    bool ordered = true;
    // Room for all of them at once: growing by doubling would hold the old and the new copy.
    const auto reserve = [this](qint64 ACount) {
        FShown.reserve(static_cast<size_t>(ACount));
        FDateEnds.reserve(static_cast<size_t>(ACount));
        FLatin1Dates.reserve(static_cast<qsizetype>(ACount) * 23);
    };
    TDB::UserGlucoseEach(
        AUserID,
        [&](const TGlucose& g) {
            TDateTime value = 0;
            FShown.push_back({TryTextToDateTime(g.Date(), value) ? value : std::numeric_limits<TDateTime>::quiet_NaN(),
                g.Value(), g.Event()});
            AppendDate(g.Date());
            const int last = GetCount() - 1;
            if (ordered && last > 0 && CompareDates(last - 1, last) > 0)
                ordered = false;
        },
        reserve);
    FShown.shrink_to_fit();
    FDateEnds.shrink_to_fit();
    FLatin1Dates.squeeze();
    FWideDates.squeeze();
    if (ordered)
        return;
    // Ascending by the date text, equal texts in their stored order, as TDB::UserGlucoseSort has it.
    std::vector<int> order(FShown.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareDates(a, b) < 0; });
    TGlucoseDbAdater sorted;
    sorted.FShown.reserve(FShown.size());
    sorted.FDateEnds.reserve(FDateEnds.size());
    sorted.FLatin1Dates.reserve(FLatin1Dates.size());
    sorted.FWideDates.reserve(FWideDates.size());
    sorted.FWide = FWide;
    for (int i : order) {
        sorted.FShown.push_back(FShown[static_cast<size_t>(i)]);
        sorted.AppendDate(DateText(i));
    }
    FShown = std::move(sorted.FShown);
    FLatin1Dates = std::move(sorted.FLatin1Dates);
    FWideDates = std::move(sorted.FWideDates);
    FDateEnds = std::move(sorted.FDateEnds);
}

void TGlucoseDbAdater::AppendDate(const QString& AText)
{
    if (!FWide && !IsLatin1(AText)) {
        // The first text Latin-1 cannot hold: every text from now on is kept as it is.
        FWideDates = QString::fromLatin1(FLatin1Dates);
        FLatin1Dates = QByteArray();
        FWide = true;
    }
    if (FWide) {
        FWideDates += AText;
        FDateEnds.push_back(FWideDates.size());
    } else {
        // Written in place: a Latin-1 copy of each text first would cost an allocation a reading.
        const qsizetype at = FLatin1Dates.size();
        FLatin1Dates.resize(at + AText.size());
        std::transform(AText.begin(), AText.end(), FLatin1Dates.data() + at,
            [](QChar c) { return static_cast<char>(c.unicode()); });
        FDateEnds.push_back(FLatin1Dates.size());
    }
}

int TGlucoseDbAdater::CompareDates(int A, int B) const
{
    const auto a = static_cast<size_t>(A), b = static_cast<size_t>(B);
    const qsizetype fromA = a == 0 ? 0 : FDateEnds[a - 1], fromB = b == 0 ? 0 : FDateEnds[b - 1];
    if (FWide)
        return QtPrivate::compareStrings(QStringView(FWideDates).mid(fromA, FDateEnds[a] - fromA),
            QStringView(FWideDates).mid(fromB, FDateEnds[b] - fromB), Qt::CaseSensitive);
    return QtPrivate::compareStrings(QLatin1String(FLatin1Dates.constData() + fromA, FDateEnds[a] - fromA),
        QLatin1String(FLatin1Dates.constData() + fromB, FDateEnds[b] - fromB), Qt::CaseSensitive);
}

QString TGlucoseDbAdater::DateText(int Index) const
{
    const auto i = static_cast<size_t>(Index);
    const qsizetype from = i == 0 ? 0 : FDateEnds[i - 1];
    if (FWide)
        return FWideDates.mid(from, FDateEnds[i] - from);
    return QString::fromLatin1(FLatin1Dates.constData() + from, FDateEnds[i] - from);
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
    return DateText(Index);
}
