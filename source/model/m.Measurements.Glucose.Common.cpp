#include "model/m.Measurements.Glucose.Common.h"

#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"

#include <cmath>
#include <limits>

QString TGlucoseUnitHelper::ToString(TGlucoseUnit unit)
{
    return unit == TGlucoseUnit::guMmolL ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL");
}

TGlucoseUnit TGlucoseUnitHelper::CreateFromI18nCode(TI18nCode code)
{
    switch (code) {
    case TI18nCode::icFinnish:
    case TI18nCode::icSwedish: return TGlucoseUnit::guMmolL;   // Nordic practice
    default: return TGlucoseUnit::guMgdL;                      // Korean, English, Chinese, Italian
    }
}

TGlucoseEvents TGlucoseEventsHelper::Create(std::uint8_t AFlags)
{
    TGlucoseEvents events;
    for (TGlucoseEvent e : {TGlucoseEvent::geCS, TGlucoseEvent::geFlag4, TGlucoseEvent::gePreMeal, TGlucoseEvent::gePostMeal})
        if (AFlags & static_cast<std::uint8_t>(e))
            events.insert(e);
    return events;
}

bool TGlucoseValue::IsLoHi(const QString& AValue)
{
    return AValue == QLatin1String("Lo") || AValue == QLatin1String("Hi");
}

namespace {

QChar LanguageDecimalSeparator()
{
    return i18n ? i18n->DecimalSeparator() : ProcessFormatSettings().DecimalSeparator;
}

QString LoHi(int AmgdL)
{
    return AmgdL < TGlucoseValue::MinValue ? QStringLiteral("Lo") : QStringLiteral("Hi");
}

bool InRange(int AmgdL) { return AmgdL >= TGlucoseValue::MinValue && AmgdL <= TGlucoseValue::MaxValue; }

} // namespace

QString TmgdL::Value(int AmgdL) { return QString::number(AmgdL); }

int TmgdL::Value(const QString& AmgdL)
{
    bool ok = false;
    const int value = AmgdL.toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AmgdL));
    return value;
}

QString TmgdL::ValueStr(int AmgdL) { return InRange(AmgdL) ? Value(AmgdL) : LoHi(AmgdL); }

QString TmgdL::ToMmolL(int AmgdL, QChar ADecimalSeprator)
{
    // Tenths of mmol/L rounded half away from zero, in exact integers: AmgdL * 1000 / 1801.
    const std::int64_t scaled = 2000LL * std::llabs(AmgdL) + 1801;
    const std::int64_t tenths = scaled / 3602;
    QString text = QStringLiteral("%1%2.%3")
                       .arg(AmgdL < 0 && tenths != 0 ? QStringLiteral("-") : QString())
                       .arg(tenths / 10)
                       .arg(tenths % 10);
    const QChar separator = ADecimalSeprator.isNull() ? LanguageDecimalSeparator() : ADecimalSeprator;
    if (separator != u'.')
        text.replace(u'.', separator);
    return text;
}

QString TmgdL::ToMmolL(const QString& AmgdL, QChar ADecimalSeprator)
{
    return ToMmolL(Value(AmgdL), ADecimalSeprator);
}

QString TmgdL::ToMmolLStr(int AmgdL, QChar ADecimalSeprator)
{
    return InRange(AmgdL) ? ToMmolL(AmgdL, ADecimalSeprator) : LoHi(AmgdL);
}

int TmmolL::ToMgdLInt(const QString& AmmolL)
{
    TFormatSettings settings = i18n ? i18n->FmtSettings() : ProcessFormatSettings();
    double x = 0;
    if (!TryStrToFloat(AmmolL, x, settings)) {
        settings.DecimalSeparator = u'.';
        if (!TryStrToFloat(AmmolL, x, settings))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AmmolL));
    }
    const double sum = x + 0.05;   // held as a double before the product
    const double mgdl = std::trunc(sum * 18.01 + 0.0000001);
    // A number no integer can hold is refused like a text that is not one.
    if (!(mgdl >= std::numeric_limits<int>::min() && mgdl <= std::numeric_limits<int>::max()))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AmmolL));
    return static_cast<int>(mgdl);
}

QString TmmolL::ToMgdL(const QString& AmmolL) { return QString::number(ToMgdLInt(AmmolL)); }

QString TmmolL::ToMgdLStr(const QString& AmmolL)
{
    return TGlucoseValue::IsLoHi(AmmolL) ? AmmolL : ToMgdL(AmmolL);
}
