/*
 * Holds date and time settings for each language and one process-wide copy behind a mutex. It
 * formats a date-time by first compiling the format string into a token list, which Append then
 * fills from the decoded date parts. Compile expands the settings' own formats for c, ddddd,
 * dddddd, t and tt in place, down to two levels. It also resolves separators and am/pm texts at
 * that point, so a TDateTimeFormatter reflects the settings it was built with, not later changes.
 * The time part of c sits between IfTime and EndIfTime tokens and is skipped for a value at
 * exactly midnight.
 */
#include "platform/FormatSettings.h"

#include <cmath>
#include <cstdint>
#include <mutex>

namespace {

using Names12 = std::array<QString, 12>;
using Names7 = std::array<QString, 7>;

// Names made of the number and suffix: suffix "X" gives "1X" through "12X".
Names12 Numbered(const QString& suffix)
{
    Names12 names;
    for (int i = 0; i < 12; ++i)
        names[i] = QString::number(i + 1) + suffix;
    return names;
}

// The base that every other language starts from; Create falls back to it for any unknown ALCID,
// and it is the process default.
TFormatSettings English()
{
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    // AMPM makes the hour 12-hour and is replaced by TimeAMString or TimePMString.
    s.ShortTimeFormat = QStringLiteral("h:mm AMPM");
    s.LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
    s.TimeAMString = QStringLiteral("AM");
    s.TimePMString = QStringLiteral("PM");
    s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    s.LongMonthNames = {"January", "February", "March", "April", "May", "June", "July", "August",
                        "September", "October", "November", "December"};
    s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return s;
}

TFormatSettings Korean()
{
    // Only the fields that differ are set; the rest stay as in English.
    TFormatSettings s = English();
    s.DateSeparator = u'-';
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    // Quoted parts are copied as text, so their letters are not read as date letters.
    s.LongDateFormat = QString::fromUtf8("yyyy'년' m'월' d'일' dddd");
    s.ShortTimeFormat = QStringLiteral("AMPM h:mm");
    s.LongTimeFormat = QStringLiteral("AMPM h:mm:ss");
    s.TimeAMString = QString::fromUtf8("오전");
    s.TimePMString = QString::fromUtf8("오후");
    s.ShortMonthNames = Numbered(QString::fromUtf8("월"));
    s.LongMonthNames = s.ShortMonthNames;
    s.ShortDayNames = {"일", "월", "화", "수", "목", "금", "토"};
    s.LongDayNames = {"일요일", "월요일", "화요일", "수요일", "목요일", "금요일", "토요일"};
    return s;
}

TFormatSettings Chinese()
{
    TFormatSettings s = English();
    s.ShortDateFormat = QStringLiteral("yyyy/m/d");
    s.LongDateFormat = QString::fromUtf8("yyyy'年'm'月'd'日'");
    s.ShortTimeFormat = QStringLiteral("h:mm");
    s.LongTimeFormat = QStringLiteral("h:mm:ss");
    s.TimeAMString = QString::fromUtf8("上午");
    s.TimePMString = QString::fromUtf8("下午");
    s.ShortMonthNames = Numbered(QString::fromUtf8("月"));
    s.LongMonthNames = {"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月",
                        "九月", "十月", "十一月", "十二月"};
    s.ShortDayNames = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    s.LongDayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return s;
}

TFormatSettings Finnish()
{
    TFormatSettings s = English();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = QChar(0x00A0);
    s.DateSeparator = u'.';
    s.TimeSeparator = u'.';
    s.ShortDateFormat = QStringLiteral("d.m.yyyy");
    s.LongDateFormat = QStringLiteral("d. mmmm yyyy");
    // n is always minutes; an m would be too when it comes after an h.
    s.ShortTimeFormat = QStringLiteral("h.nn");
    s.LongTimeFormat = QStringLiteral("h.nn.ss");
    s.TimeAMString = QStringLiteral("ap.");
    s.TimePMString = QStringLiteral("ip.");
    s.ShortMonthNames = {"tammi", "helmi", "maalis", "huhti", "touko", "kesä", "heinä", "elo",
                         "syys", "loka", "marras", "joulu"};
    s.LongMonthNames = {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu", "kesäkuu",
                        "heinäkuu", "elokuu", "syyskuu", "lokakuu", "marraskuu", "joulukuu"};
    s.ShortDayNames = {"su", "ma", "ti", "ke", "to", "pe", "la"};
    s.LongDayNames = {"sunnuntai", "maanantai", "tiistai", "keskiviikko", "torstai", "perjantai",
                      "lauantai"};
    return s;
}

TFormatSettings Swedish()
{
    TFormatSettings s = English();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = QChar(0x00A0);
    s.DateSeparator = u'-';
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
    // "den " in quotes stays literal text, its trailing space included.
    s.LongDateFormat = QStringLiteral("'den 'd mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = QStringLiteral("fm");
    s.TimePMString = QStringLiteral("em");
    s.ShortMonthNames = {"jan", "feb", "mar", "apr", "maj", "jun", "jul", "aug", "sep", "okt", "nov", "dec"};
    s.LongMonthNames = {"januari", "februari", "mars", "april", "maj", "juni", "juli", "augusti",
                        "september", "oktober", "november", "december"};
    s.ShortDayNames = {"sön", "mån", "tis", "ons", "tors", "fre", "lör"};
    s.LongDayNames = {"söndag", "måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag"};
    return s;
}

TFormatSettings Italian()
{
    TFormatSettings s = English();
    s.DecimalSeparator = u',';
    s.ThousandSeparator = u'.';
    s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.LongDateFormat = QStringLiteral("dddd d mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.ShortMonthNames = {"gen", "feb", "mar", "apr", "mag", "giu", "lug", "ago", "set", "ott", "nov", "dic"};
    s.LongMonthNames = {"gennaio", "febbraio", "marzo", "aprile", "maggio", "giugno", "luglio", "agosto",
                        "settembre", "ottobre", "novembre", "dicembre"};
    s.ShortDayNames = {"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
    s.LongDayNames = {"domenica", "lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato"};
    return s;
}

// Only negative values reach this, and the '-' counts toward the width: -5 with width 2 gives
// "-5".
QString Pad(int AValue, int width) { return QString::number(AValue).rightJustified(width, u'0'); }

bool StartsWithCI(QStringView text, qsizetype pos, QStringView what)
{
    // Case-insensitive match of what at pos; a match that would run past the end fails.
    return text.mid(pos).startsWith(what, Qt::CaseInsensitive);
}

// An am/pm specifier anywhere outside quotes makes the hour 12-hour (also one written before the
// hour, as in the Korean "AMPM h:mm").
bool Uses12HourClock(QStringView fmt)
{
    QChar quote;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        // Text between a pair of ' or " quotes is skipped; a quote that is not closed skips to the
        // end.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (StartsWithCI(fmt, i, u"am/pm") || StartsWithCI(fmt, i, u"a/p") || StartsWithCI(fmt, i, u"ampm"))
            return true;
    }
    return false;
}

// One piece of a read format. Texts are resolved from the settings when the format is read; the
// values of the date-time go in when it is applied.
enum class TPiece : std::uint8_t {
    Text, Day, Day2, ShortDayName, LongDayName, Month, Month2, ShortMonthName, LongMonthName, Minute, Minute2,
    Year2, Year4, Hour, Hour2, Hour12, Hour12_2, Second, Second2, MSec, MSec3, AmPm, IfTime, EndIfTime
};

} // namespace

struct TDateTimeFormatter::TToken
{
    TPiece Piece;
    QString Text;    // the text; for AmPm the am text, with the pm text in Other
    QString Other;
};

namespace {

using TToken = TDateTimeFormatter::TToken;

void AddText(std::vector<TToken>& out, QStringView text)
{
    if (text.isEmpty())
        return;
    if (!out.empty() && out.back().Piece == TPiece::Text)
        out.back().Text += text;
    else
        out.push_back({TPiece::Text, text.toString(), QString()});
}

void AddText(std::vector<TToken>& out, QChar c) { AddText(out, QStringView(&c, 1)); }

// Reads the format the way the library does; nested formats (c, ddddd, dddddd, t, tt) are read in
// place, and the time part of "c" is kept for date-times that have a time.
void Compile(std::vector<TToken>& out, QStringView fmt, const TFormatSettings& s, int depth);

// One pass over one format; each letter group is read by a step of its own.
class TFormatReader
{
public:
    TFormatReader(std::vector<TToken>& AOut, QStringView AFmt, const TFormatSettings& ASettings, int ADepth)
        : FOut(AOut), FFmt(AFmt), FSettings(ASettings), FDepth(ADepth), FTwelveHour(Uses12HourClock(AFmt))
    {
    }

    void Read()
    {
        QChar last;
        while (FPos < FFmt.size()) {
            // Letters are compared upper-case. last holds the previous letter, with any
            // non-letters in between ignored, so in "h:mm" the m is read as minutes while in "m/d"
            // it is the month.
            QChar token = FFmt[FPos].toUpper();
            if (token >= u'A' && token <= u'Z') {
                if (token == u'M' && last == u'H')
                    token = u'N';
                last = token;
            }
            ReadToken(token);
        }
    }

private:
    void ReadToken(QChar token)
    {
        // c keeps its original case, which AmPm and plain text need.
        const QChar c = FFmt[FPos];
        switch (token.unicode()) {
        case u'\'':
        case u'"': Quoted(c); break;
        // c is the short date, then a space and the long time only when the value has a time; the
        // space sits inside IfTime, so a date alone has no trailing space.
        case u'C':
            ++FPos;
            Nested(FSettings.ShortDateFormat);
            Add(TPiece::IfTime);
            AddText(FOut, u" ");
            Nested(FSettings.LongTimeFormat);
            Add(TPiece::EndIfTime);
            break;
        case u'D': Days(); break;
        case u'M': Months(); break;
        case u'N': Add(Run(FFmt[FPos].toUpper()) == 1 ? TPiece::Minute : TPiece::Minute2); break;   // "n" or an "m" after the hour
        // y or yy gives two digits, three or more give four.
        case u'Y': Add(Run(u'Y') <= 2 ? TPiece::Year2 : TPiece::Year4); break;
        case u'H': Hours(); break;
        case u'S': Add(Run(u'S') == 1 ? TPiece::Second : TPiece::Second2); break;
        // z and zz give unpadded milliseconds, zzz or more pad them to three digits.
        case u'Z': Add(Run(u'Z') < 3 ? TPiece::MSec : TPiece::MSec3); break;
        // t gives the short time format, tt or more the long one.
        case u'T': Nested(Run(u'T') == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat); break;
        case u'A': AmPm(c); break;
        case u'/': Separator(FSettings.DateSeparator); break;
        case u':': Separator(FSettings.TimeSeparator); break;
        default:
            // Any other character is copied as text and joined to the text before it.
            AddText(FOut, c);
            ++FPos;
            break;
        }
    }

    // The length of the run of AUpper (either case) at FPos, which it passes.
    qsizetype Run(QChar AUpper)
    {
        qsizetype n = 0;
        while (FPos < FFmt.size() && FFmt[FPos].toUpper() == AUpper) {
            ++n;
            ++FPos;
        }
        return n;
    }

    void Add(TPiece APiece) { FOut.push_back({APiece, QString(), QString()}); }
    void Nested(QStringView AFmt) { Compile(FOut, AFmt, FSettings, FDepth + 1); }

    void Quoted(QChar AQuote)
    {
        // Copies up to the matching quote and drops the quotes themselves, so '' adds nothing. A
        // quote that is not closed takes the rest of the format as text.
        ++FPos;
        const qsizetype from = FPos;
        while (FPos < FFmt.size() && FFmt[FPos] != AQuote)
            ++FPos;
        AddText(FOut, FFmt.mid(from, FPos - from));
        if (FPos < FFmt.size())
            ++FPos;
    }

    void Days()
    {
        // d and dd give the day as a number, ddd and dddd its name, ddddd the short date format,
        // and six or more the long one.
        switch (Run(u'D')) {
        case 1: Add(TPiece::Day); break;
        case 2: Add(TPiece::Day2); break;
        case 3: Add(TPiece::ShortDayName); break;
        case 4: Add(TPiece::LongDayName); break;
        case 5: Nested(FSettings.ShortDateFormat); break;
        default: Nested(FSettings.LongDateFormat); break;
        }
    }

    void Months()
    {
        switch (Run(u'M')) {
        case 1: Add(TPiece::Month); break;
        case 2: Add(TPiece::Month2); break;
        case 3: Add(TPiece::ShortMonthName); break;
        // mmmm or longer gives the long name.
        default: Add(TPiece::LongMonthName); break;
        }
    }

    void Hours()
    {
        const bool one = Run(u'H') == 1;
        // The clock is chosen once for the whole format, not by where the am/pm stands.
        Add(FTwelveHour ? (one ? TPiece::Hour12 : TPiece::Hour12_2) : (one ? TPiece::Hour : TPiece::Hour2));
    }

    void AmPm(QChar c)
    {
        // am/pm and a/p follow the case of their first letter: "AM/PM" gives AM and PM, "am/pm"
        // gives am and pm. ampm uses the settings' texts as they are.
        const auto cased = [&](const QString& t) { return FFmt[FPos].isUpper() ? t.toUpper() : t; };
        if (StartsWithCI(FFmt, FPos, u"am/pm")) {
            FOut.push_back({TPiece::AmPm, cased(QStringLiteral("am")), cased(QStringLiteral("pm"))});
            FPos += 5;
        } else if (StartsWithCI(FFmt, FPos, u"a/p")) {
            FOut.push_back({TPiece::AmPm, cased(QStringLiteral("a")), cased(QStringLiteral("p"))});
            FPos += 3;
        } else if (StartsWithCI(FFmt, FPos, u"ampm")) {
            FOut.push_back({TPiece::AmPm, FSettings.TimeAMString, FSettings.TimePMString});
            FPos += 4;
        } else {
            // An a that starts none of these forms is plain text.
            AddText(FOut, c);
            ++FPos;
        }
    }

    void Separator(QChar ASeparator)
    {
        // A null separator drops the character.
        if (!ASeparator.isNull())
            AddText(FOut, ASeparator);
        ++FPos;
    }

    std::vector<TToken>& FOut;
    const QStringView FFmt;
    const TFormatSettings& FSettings;
    const int FDepth;
    const bool FTwelveHour;
    qsizetype FPos = 0;
};

void Compile(std::vector<TToken>& out, QStringView fmt, const TFormatSettings& s, int depth)
{
    // Depth 0 is the caller's format. Nested formats below two levels are dropped, which stops
    // settings formats that name each other from recursing without end.
    if (depth > 2)
        return;
    TFormatReader(out, fmt, s, depth).Read();
}

// A non-negative number with at least AWidth digits, without a text of its own.
void AppendNumber(QString& out, int AValue, int width)
{
    // Negative values go through Pad. Other values are collected lowest digit first, since 12
    // places hold any int, and written in reverse after width-n zeros. 7 with width 2 gives "07";
    // 2024 with width 2 stays "2024".
    if (AValue < 0) {
        out += Pad(AValue, width);
        return;
    }
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + AValue % 10);
        AValue /= 10;
    } while (AValue > 0);
    for (int k = n; k < width; ++k)
        out += u'0';
    while (n > 0)
        out += QLatin1Char(digits[--n]);
}

} // namespace

