#include "model/m.Measurements.Glucose.Adapter.h"

#include "model/_svc.DB.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <type_traits>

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

// Out of line, so that the views' many reads of a reading stay small enough to be inlined.
[[noreturn]] [[gnu::noinline]] void OutOfBounds(int AIndex)
{
    throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
}

// The most readings room is reserved for: the bound of readings scattered far among others' can
// be much wider than they are many, and any beyond it grow the list as they come.
constexpr qint64 kMostReserved = 1 << 21;

// The fields of the one layout DateTimeToText writes, "YYYY-MM-DD HH:NN:SS.ZZZ" in plain ASCII
// digits, from the text's code units (UTF-8 bytes or UTF-16); false for any other text.
template <class TUnit> bool StoredLayoutFields(const TUnit* AText, qsizetype ASize, TDateTimeParts& AFields)
{
    // '0' stands for any digit.
    constexpr char kLayout[] = "0000-00-00 00:00:00.000";
    if (ASize != 23)
        return false;
    for (int i = 0; i < 23; ++i) {
        const auto ch = static_cast<char32_t>(static_cast<std::make_unsigned_t<TUnit>>(AText[i]));
        if (kLayout[i] == '0' ? (ch < U'0' || ch > U'9') : ch != static_cast<char32_t>(kLayout[i]))
            return false;
    }
    const auto field = [AText](int APos, int ALen) {
        int v = 0;
        for (int i = APos; i < APos + ALen; ++i)
            v = v * 10 + static_cast<int>(AText[i] - '0');
        return v;
    };
    AFields = {field(0, 4), field(5, 2), field(8, 2), field(11, 2), field(14, 2), field(17, 2), field(20, 3)};
    return true;
}

// Whether the moment's fields decode back as the text had them, so the text is made again as stored.
bool MadeAgainAsStored(const TDateTimeParts& AFields, TDateTime AValue)
{
    return AValue >= 0 && DecodesTo(AValue, AFields);
}

// Whether AText is exactly what DateTimeToText gives for AValue.
bool MadeAgainAsStored(const QString& AText, TDateTime AValue)
{
    TDateTimeParts fields {};
    return StoredLayoutFields(AText.utf16(), AText.size(), fields) && MadeAgainAsStored(fields, AValue);
}

}   // namespace

TGlucoseDbAdater::TGlucoseDbAdater(qint64 AUserID)
{
    // One walk over the stored readings reads them and sees whether they came in the order of
    // their date texts, as stored readings mostly do; only a list out of order is sorted.
    bool ordered = true;
    // Room for all of them at once: growing by doubling would hold the old and the new copy. The
    // bound is exact for readings stored together; room beyond them is left untouched, and is
    // given back by the shrink below.
    const auto reserve = [this](qint64 AAtMost) {
        FShown.reserve(static_cast<size_t>(std::clamp<qint64>(AAtMost, 0, kMostReserved)));
    };
    TDB::UserGlucoseEach(
        AUserID,
        [&](int AValue, int AEvent, const TdormTextCell& ADate) {
            Append(AValue, AEvent, ADate);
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

void TGlucoseDbAdater::Append(int AValue, int AEvent, const TdormTextCell& ADate)
{
    // The text TryTextToDateTime would read by the same fields, and that is made again as stored:
    // no text needs keeping, and none is made.
    TDateTimeParts fields {};
    TDateTime value = 0;
    const QByteArrayView bytes = ADate.Utf8();
    if (ADate.IsText() && StoredLayoutFields(bytes.data(), bytes.size(), fields) &&
        TryEncodeDateTime(
            fields.Year, fields.Month, fields.Day, fields.Hour, fields.Minute, fields.Second, fields.MSec, value) &&
        MadeAgainAsStored(fields, value)) {
        FShown.push_back({value, AValue, AEvent});
        return;
    }
    Append(AValue, AEvent, ADate.Text());
}

void TGlucoseDbAdater::Append(int AValue, int AEvent, const QString& ADate)
{
    TDateTime value = 0;
    const bool readable = TryTextToDateTime(ADate, value);
    if (!readable || !MadeAgainAsStored(ADate, value))
        FOddDates.emplace_back(GetCount(), ADate);
    FShown.push_back({readable ? value : std::numeric_limits<TDateTime>::quiet_NaN(), AValue, AEvent});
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
    if (Index < 0 || Index >= GetCount()) [[unlikely]]
        OutOfBounds(Index);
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
