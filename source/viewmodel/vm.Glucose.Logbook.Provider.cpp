/*
 * Serves the logbook grid straight from TvmGlucoseLogbook by row index, without copying any cells.
 * Assign records the row count, and Valid checks every read against both that count and the view
 * model's current count. Value, Text, SortValue, PlainSortKey and ValueKey each map a field to a
 * view-model getter and give the grid a different view of the same reading. LogbookStyles and
 * LogbookFilters build value-range and event rules from the view model's patterns and texts.
 */
#include "viewmodel/vm.Glucose.Logbook.Provider.h"

#include "viewmodel/vm.Glucose.Logbook.h"

#include <QRegularExpression>

// The count is zero when no readings are assigned.
void TGlucoseLogbookProvider::Assign() { FCount = FVm.GlucosesAssigned() ? FVm.Count() : 0; }

bool TGlucoseLogbookProvider::Valid(int ARow) const
{
    // FCount bounds the rows the grid was told about. The live count also covers a reading list
    // that shrank before the next Assign.
    return ARow >= 0 && ARow < FCount && FVm.GlucosesAssigned() && ARow < FVm.Count();
}

int TGlucoseLogbookProvider::RowCount() const { return FCount; }

QStringList TGlucoseLogbookProvider::FieldNames() const
{
    return {QStringLiteral("Idx"), QStringLiteral("Date"), QStringLiteral("Time"), QStringLiteral("Event"), QStringLiteral("Value")};
}

QVariant TGlucoseLogbookProvider::Value(int ARow, int AField) const
{
    if (!Valid(ARow))
        return QVariant();
    switch (AField) {
    // The index field is the row number itself.
    case fIdx: return ARow;
    case fDate: return FVm.GetDateStr(ARow);
    case fTime: return FVm.GetTimeStr(ARow);
    case fEvent: return FVm.GetEvent(ARow);
    case fValue: return FVm.GetValueStr(ARow);
    default: return QVariant();
    }
}

// Only the displayed text is blank. Value still returns the event number for other uses.
QString TGlucoseLogbookProvider::Text(int ARow, int AField) const
{
    // The event column shows an icon, not its number.
    if (AField == fEvent)
        return QString();
    return Value(ARow, AField).toString();
}

// Sorting by text would put "10" before "9", so date, time and value sort by their underlying
// numbers.
QVariant TGlucoseLogbookProvider::SortValue(int ARow, int AField) const
{
    if (!Valid(ARow))
        return QVariant();
    switch (AField) {
    case fDate: return FVm.GetDate(ARow);   // by the calendar day, not by its text
    case fTime: return TimeOf(FVm.GetDateTime(ARow));
    case fValue: return FVm.GetValue(ARow);
    default: return Value(ARow, AField);
    }
}

// Date and time convert directly to a double. The index, event and value go through ValueKey, and
// date and time give none there.
std::optional<double> TGlucoseLogbookProvider::PlainSortKey(int ARow, int AField) const
{
    if (!Valid(ARow))
        return std::nullopt;
    switch (AField) {
    case fDate: return FVm.GetDate(ARow);
    case fTime: return TimeOf(FVm.GetDateTime(ARow));
    default: break;
    }
    // The other fields sort by the very number their cell is made from.
    const std::optional<qint64> key = ValueKey(ARow, AField);
    return key ? std::optional<double>(static_cast<double>(*key)) : std::nullopt;
}

std::optional<qint64> TGlucoseLogbookProvider::ValueKey(int ARow, int AField) const
{
    // The value's text follows from the reading's number (in the unit and format of the moment).
    if (!Valid(ARow))
        return std::nullopt;
    switch (AField) {
    case fIdx: return ARow;
    case fEvent: return FVm.GetEvent(ARow);
    case fValue: return FVm.GetValue(ARow);
    default: return std::nullopt;
    }
}

// Event rules are anchored with "^n$" so that flag 1 does not also match "10". Value rules use the
// hypo and hyper patterns the view model builds for the current unit.
std::vector<TGridDynamicStyle> LogbookStyles(const TvmGlucoseLogbook& AViewModel)
{
    const QString value = QStringLiteral("Value"), event = QStringLiteral("Event");
    const auto exactly = [](int AFlag) { return QRegularExpression(QStringLiteral("^%1$").arg(AFlag)); };
    return {
        {value, QRegularExpression(AViewModel.HypoRegExp()), QString(), QStringLiteral("foreground=#FF1A6CD2")},
        {value, QRegularExpression(AViewModel.HyperRegExp()), QString(), QStringLiteral("foreground=#FFFA5535")},
        {event, exactly(TvmGlucoseLogbook::EventPreMeal), event, QStringLiteral("IconIndex=0")},
        {event, exactly(TvmGlucoseLogbook::EventPostMeal), event, QStringLiteral("IconIndex=1")},
        {event, exactly(TvmGlucoseLogbook::EventCs), event, QStringLiteral("IconIndex=2")},
    };
}

std::vector<TGridFilter> LogbookFilters(const TvmGlucoseLogbook& AViewModel)
{
    const QString value = QStringLiteral("Value"), event = QStringLiteral("Event");
    // Every "%s" in the format is replaced by the text. For example, a format "Below %s" with "70"
    // gives "Below 70".
    const auto name = [](const QString& AFmt, const QString& AText) { return QString(AFmt).replace(QStringLiteral("%s"), AText); };
    const auto exactly = [](int AFlag) { return QRegularExpression(QStringLiteral("^%1$").arg(AFlag)); };
    return {
        {name(AViewModel.HypoFilterFmt(), AViewModel.HypoStr()), value, QRegularExpression(AViewModel.HypoRegExp())},
        {name(AViewModel.HyperFilterFmt(), AViewModel.HyperStr()), value, QRegularExpression(AViewModel.HyperRegExp())},
        {AViewModel.EventPreMealStr(), event, exactly(TvmGlucoseLogbook::EventPreMeal)},
        {AViewModel.EventPostMealStr(), event, exactly(TvmGlucoseLogbook::EventPostMeal)},
        {AViewModel.EventCsStr(), event, exactly(TvmGlucoseLogbook::EventCs)},
    };
}