TFormatSettings TFormatSettings::Create(int ALCID)
{
    // Known ALCIDs pick their language; any other value, zero included, gives English.
    switch (ALCID) {
    case 1042: return Korean();
    case 2052: return Chinese();
    case 1035: return Finnish();
    case 1053: return Swedish();
    case 1040: return Italian();
    default: return English();
    }
}

namespace {

struct TProcessSettings
{
    std::mutex Lock;
    TFormatSettings Settings = English();
};

TProcessSettings& ProcessSettings()
{
    // Built on first use; every read and write of Settings holds Lock.
    static TProcessSettings process;
    return process;
}

} // namespace

TFormatSettings ProcessFormatSettings()
{
    TProcessSettings& p = ProcessSettings();
    std::lock_guard lock(p.Lock);
    // Returns a copy, so a later SetProcessFormatSettings does not change what a caller already
    // holds.
    return p.Settings;
}

void SetProcessFormatSettings(const TFormatSettings& ASettings)
{
    TProcessSettings& p = ProcessSettings();
    std::lock_guard lock(p.Lock);
    p.Settings = ASettings;
}

// The settings are copied into a shared read-only block: copies of the formatter share it, and
// later changes to ASettings do not reach it.
TDateTimeFormatter::TDateTimeFormatter(const QString& AFormat, const TFormatSettings& ASettings)
    : FSettings(std::make_shared<const TFormatSettings>(ASettings))
{
    // An empty format means "c".
    Compile(FTokens, AFormat.isEmpty() ? QStringLiteral("c") : AFormat, *FSettings, 0);
}

