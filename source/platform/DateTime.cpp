/*
 * Converts between day-count date-times and calendar parts. Years 1 to 9999 go through integer day
 * arithmetic, days beyond that through QDate, and the time is the fraction of a day. Decoding and
 * differences first turn a value into signed whole milliseconds with ToMs; adding goes through
 * QDateTime and back. A negative value's time is the size of its fraction, counted forward from
 * its day's midnight.
 */
#include "platform/DateTime.h"

#include "platform/Exception.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {
// Constant-initialised: dates are encoded from other units' static initialisers too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);   // 1899-12-30
constexpr double kMsPerDay = 86400000.0;

// The proleptic Gregorian calendar by arithmetic alone, for years 1 to 9999, where QDate's own
// reckoning costs several times as much on every stored reading read.
constexpr qint64 kFirstDay = -693593;   // 0001-01-01
constexpr qint64 kLastDay = 2958465;    // 9999-12-31

constexpr bool LeapYear(int AYear) { return AYear % 4 == 0 && (AYear % 100 != 0 || AYear % 400 == 0); }

constexpr bool ValidDate(int AYear, int AMonth, int ADay)
{
    constexpr int kLength[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (AYear < 1 || AYear > 9999 || AMonth < 1 || AMonth > 12 || ADay < 1)
        return false;
    // February gains a day only in leap years: 29 Feb 1900 is refused and 29 Feb 2000 accepted.
    return ADay <= kLength[AMonth - 1] + (AMonth == 2 && LeapYear(AYear) ? 1 : 0);
}

// Days since 1899-12-30 of a valid date. Years run from March, so the leap day ends the year;
// 146097 days make 400 years.
constexpr qint64 DaysOf(int AYear, int AMonth, int ADay)
{
    // January and February count as months of the year before, so y is the March-based year; every
    // valid year gives a y of at least 0, so the divisions below never see a negative.
    const qint64 y = AYear - (AMonth <= 2 ? 1 : 0);
    const qint64 era = y / 400;
    const qint64 yearOfEra = y - era * 400;
    const qint64 dayOfYear = (153 * (AMonth > 2 ? AMonth - 3 : AMonth + 9) + 2) / 5 + ADay - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 693899 is 1899-12-30 counted from 0000-03-01: DaysOf(1899, 12, 30) gives era 4, yearOfEra
    // 299, dayOfYear 304 and dayOfEra 109511, and 4*146097 + 109511 - 693899 = 0.
    return era * 146097 + dayOfEra - 693899;
}

// The date of ADays since 1899-12-30, for kFirstDay to kLastDay.
constexpr void DateOfDays(qint64 ADays, int& AYear, int& AMonth, int& ADay)
{
    // Counting from 0000-03-01 makes z at least 306 over the whole range, so the truncating
    // divisions below act as floors.
    const qint64 z = ADays + 693899;
    const qint64 era = z / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    ADay = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    // monthFromMarch values 10 and 11 are January and February, which belong to the next year;
    // ADays = 0 ends at dayOfYear 304, month 12, day 30, year 1899.
    AMonth = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    AYear = static_cast<int>(yearOfEra + era * 400 + (AMonth <= 2 ? 1 : 0));
}

// Checks at compile time that the epoch is day 0 and that both ends of the range match kFirstDay
// and kLastDay.
static_assert(DaysOf(1899, 12, 30) == 0 && DaysOf(1, 1, 1) == kFirstDay && DaysOf(9999, 12, 31) == kLastDay);

qint64 ToMs(TDateTime AValue)
{
    // Whole milliseconds since the epoch; the fraction of a negative date counts forward from its day.
    const double days = std::trunc(AValue);
    const double frac = std::fabs(AValue - days);
    // The sign applies to the whole count, so -1.25 gives -86400000 - 21600000 milliseconds, which
    // DecodeDateTime reads as 1899-12-29 06:00.
    return static_cast<qint64>(days) * 86400000LL + static_cast<qint64>(std::llround(frac * kMsPerDay)) * (AValue < 0 ? -1 : 1);
}
} // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime& out)
{
    if (!ValidDate(year, month, day))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    const double days = static_cast<double>(DaysOf(year, month, day));
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
    // A negative day has the time subtracted, so the fraction's size is still the time of day:
    // 1899-12-29 06:00 encodes as -1 - 0.25 = -1.25.
    out = days >= 0 ? days + time : days - time;
    return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    TDateTime out = 0;
    if (!TryEncodeDateTime(year, month, day, hour, minute, second, msec, out))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return out;
}

