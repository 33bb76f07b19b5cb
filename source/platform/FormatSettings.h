#pragma once

#include "platform/DateTime.h"

#include <QChar>
#include <QString>

#include <array>
#include <memory>
#include <vector>

// Separators, formats and names of one language, as the run-time library keeps them. The values
// come from a fixed table per Windows locale identifier, so results never depend on the machine's
// locale data. Day names run from Sunday; formats use the library's letters (m month, n minute).
struct TFormatSettings
{
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;
    std::array<QString, 7> LongDayNames;

    // Korean 1042, English 1033, Simplified Chinese 2052, Finnish 1035, Swedish 1053, Italian 1040;
    // any other identifier gives the English table.
    static TFormatSettings Create(int ALCID);
};

// The process-wide settings, the stand-in for the desktop's regional settings: the English table
// until the interface language sets its own. Safe from any thread; a copy is returned.
TFormatSettings ProcessFormatSettings();
void SetProcessFormatSettings(const TFormatSettings& ASettings);

// The library's date formatting: d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes after h),
// yy yyyy, h hh n nn s ss z zzz, t tt, c, am/pm a/p ampm, "/" and ":" as the separators of the
// settings, text in single or double quotes taken literally.
QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings);
QString FormatDateTime(const QString& AFormat, TDateTime AValue);

// A format read once, for many values: Format gives what FormatDateTime gives. A date-time
// decoded once (Parts) serves several formats, as the date and the time of one reading.
class TDateTimeFormatter
{
public:
    struct TParts
    {
        TDateTimeParts Parts;
        int DayOfWeek;
    };
    struct TToken;

    TDateTimeFormatter(const QString& AFormat, const TFormatSettings& ASettings);
    TDateTimeFormatter(const TDateTimeFormatter&);
    TDateTimeFormatter& operator=(const TDateTimeFormatter&);
    ~TDateTimeFormatter();

    static TParts Parts(TDateTime AValue);
    void Append(QString& AOut, const TParts& AParts) const;
    QString Format(TDateTime AValue) const;

private:
    std::shared_ptr<const TFormatSettings> FSettings;
    std::vector<TToken> FTokens;
};
// Short date, then the long time unless the time is midnight.
QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings);
QString DateTimeToStr(TDateTime AValue);

// A decimal number with the settings' decimal separator (no thousands separators); blanks around
// it are ignored.
bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& ASettings);
