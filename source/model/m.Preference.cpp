/*
 * Holds the chart and PDF preferences as key/value string lists and writes each change through to
 * the settings row. Update fills a list from the stored text at start-up. Each setter changes the
 * list, asks the database module to rewrite the matching TOption column, and restores the list if
 * that store throws. The chart list goes through comma text and the PDF list through line text, so
 * each must be read back in the form it was written.
 */
#include "model/m.Preference.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"

namespace {
const QString kAutoRangeX = QStringLiteral("AutoRangeX");
const QString kChartLayout = QStringLiteral("ChartLayout");
const QString kEmbeddedFont = QStringLiteral("EmbeddedFont");
}

QString TChartLayoutHelper::ToString(TChartLayout AValue)
{
    return AValue == TChartLayout::clTab ? QStringLiteral("clTab") : QStringLiteral("clSingle");
}

void TPreferenceChart::Update(const QString& AValues)
{
    // An empty text sets the defaults in memory only; nothing is stored until a setter runs.
    if (AValues.isEmpty()) {
        FList.SetValues(kAutoRangeX, QStringLiteral("False"));
        FList.SetValues(kChartLayout, QStringLiteral("clSingle"));
    } else {
        FList.SetCommaText(AValues);
    }
}

bool TPreferenceChart::XAxisAutoRange() const { return FList.Values(kAutoRangeX) == QLatin1String("True"); }

void TPreferenceChart::SetXAxisAutoRange(bool AValue)
{
    Change([&] { FList.SetB(kAutoRangeX, AValue); });
}

TChartLayout TPreferenceChart::Layout() const
{
    const QString stored = FList.Values(kChartLayout);
    if (stored.isEmpty())
        return TChartLayout::clSingle;
    // A stored text that is part of an enumerator name selects that layout, with clSingle tested
    // first. For example, "clTab" is contained only in the clTab name. Any other text falls back
    // to clSingle.
    for (TChartLayout layout : {TChartLayout::clSingle, TChartLayout::clTab})
        if (TChartLayoutHelper::ToString(layout).contains(stored))
            return layout;
    return TChartLayout::clSingle;
}

void TPreferenceChart::SetLayout(TChartLayout AValue)
{
    const QString name = TChartLayoutHelper::ToString(AValue);
    // The stored text must match the name exactly, so setting the layout already in force neither
    // saves nor notifies.
    if (FList.Values(kChartLayout) == name)
        return;
    Change([&] { FList.SetValues(kChartLayout, name); });
    // This line is reached only after a successful store, because Change rethrows on failure.
    // Without a router no message is sent.
    if (MsgRouter)
        MsgRouter->Notify(enChartLayoutChanged);
}

namespace {
TDB& Database()
{
    // This throws before anything is stored, so the callers' rollback puts the list back.
    if (!DB)
        throw EInvalidOperation(QStringLiteral("The settings cannot be saved before the database module exists"));
    return *DB;
}
}

void TPreferenceChart::Change(const std::function<void()>& AChange)
{
    // A store that fails leaves the preferences as they were, here and in the settings row.
    const TStringList before = FList;
    try {
        AChange();
        Database().OptionChange([this](TOption& AOption) { AOption.SetChartSettings(FList.CommaText()); });
    } catch (...) {
        FList = before;
        throw;
    }
}

void TPreferencePDF::Update(const QString& AValues)
{
    if (AValues.isEmpty())
        FList.SetValues(kEmbeddedFont, QStringLiteral("False"));
    else
        FList.SetText(AValues);
}

bool TPreferencePDF::EmbeddedFont() const { return FList.Values(kEmbeddedFont) == QLatin1String("True"); }

void TPreferencePDF::SetEmbeddedFont(bool AValue)
{
    const TStringList before = FList;
    // Uses the same rollback as Change, but writes line text to the PDF column.
    try {
        FList.SetB(kEmbeddedFont, AValue);
        Database().OptionChange([this](TOption& AOption) { AOption.SetPDFSettings(FList.Text()); });
    } catch (...) {
        FList = before;
        throw;
    }
}
