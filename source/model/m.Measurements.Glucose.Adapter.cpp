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

// Whether AText is exactly what DateTimeToText gives for AValue, read from it: the fixed layout
// of plain digits, and the moment's fields decoded back as they were written.
bool MadeAgainAsStored(const QString& AText, TDateTime AValue)
{
    if (AText.size() != 23 || !(AValue >= 0))
        return false;
    const QChar* c = AText.constData();
    for (int i = 0; i < 23; ++i) {
        const char16_t ch = c[i].unicode();
        const char16_t separator = i == 4 || i == 7 ? u'-'
            : i == 10                               ? u' '
            : i == 13 || i == 16                    ? u':'
            : i == 19                               ? u'.'
                                                    : 0;
        if (separator ? ch != separator : (ch < u'0' || ch > u'9'))
            return false;
    }
    const auto field = [c](int APos, int ALen) {
        int v = 0;
        for (int i = APos; i < APos + ALen; ++i)
            v = v * 10 + (c[i].unicode() - u'0');
        return v;
    };
    const TDateTimeParts p = DecodeDateTime(AValue);
    return p.Year == field(0, 4) && p.Month == field(5, 2) && p.Day == field(8, 2) && p.Hour == field(11, 2) &&
        p.Minute == field(14, 2) && p.Second == field(17, 2) && p.MSec == field(20, 3);
}

}   // namespace

TGlucoseDbAdater::TGlucoseDbAdater(qint64 AUserID)
{
    // One walk over the stored readings reads them and sees whether they came in the order of
    // their date texts, as stored readings mostly do; only a list out of order is sorted.
    bool ordered = true;
    // Room for all of them at once: growing by doubling would hold the old and the new copy.
    const auto reserve = [this](qint64 ACount) { FShown.reserve(static_cast<size_t>(ACount)); };
    TDB::UserGlucoseEach(
        AUserID,
        [&](const TGlucose& g) {
            Append(g);
            const int last = GetCount() - 1;
            if (ordered && last > 0 && CompareDates(last - 1, last) > 0)
                ordered = false;
        },
        reserve);
    FShown.shrink_to_fit();
    FOddDates.shrink_to_fit();
    if (ordered)
        return;
    // Ascending by the date text, equal texts in their stored order, as TDB::UserGlucoseSort has it.
    std::vector<int> order(FShown.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return CompareDates(a, b) < 0; });
    std::vector<TShown> shown;
    shown.reserve(FShown.size());
    std::vector<std::pair<int, QString>> odd;
    odd.reserve(FOddDates.size());
    for (int i : order) {
        if (const QString* text = OddDate(i))
            odd.emplace_back(static_cast<int>(shown.size()), *text);
        shown.push_back(FShown[static_cast<size_t>(i)]);
    }
    FShown = std::move(shown);
    FOddDates = std::move(odd);
}

void TGlucoseDbAdater::Append(const TGlucose& AGlucose)
{
    TDateTime value = 0;
    const bool readable = TryTextToDateTime(AGlucose.Date(), value);
    if (!readable || !MadeAgainAsStored(AGlucose.Date(), value))
        FOddDates.emplace_back(GetCount(), AGlucose.Date());
    FShown.push_back(
        {readable ? value : std::numeric_limits<TDateTime>::quiet_NaN(), AGlucose.Value(), AGlucose.Event()});
}

const QString* TGlucoseDbAdater::OddDate(int Index) const
{
    const auto at = std::lower_bound(FOddDates.begin(), FOddDates.end(), Index,
        [](const std::pair<int, QString>& AOdd, int AIndex) { return AOdd.first < AIndex; });
    return at != FOddDates.end() && at->first == Index ? &at->second : nullptr;
}

int TGlucoseDbAdater::CompareDates(int A, int B) const
{
    const QString* a = OddDate(A);
    const QString* b = OddDate(B);
    if (!a && !b) {
        // Texts of the one layout sort as their moments do.
        const TDateTime x = FShown[static_cast<size_t>(A)].DateTime, y = FShown[static_cast<size_t>(B)].DateTime;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(a ? *a : DateTimeToText(FShown[static_cast<size_t>(A)].DateTime),
        b ? *b : DateTimeToText(FShown[static_cast<size_t>(B)].DateTime), Qt::CaseSensitive);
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
    const TShown& shown = Shown(Index);
    const QString* text = OddDate(Index);
    return text ? *text : DateTimeToText(shown.DateTime);
}
