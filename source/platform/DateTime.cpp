#include "platform/DateTime.h"

#include "platform/Exception.h"

#include <QDate>
#include <QTime>

#include <cmath>

namespace {
// Constant-initialised: dates are encoded from other units' static initialisers too.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);   // 1899-12-30
constexpr double kMsPerDay = 86400000.0;

qint64 ToMs(TDateTime AValue)
{
    // Whole milliseconds since the epoch; the fraction of a negative date counts forward from its day.
    const double days = std::trunc(AValue);
    const double frac = std::fabs(AValue - days);
    return static_cast<qint64>(days) * 86400000LL + static_cast<qint64>(std::llround(frac * kMsPerDay)) * (AValue < 0 ? -1 : 1);
}
} // namespace

bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime& out)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    const double days = static_cast<double>(kEpoch.daysTo(QDate(year, month, day)));
    const double time = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsPerDay;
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
    if (rest < 0) { rest = -rest; }
    const QDate d = kEpoch.addDays(days);
    TDateTimeParts p{};
    d.getDate(&p.Year, &p.Month, &p.Day);   // one calendar reckoning for the three
    p.Hour = static_cast<int>(rest / 3600000); rest %= 3600000;
    p.Minute = static_cast<int>(rest / 60000); rest %= 60000;
    p.Second = static_cast<int>(rest / 1000);
    p.MSec = static_cast<int>(rest % 1000);
    return p;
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
TDateTime TimeOf(TDateTime AValue) { return std::fabs(AValue - std::trunc(AValue)); }

int DayOfWeek(TDateTime AValue)
{
    const TDateTimeParts p = DecodeDateTime(AValue);
    return QDate(p.Year, p.Month, p.Day).dayOfWeek() % 7 + 1;
}

int YearOf(TDateTime AValue) { return DecodeDateTime(AValue).Year; }

TDateTime IncDay(TDateTime AValue, int days) { return IncMilliSecond(AValue, static_cast<qint64>(days) * 86400000LL); }
TDateTime IncSecond(TDateTime AValue, qint64 seconds) { return IncMilliSecond(AValue, seconds * 1000); }

TDateTime IncMilliSecond(TDateTime AValue, qint64 msecs)
{
    const QDateTime q = ToQDateTime(AValue);
    const qint64 total = QTime(0, 0).msecsTo(q.time()) + msecs;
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
    if (text.size() < 23)
        return false;
    int y, mo, d, h, mi, s, ms;
    const QChar* c = text.constData();
    if (Digits(c, 0, 4, y) && Digits(c, 5, 2, mo) && Digits(c, 8, 2, d) && Digits(c, 11, 2, h) && Digits(c, 14, 2, mi)
        && Digits(c, 17, 2, s) && Digits(c, 20, 3, ms))
        return TryEncodeDateTime(y, mo, d, h, mi, s, ms, out);
    // Anything else in a field (a sign, a space) is read as a number the general way.
    auto field = [&](int pos, int len, int& v) {
        bool ok = false;
        v = QStringView(text).mid(pos, len).toInt(&ok);
        return ok;
    };
    if (!field(0, 4, y) || !field(5, 2, mo) || !field(8, 2, d) || !field(11, 2, h) || !field(14, 2, mi)
        || !field(17, 2, s) || !field(20, 3, ms))
        return false;
    return TryEncodeDateTime(y, mo, d, h, mi, s, ms, out);
}