TDateTimeFormatter::TDateTimeFormatter(const TDateTimeFormatter&) = default;
TDateTimeFormatter& TDateTimeFormatter::operator=(const TDateTimeFormatter&) = default;
TDateTimeFormatter::~TDateTimeFormatter() = default;

TDateTimeFormatter::TParts TDateTimeFormatter::Parts(TDateTime AValue)
{
    // The weekday from the parts decoded already, as DayOfWeek reckons it.
    const TDateTimeParts p = DecodeDateTime(AValue);
    // dayOfWeek gives 1 for Monday through 7 for Sunday; % 7 + 1 turns Sunday into 1 and Saturday
    // into 7, the order of the day-name arrays.
    return {p, QDate(p.Year, p.Month, p.Day).dayOfWeek() % 7 + 1};
}

void TDateTimeFormatter::Append(QString& AOut, const TParts& AParts) const
{
    const TDateTimeParts& p = AParts.Parts;
    const TFormatSettings& s = *FSettings;
    const int dayOfWeek = AParts.DayOfWeek;
    // A value has a time when any of hour, minute, second or millisecond is non-zero, so exactly
    // midnight shows as a date alone under c.
    const bool hasTime = p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.MSec != 0;
    // 0 becomes 12, 13 becomes 1, and 12 stays 12.
    int hour12 = p.Hour % 12;
    if (hour12 == 0)
        hour12 = 12;
    int skipping = 0;   // inside the time part of "c" for a date-time without a time
    for (const TToken& t : FTokens) {
        if (t.Piece == TPiece::IfTime) {
            // A count rather than a flag keeps nested pairs balanced: while skipping, every IfTime
            // adds one and every EndIfTime takes one away.
            if (skipping || !hasTime)
                ++skipping;
            continue;
        }
        if (t.Piece == TPiece::EndIfTime) {
            if (skipping)
                --skipping;
            continue;
        }
        if (skipping)
            continue;
        switch (t.Piece) {
        case TPiece::Text: AOut += t.Text; break;
        case TPiece::Day: AppendNumber(AOut, p.Day, 1); break;
        case TPiece::Day2: AppendNumber(AOut, p.Day, 2); break;
        case TPiece::ShortDayName:
            // A day or month number out of range writes nothing instead of indexing outside the
            // arrays.
            if (dayOfWeek >= 1 && dayOfWeek <= 7)
                AOut += s.ShortDayNames[dayOfWeek - 1];
            break;
        case TPiece::LongDayName:
            if (dayOfWeek >= 1 && dayOfWeek <= 7)
                AOut += s.LongDayNames[dayOfWeek - 1];
            break;
        case TPiece::Month: AppendNumber(AOut, p.Month, 1); break;
        case TPiece::Month2: AppendNumber(AOut, p.Month, 2); break;
        case TPiece::ShortMonthName:
            if (p.Month >= 1 && p.Month <= 12)
                AOut += s.ShortMonthNames[p.Month - 1];
            break;
        case TPiece::LongMonthName:
            if (p.Month >= 1 && p.Month <= 12)
                AOut += s.LongMonthNames[p.Month - 1];
            break;
        case TPiece::Minute: AppendNumber(AOut, p.Minute, 1); break;
        case TPiece::Minute2: AppendNumber(AOut, p.Minute, 2); break;
        // Year modulo 100: 2024 gives "24", 2005 gives "05".
        case TPiece::Year2: AppendNumber(AOut, p.Year % 100, 2); break;
        // Padded to four digits: year 987 gives "0987".
        case TPiece::Year4: AppendNumber(AOut, p.Year, 4); break;
        case TPiece::Hour: AppendNumber(AOut, p.Hour, 1); break;
        case TPiece::Hour2: AppendNumber(AOut, p.Hour, 2); break;
        case TPiece::Hour12: AppendNumber(AOut, hour12, 1); break;
        case TPiece::Hour12_2: AppendNumber(AOut, hour12, 2); break;
        case TPiece::Second: AppendNumber(AOut, p.Second, 1); break;
        case TPiece::Second2: AppendNumber(AOut, p.Second, 2); break;
        case TPiece::MSec: AppendNumber(AOut, p.MSec, 1); break;
        case TPiece::MSec3: AppendNumber(AOut, p.MSec, 3); break;
        // The pm text from 12:00 on: hour 11 gives Text, hour 12 gives Other.
        case TPiece::AmPm: AOut += p.Hour >= 12 ? t.Other : t.Text; break;
        case TPiece::IfTime:
        case TPiece::EndIfTime: break;
        }
    }
}

QString TDateTimeFormatter::Format(TDateTime AValue) const
{
    QString out;
    Append(out, Parts(AValue));
    return out;
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings)
{
    // Compiles the format on each call; a TDateTimeFormatter kept by the caller compiles only
    // once.
    return TDateTimeFormatter(AFormat, ASettings).Format(AValue);
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue)
{
    // Uses a copy of the process settings taken at the time of the call.
    return FormatDateTime(AFormat, AValue, ProcessFormatSettings());
}

QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    return FormatDateTime(QStringLiteral("c"), AValue, ASettings);
}

QString DateTimeToStr(TDateTime AValue) { return DateTimeToStr(AValue, ProcessFormatSettings()); }

bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& ASettings)
{
    // Spaces at either end are ignored, and empty text fails.
    QString text = AText.trimmed();
    if (text.isEmpty())
        return false;
    if (ASettings.DecimalSeparator != u'.') {
        if (text.contains(u'.'))
            return false;
        text.replace(ASettings.DecimalSeparator, u'.');
    }
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Results that are not finite are refused; AValue changes only on success.
    if (!ok || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}
