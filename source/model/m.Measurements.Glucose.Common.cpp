/*
 * Converts glucose values between mg/dL and mmol/L and checks the texts that hold them. Values are
 * kept as integer mg/dL. TmgdL writes them as texts of either unit, showing "Lo" or "Hi" outside
 * TGlucoseValue's range, and TmmolL reads mmol/L texts back into mg/dL. The target helpers check
 * what a user typed for the current unit and convert it when the unit changes, and the culture
 * helpers pick the default unit from the language. The decimal separator comes from the caller,
 * else from the i18n service, else from the process's format settings.
 */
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

double MgdLInUnit(double AmgdL, TGlucoseUnit AUnit)
{
    // Any unit other than mmol/L returns the value as given.
    return AUnit == TGlucoseUnit::guMmolL ? AmgdL / MgdLPerMmolL : AmgdL;
}

double MmolLToMgdL(double AmmolL)
{
    const double sum = AmmolL + 0.05;   // held as a double before the product
    // Adding 0.05 mmol/L before scaling and then truncating yields a whole mg/dL. The tiny addend
    // keeps a product that falls a hair below an integer from being truncated one lower, and
    // truncation goes toward zero for negative input.
    return std::trunc(sum * MgdLPerMmolL + 0.0000001);
}

namespace {

bool IsDigits(const QString& AText)
{
    // Only ASCII digits count, so an empty text, a sign, a space or a separator gives false.
    if (AText.isEmpty())
        return false;
    for (QChar c : AText)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

bool ReadsAsDecimal(const QString& AText, QChar ASeparator, double& AValue)
{
    // Every setting except the decimal separator comes from one fixed locale, so parsing does not
    // depend on the user's culture.
    TFormatSettings settings = TFormatSettings::Create(1033);
    settings.DecimalSeparator = ASeparator;
    return TryStrToFloat(AText, AValue, settings);
}

} // namespace

bool TargetGlucoseTextValid(const QString& AText, TGlucoseUnit AUnit, QChar ASeparator)
{
    if (AText.isEmpty())
        return false;
    if (AUnit != TGlucoseUnit::guMmolL)
        return AText.size() >= 2 && !AText.contains(ASeparator) && IsDigits(AText);
    QString text = AText;
    // A whole number gets a fraction, so "5" is checked as "5.0". A text ending in the separator,
    // like "5.", has no digit after it and fails.
    if (!text.contains(ASeparator))
        text += ASeparator + QStringLiteral("0");
    const qsizetype last = text.lastIndexOf(ASeparator);
    if (text.size() < 2 || last < 0 || last + 1 >= text.size())
        return false;
    // The shape alone would let "4.2" through where "," is the separator; it must read as a number.
    double value = 0;
    return ReadsAsDecimal(text, ASeparator, value);
}

QString ConvertTargetOnUnitChange(const QString& AText, TGlucoseUnit ANewUnit, QChar ACultureSeparator,
                                  QChar AProgramSeparator)
{
    QString text = AText;
    // The culture's separator is turned into the program's, so both parsings below need only
    // AProgramSeparator.
    text.replace(ACultureSeparator, AProgramSeparator);
    text = text.trimmed();
    double value = 0;
    if (ANewUnit != TGlucoseUnit::guMmolL) {
        // Going to mg/dL, the text is read as mmol/L. Unreadable text, or a result outside
        // 0..9999, gives an empty string.
        if (!ReadsAsDecimal(text, AProgramSeparator, value))
            return QString();
        const double mgdl = MmolLToMgdL(value);
        if (!(mgdl >= 0 && mgdl <= 9999))
            return QString();
        return QString::number(static_cast<int>(mgdl));
    }
    // Going to mmol/L, a text of digits only is taken as mg/dL and converted. Any other text that
    // reads as a decimal is taken as already mmol/L and returned as typed, with its own separator.
    if (IsDigits(text)) {
        bool ok = false;
        const int mgdl = text.toInt(&ok);
        return ok ? TmgdL::ToMmolL(mgdl, ACultureSeparator) : QString();
    }
    return ReadsAsDecimal(text, AProgramSeparator, value) ? AText.trimmed() : QString();
}

bool CultureForcesMmolL(int ALCID)
{
    const TI18nCode code = TI18nCodeHelper::CreateFromLCID(ALCID);
    // An LCID counts only when converting its code back gives the same LCID, so a locale mapped to
    // a code other than its own does not force mmol/L.
    return TI18nCodeHelper::ToLCID(code) == ALCID
           && TGlucoseUnitHelper::CreateFromI18nCode(code) == TGlucoseUnit::guMmolL;
}

TGlucoseEvents TGlucoseEventsHelper::Create(std::uint8_t AFlags)
{
    TGlucoseEvents events;
    // Each of the four known flags is tested as a bit mask; any other bits are dropped.
    for (TGlucoseEvent e : {TGlucoseEvent::geCS, TGlucoseEvent::geFlag4, TGlucoseEvent::gePreMeal, TGlucoseEvent::gePostMeal})
        if (AFlags & static_cast<std::uint8_t>(e))
            events.insert(e);
    return events;
}

bool TGlucoseValue::IsLoHi(const QString& AValue)
{
    // The match is exact and case-sensitive.
    return AValue == QLatin1String("Lo") || AValue == QLatin1String("Hi");
}

namespace {

QChar LanguageDecimalSeparator()
{
    return i18n ? i18n->DecimalSeparator() : ProcessFormatSettings().DecimalSeparator;
}

QString LoHi(int AmgdL)
{
    // Called only for values outside the range: anything below MinValue is "Lo" and anything else
    // is "Hi".
    return AmgdL < TGlucoseValue::MinValue ? QStringLiteral("Lo") : QStringLiteral("Hi");
}

bool InRange(int AmgdL) { return AmgdL >= TGlucoseValue::MinValue && AmgdL <= TGlucoseValue::MaxValue; }

} // namespace

QString TmgdL::Value(int AmgdL) { return QString::number(AmgdL); }

int TmgdL::Value(const QString& AmgdL)
{
    bool ok = false;
    const int value = AmgdL.toInt(&ok, 10);
    // Text that is not a base-10 integer raises EConvertError instead of giving 0.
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
    // A null separator means the current language's separator.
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
    // The current culture's format is tried first and then a point, so "5.6" is accepted in a
    // comma culture too.
    if (!TryStrToFloat(AmmolL, x, settings)) {
        settings.DecimalSeparator = u'.';
        if (!TryStrToFloat(AmmolL, x, settings))
            throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AmmolL));
    }
    const double mgdl = MmolLToMgdL(x);
    // A number no integer can hold is refused like a text that is not one.
    if (!(mgdl >= std::numeric_limits<int>::min() && mgdl <= std::numeric_limits<int>::max()))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AmmolL));
    return static_cast<int>(mgdl);
}

QString TmmolL::ToMgdL(const QString& AmmolL) { return QString::number(ToMgdLInt(AmmolL)); }

QString TmmolL::ToMgdLStr(const QString& AmmolL)
{
    // "Lo" and "Hi" pass through unconverted, matching what ToMmolLStr writes.
    return TGlucoseValue::IsLoHi(AmmolL) ? AmmolL : ToMgdL(AmmolL);
}