TDateTime EncodeDate(int year, int month, int day) { return EncodeDateTime(year, month, day, 0, 0, 0, 0); }

TDateTime EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
}

TDateTimeParts DecodeDateTime(TDateTime AValue)
{
    qint64 ms = ToMs(AValue);
    qint64 days = ms / 86400000LL;
    qint64 rest = ms % 86400000LL;
    // Truncating division leaves a negative date's time as a negative remainder; its size is the
    // time forward from that day's midnight.
    if (rest < 0) { rest = -rest; }
    TDateTimeParts p{};
    // Inside years 1 to 9999 the integer calendar answers; beyond that range QDate counts the days
    // on from the epoch.
    if (days >= kFirstDay && days <= kLastDay)
        DateOfDays(days, p.Year, p.Month, p.Day);
    else
        kEpoch.addDays(days).getDate(&p.Year, &p.Month, &p.Day);   // one calendar reckoning for the three
    p.Hour = static_cast<int>(rest / 3600000); rest %= 3600000;
    p.Minute = static_cast<int>(rest / 60000); rest %= 60000;
    p.Second = static_cast<int>(rest / 1000);
    p.MSec = static_cast<int>(rest % 1000);
    return p;
}

bool DecodesTo(TDateTime AValue, const TDateTimeParts& AParts)
{
    const TDateTimeParts& p = AParts;
    const bool validTime = p.Hour >= 0 && p.Hour <= 23 && p.Minute >= 0 && p.Minute <= 59 && p.Second >= 0 &&
        p.Second <= 59 && p.MSec >= 0 && p.MSec <= 999;
    // Parts outside the valid ranges are compared after a full decode, which covers the years
    // QDate gives outside 1 to 9999.
    if (!validTime || !ValidDate(p.Year, p.Month, p.Day)) {
        const TDateTimeParts d = DecodeDateTime(AValue);
        return d.Year == p.Year && d.Month == p.Month && d.Day == p.Day && d.Hour == p.Hour && d.Minute == p.Minute &&
            d.Second == p.Second && d.MSec == p.MSec;
    }
    // A valid date has one day number, and a valid time one millisecond of its day.
    const qint64 ms = ToMs(AValue);
    // Valid parts match when the value's day number and millisecond of day, the latter taken by
    // size as in DecodeDateTime, equal theirs.
    const qint64 rest = ms % 86400000LL;
    return ms / 86400000LL == DaysOf(p.Year, p.Month, p.Day) &&
        (rest < 0 ? -rest : rest) == ((p.Hour * 60LL + p.Minute) * 60 + p.Second) * 1000 + p.MSec;
}

QDateTime ToQDateTime(TDateTime AValue)
{
    const TDateTimeParts p = DecodeDateTime(AValue);
    // UTC spec keeps the wall-clock fields exactly as stored (no daylight-saving shifts).
    return QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.MSec), Qt::UTC);
}

TDateTime FromQDateTime(const QDateTime& AValue)
{
    const QDate d = AValue.date();
    const QTime t = AValue.time();
    return EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
}

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime DateOf(TDateTime AValue) { return std::trunc(AValue); }
// A negative value keeps the fraction's size as its time: TimeOf(-1.25) is 0.25, and DateOf gives
// -1.
TDateTime TimeOf(TDateTime AValue) { return std::fabs(AValue - std::trunc(AValue)); }

