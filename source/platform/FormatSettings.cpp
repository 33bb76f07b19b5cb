#include "platform/FormatSettings.h"

#include <cmath>
#include <mutex>

namespace {

using Names12 = std::array<QString, 12>;
using Names7 = std::array<QString, 7>;

Names12 Numbered(const QString& suffix)
{
    Names12 names;
    for (int i = 0; i < 12; ++i)
        names[i] = QString::number(i + 1) + suffix;
    return names;
}

TFormatSettings English()
{
    TFormatSettings s;
    s.DecimalSeparator = u'.';
    s.ThousandSeparator = u',';
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ShortDateFormat = QStringLiteral("M/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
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
    TFormatSettings s = English();
    s.DateSeparator = u'-';
    s.ShortDateFormat = QStringLiteral("yyyy-mm-dd");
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

QString Pad(int value, int width) { return QString::number(value).rightJustified(width, u'0'); }

bool StartsWithCI(QStringView text, qsizetype pos, QStringView what)
{
    return text.mid(pos).startsWith(what, Qt::CaseInsensitive);
}

// An am/pm specifier anywhere outside quotes makes the hour 12-hour (also one written before the
// hour, as in the Korean "AMPM h:mm").
bool Uses12HourClock(QStringView fmt)
{
    QChar quote;
    for (qsizetype i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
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

void Append(QString& out, QStringView fmt, const TDateTimeParts& p, const TFormatSettings& s, int dayOfWeek,
            bool hasTime, int depth)
{
    if (depth > 2)
        return;
    QChar last;
    qsizetype i = 0;
    auto run = [&](QChar upper) {
        qsizetype n = 0;
        while (i < fmt.size() && fmt[i].toUpper() == upper) {
            ++n;
            ++i;
        }
        return n;
    };
    while (i < fmt.size()) {
        const QChar c = fmt[i];
        QChar token = c.toUpper();
        if (token >= u'A' && token <= u'Z') {
            if (token == u'M' && last == u'H')
                token = u'N';
            last = token;
        }
        switch (token.unicode()) {
        case u'\'':
        case u'"': {
            ++i;
            while (i < fmt.size() && fmt[i] != c)
                out += fmt[i++];
            if (i < fmt.size())
                ++i;
            break;
        }
        case u'C':
            ++i;
            Append(out, s.ShortDateFormat, p, s, dayOfWeek, hasTime, depth + 1);
            if (hasTime) {
                out += u' ';
                Append(out, s.LongTimeFormat, p, s, dayOfWeek, hasTime, depth + 1);
            }
            break;
        case u'D': {
            switch (run(u'D')) {
            case 1: out += QString::number(p.Day); break;
            case 2: out += Pad(p.Day, 2); break;
            case 3: out += dayOfWeek >= 1 && dayOfWeek <= 7 ? s.ShortDayNames[dayOfWeek - 1] : QString(); break;
            case 4: out += dayOfWeek >= 1 && dayOfWeek <= 7 ? s.LongDayNames[dayOfWeek - 1] : QString(); break;
            case 5: Append(out, s.ShortDateFormat, p, s, dayOfWeek, hasTime, depth + 1); break;
            default: Append(out, s.LongDateFormat, p, s, dayOfWeek, hasTime, depth + 1); break;
            }
            break;
        }
        case u'M': {
            switch (run(u'M')) {
            case 1: out += QString::number(p.Month); break;
            case 2: out += Pad(p.Month, 2); break;
            case 3: out += p.Month >= 1 && p.Month <= 12 ? s.ShortMonthNames[p.Month - 1] : QString(); break;
            default: out += p.Month >= 1 && p.Month <= 12 ? s.LongMonthNames[p.Month - 1] : QString(); break;
            }
            break;
        }
        case u'N': {
            const QChar upper = fmt[i].toUpper();   // "n" or an "m" that follows the hour
            out += run(upper) == 1 ? QString::number(p.Minute) : Pad(p.Minute, 2);
            break;
        }
        case u'Y':
            out += run(u'Y') <= 2 ? Pad(p.Year % 100, 2) : Pad(p.Year, 4);
            break;
        case u'H': {
            const qsizetype n = run(u'H');
            int hour = p.Hour;
            if (Uses12HourClock(fmt)) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += n == 1 ? QString::number(hour) : Pad(hour, 2);
            break;
        }
        case u'S':
            out += run(u'S') == 1 ? QString::number(p.Second) : Pad(p.Second, 2);
            break;
        case u'Z':
            out += run(u'Z') < 3 ? QString::number(p.MSec) : Pad(p.MSec, 3);
            break;
        case u'T':
            Append(out, run(u'T') == 1 ? s.ShortTimeFormat : s.LongTimeFormat, p, s, dayOfWeek, hasTime, depth + 1);
            break;
        case u'A': {
            const bool pm = p.Hour >= 12;
            if (StartsWithCI(fmt, i, u"am/pm")) {
                const QString t = pm ? QStringLiteral("pm") : QStringLiteral("am");
                out += fmt[i].isUpper() ? t.toUpper() : t;
                i += 5;
            } else if (StartsWithCI(fmt, i, u"a/p")) {
                const QString t = pm ? QStringLiteral("p") : QStringLiteral("a");
                out += fmt[i].isUpper() ? t.toUpper() : t;
                i += 3;
            } else if (StartsWithCI(fmt, i, u"ampm")) {
                out += TimeMarker(s, p.Hour);
                i += 4;
            } else {
                out += c;
                ++i;
            }
            break;
        }
        case u'/':
            if (!s.DateSeparator.isNull())
                out += s.DateSeparator;
            ++i;
            break;
        case u':':
            if (!s.TimeSeparator.isNull())
                out += s.TimeSeparator;
            ++i;
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
}

} // namespace

TFormatSettings TFormatSettings::Create(int ALCID)
{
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
    static TProcessSettings process;
    return process;
}

} // namespace

TFormatSettings ProcessFormatSettings()
{
    TProcessSettings& p = ProcessSettings();
    std::lock_guard lock(p.Lock);
    return p.Settings;
}

void SetProcessFormatSettings(const TFormatSettings& ASettings)
{
    TProcessSettings& p = ProcessSettings();
    std::lock_guard lock(p.Lock);
    p.Settings = ASettings;
}

QString TimeMarker(const TFormatSettings& ASettings, int AHour)
{
    return AHour >= 12 ? ASettings.TimePMString : ASettings.TimeAMString;
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue, const TFormatSettings& ASettings)
{
    const TDateTimeParts p = DecodeDateTime(AValue);
    const bool hasTime = p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.MSec != 0;
    QString out;
    Append(out, AFormat.isEmpty() ? QStringLiteral("c") : AFormat, p, ASettings, DayOfWeek(AValue), hasTime, 0);
    return out;
}

QString FormatDateTime(const QString& AFormat, TDateTime AValue)
{
    return FormatDateTime(AFormat, AValue, ProcessFormatSettings());
}

QString DateTimeToStr(TDateTime AValue, const TFormatSettings& ASettings)
{
    return FormatDateTime(QStringLiteral("c"), AValue, ASettings);
}

QString DateTimeToStr(TDateTime AValue) { return DateTimeToStr(AValue, ProcessFormatSettings()); }

bool TryStrToFloat(const QString& AText, double& AValue, const TFormatSettings& ASettings)
{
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
    if (!ok || !std::isfinite(value))
        return false;
    AValue = value;
    return true;
}
