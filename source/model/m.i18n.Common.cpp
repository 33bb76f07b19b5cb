/*
 * Maps between interface language codes, Windows locale identifiers, locale names and per-language
 * date and time formats. Two tables indexed by enum ordinal hold the identifiers and the date
 * patterns. A lookup outside a table falls back to a fixed default instead of failing.
 * SystemI18nLocalCode takes the session's first interface language and passes its code through
 * CreateFromLocaleName.
 */
#include "model/m.i18n.Common.h"

#include "platform/DateTime.h"

#include <QLocale>

#include <array>

namespace {

// Position i holds the identifier for the TI18nCode with ordinal i; ToLCID and CreateFromLCID both
// depend on this order.
constexpr std::array<int, 6> LCIDs = {1042, 1033, 2052, 1035, 1053, 1040};
// Indexed by TDateFormat ordinal.
const std::array<QString, 3> DateFormats = {QStringLiteral("yyyy/mm/dd"), QStringLiteral("mm/dd/yyyy"),
                                            QStringLiteral("dd/mm/yyyy")};

bool InRange(TI18nCode code)
{
    const int value = static_cast<int>(code);
    return value >= 0 && value < static_cast<int>(LCIDs.size());
}

} // namespace

int TI18nCodeHelper::ToLCID(TI18nCode code)
{
    // A code outside the table gives 1033. CreateFromLCID, in turn, gives icEnglish for an unknown
    // identifier.
    return InRange(code) ? LCIDs[static_cast<size_t>(code)] : 1033;
}

TI18nCode TI18nCodeHelper::CreateFromLCID(int lcid)
{
    for (size_t i = 0; i < LCIDs.size(); ++i)
        if (LCIDs[i] == lcid)
            return static_cast<TI18nCode>(i);
    return TI18nCode::icEnglish;
}

TI18nCode TI18nCodeHelper::CreateFromLocaleName(const QString& name)
{
    // Substring tests run in this order and the first match wins. For example, a name containing
    // "ko" is Korean before any later test, and "fi" is tested before "it".
    const QString s = name.toLower();
    if (s.contains(QLatin1String("ko")) || s.contains(QLatin1String("kr")))
        return TI18nCode::icKorean;
    if (s == QLatin1String("cn") || s == QLatin1String("chn") || s.contains(QLatin1String("zh")))
        return TI18nCode::icChinese;
    if (s.contains(QLatin1String("fi")))
        return TI18nCode::icFinnish;
    if (s.contains(QLatin1String("sv")))
        return TI18nCode::icSwedish;
    if (s.contains(QLatin1String("it")))
        return TI18nCode::icItalian;
    return TI18nCode::icEnglish;
}

int SystemI18nLocalCode()
{
    // The first interface language of the session (LANGUAGE, LC_MESSAGES, LANG), as its ISO 639 code.
    const QStringList languages = QLocale::system().uiLanguages();
    // Falls back to the system locale when the language list is empty.
    const QLocale locale = languages.isEmpty() ? QLocale::system() : QLocale(languages.first());
    const QString iso = QLocale::languageToCode(locale.language());
    return TI18nCodeHelper::ToInteger(TI18nCodeHelper::CreateFromLocaleName(iso));
}

TDateFormat TDateFormatHelper::Create(int AValue)
{
    // Any value outside the table gives dfYMD.
    return AValue >= 0 && AValue < Count ? static_cast<TDateFormat>(AValue) : TDateFormat::dfYMD;
}

TDateFormat TDateFormatHelper::CreateFromI18nCode(TI18nCode code)
{
    switch (code) {
    case TI18nCode::icKorean: return TDateFormat::dfYMD;
    case TI18nCode::icFinnish:
    case TI18nCode::icSwedish: return TDateFormat::dfDMY;
    default: return TDateFormat::dfMDY;
    }
}

QString TDateFormatHelper::ToString(TDateFormat format, QChar separator)
{
    // Passing the format through Create keeps an out-of-range value inside the table. A null
    // separator keeps "/".
    QString text = DateFormats[static_cast<size_t>(Create(static_cast<int>(format)))];
    if (!separator.isNull())
        text.replace(QLatin1Char('/'), separator);
    return text;
}

TTimeFormat TTimeFormatHelper::CreateI18nCode(TI18nCode)
{
    // One time format for every language, Italian included.
    return TTimeFormat::tfDefault;
}

QString THeightUnitHelper::ToString(THeightUnit unit)
{
    return unit == THeightUnit::ft ? QStringLiteral("ft") : QStringLiteral("cm");
}

QString TWeightUnitHelper::ToString(TWeightUnit unit)
{
    return unit == TWeightUnit::lb ? QStringLiteral("lb") : QStringLiteral("kg");
}

int TDayHelper::DayOfWeek(TDay day)
{
    // Adds the day's ordinal to a fixed anchor date, so consecutive TDay values give consecutive
    // weekdays, starting from the anchor's weekday.
    return ::DayOfWeek(IncDay(EncodeDate(2013, 4, 1), static_cast<int>(day)));
}