int DayOfWeek(TDateTime AValue)
{
    const TDateTimeParts p = DecodeDateTime(AValue);
    // QDate counts Monday 1 to Sunday 7; % 7 + 1 turns Sunday 7 into 1 and Saturday 6 into 7.
    return QDate(p.Year, p.Month, p.Day).dayOfWeek() % 7 + 1;
}

int YearOf(TDateTime AValue) { return DecodeDateTime(AValue).Year; }

TDateTime IncDay(TDateTime AValue, int days) { return IncMilliSecond(AValue, static_cast<qint64>(days) * 86400000LL); }
TDateTime IncSecond(TDateTime AValue, qint64 seconds) { return IncMilliSecond(AValue, seconds * 1000); }

TDateTime IncMilliSecond(TDateTime AValue, qint64 msecs)
{
    const QDateTime q = ToQDateTime(AValue);
    const qint64 total = QTime(0, 0).msecsTo(q.time()) + msecs;
    // Floors total into whole days. 23:00 plus two hours gives total 90000000, dayShift 1 and
    // 01:00 the next day; 01:00 minus two hours gives total -3600000, dayShift -1, rest 82800000
    // and 23:00 the day before.
    const qint64 dayShift = total >= 0 ? total / 86400000LL : -((-total + 86399999LL) / 86400000LL);
    const qint64 rest = total - dayShift * 86400000LL;
    const QDate d = q.date().addDays(dayShift);
    const QTime t = QTime(0, 0).addMSecs(static_cast<int>(rest));
    return FromQDateTime(QDateTime(d, t));
}

qint64 MilliSecondsBetween(TDateTime a, TDateTime b)
{
    const qint64 d = ToMs(a) - ToMs(b);
    return d < 0 ? -d : d;
}

qint64 SecondsBetween(TDateTime a, TDateTime b) { return MilliSecondsBetween(a, b) / 1000; }
// Truncates toward zero: values 1.75 and 0.5 lie 1.25 days apart and give 1.
int DaysBetween(TDateTime a, TDateTime b) { return static_cast<int>(MilliSecondsBetween(a, b) / 86400000LL); }

QString DateTimeToText(TDateTime AValue)
{
    const TDateTimeParts p = DecodeDateTime(AValue);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second, p.MSec);
}

namespace {
// A field of plain ASCII digits.
bool Digits(const QChar* text, int pos, int len, int& v)
{
    v = 0;
    for (int i = pos; i < pos + len; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    return true;
}
} // namespace

bool TryTextToDateTime(const QString& text, TDateTime& out)
{
    // The seven fields end at position 22, so shorter text cannot hold them; any characters after
    // it are ignored.
    if (text.size() < 23)
        return false;
    int y, mo, d, h, mi, s, ms;
    const QChar* c = text.constData();
    // The fields sit at 0, 5, 8, 11, 14, 17 and 20, and the characters between them are never
    // checked, so "2024/01/02T03:04:05,006" reads like the usual form.
    if (Digits(c, 0, 4, y) && Digits(c, 5, 2, mo) && Digits(c, 8, 2, d) && Digits(c, 11, 2, h) && Digits(c, 14, 2, mi)
        && Digits(c, 17, 2, s) && Digits(c, 20, 3, ms))
        return TryEncodeDateTime(y, mo, d, h, mi, s, ms, out);
    // Anything else in a field (a sign, a space) is read as a number the general way.
    auto field = [&](int pos, int len, int& v) {
        bool ok = false;
        // Here toInt decides, so "+024" in the year field gives year 24; TryEncodeDateTime still
        // checks the result.
        v = QStringView(text).mid(pos, len).toInt(&ok);
        return ok;
    };
    if (!field(0, 4, y) || !field(5, 2, mo) || !field(8, 2, d) || !field(11, 2, h) || !field(14, 2, mi)
        || !field(17, 2, s) || !field(20, 3, ms))
        return false;
    return TryEncodeDateTime(y, mo, d, h, mi, s, ms, out);
}
