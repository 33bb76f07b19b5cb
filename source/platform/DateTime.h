#pragma once

#include <QDateTime>

#include <cstdint>

// A date-time as the run-time library keeps it: days since 1899-12-30 with the time as the
// fraction, naive local time (no zone). Parts that compare, add or truncate dates do it on this.
using TDateTime = double;

// Year, month, day, hour, minute, second, millisecond. Invalid fields raise EConvertError.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
bool TryEncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec, TDateTime& out);
struct TDateTimeParts { int Year, Month, Day, Hour, Minute, Second, MSec; };
TDateTimeParts DecodeDateTime(TDateTime AValue);
// Whether DecodeDateTime(AValue) gives AParts, found without reckoning a calendar date.
bool DecodesTo(TDateTime AValue, const TDateTimeParts& AParts);

TDateTime Now();           // local wall clock
TDateTime Date();          // today at 00:00
TDateTime DateOf(TDateTime AValue);
TDateTime TimeOf(TDateTime AValue);
int DayOfWeek(TDateTime AValue);   // 1 = Sunday … 7 = Saturday
int YearOf(TDateTime AValue);
TDateTime IncDay(TDateTime AValue, int days);
TDateTime IncSecond(TDateTime AValue, qint64 seconds);
TDateTime IncMilliSecond(TDateTime AValue, qint64 msecs);
qint64 SecondsBetween(TDateTime a, TDateTime b);       // whole seconds, never negative
qint64 MilliSecondsBetween(TDateTime a, TDateTime b);  // never negative
int DaysBetween(TDateTime a, TDateTime b);              // whole days, never negative

QDateTime ToQDateTime(TDateTime AValue);      // naive local time
TDateTime FromQDateTime(const QDateTime& AValue);

// The stored text of a date-time: "YYYY-MM-DD HH:NN:SS.ZZZ".
QString DateTimeToText(TDateTime AValue);
// Reads that text by character position (separators ignored); false when it cannot.
bool TryTextToDateTime(const QString& text, TDateTime& out);
