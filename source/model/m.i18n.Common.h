#pragma once

#include <QChar>
#include <QString>

// The interface languages, stored as their ordinal in the settings row's Language.
enum class TI18nCode : int { icKorean = 0, icEnglish = 1, icChinese = 2, icFinnish = 3, icSwedish = 4, icItalian = 5 };

struct TI18nCodeHelper
{
    static TI18nCode Create(int AValue) { return static_cast<TI18nCode>(AValue); }
    static int ToInteger(TI18nCode code) { return static_cast<int>(code); }
    // Windows locale identifier; anything outside the six languages gives English (1033).
    static int ToLCID(TI18nCode code);
    static TI18nCode CreateFromLCID(int lcid);
    // Tests in a fixed order on the lower-cased name; the first match wins.
    static TI18nCode CreateFromLocaleName(const QString& name);
};

// The interface language of the user's session, as a TI18nCode ordinal.
int SystemI18nLocalCode();

// Stored as its ordinal in DateFormat; "/" stands for the language's date separator.
enum class TDateFormat : int { dfYMD = 0, dfMDY = 1, dfDMY = 2 };

struct TDateFormatHelper
{
    static TDateFormat Create(int AValue);   // outside 0-2 gives format 0
    static TDateFormat CreateFromI18nCode(TI18nCode code);
    static int ToInteger(TDateFormat format) { return static_cast<int>(format); }
    // The format text with "/" replaced by the separator; a zero character leaves it as it is.
    static QString ToString(TDateFormat format, QChar separator);
    static constexpr int Count = 3;
};

// Stored as its ordinal in TimeFormat; every language derives format 0.
enum class TTimeFormat : int { tfDefault = 0 };

struct TTimeFormatHelper
{
    static TTimeFormat Create(int AValue) { return static_cast<TTimeFormat>(AValue); }
    static TTimeFormat CreateI18nCode(TI18nCode code);
    static int ToInteger(TTimeFormat format) { return static_cast<int>(format); }
};

enum class THeightUnit : int { cm = 0, ft = 1 };
enum class TWeightUnit : int { kg = 0, lb = 1 };

struct THeightUnitHelper
{
    static THeightUnit Create(int AValue) { return static_cast<THeightUnit>(AValue); }
    static int ToInteger(THeightUnit unit) { return static_cast<int>(unit); }
    static QString ToString(THeightUnit unit);
};

struct TWeightUnitHelper
{
    static TWeightUnit Create(int AValue) { return static_cast<TWeightUnit>(AValue); }
    static int ToInteger(TWeightUnit unit) { return static_cast<int>(unit); }
    static QString ToString(TWeightUnit unit);
};

// A user's stored gender: 0 female, 1 male.
enum class TGender : int { gdFemale = 0, gdMale = 1 };

struct TGenderHelper
{
    static TGender Create(int AValue) { return static_cast<TGender>(AValue); }
    static int ToInteger(TGender gender) { return static_cast<int>(gender); }
};

// The weekday rows of the statistics, Monday first.
enum class TDay : int { Mon = 0, Tue, Wed, Thu, Fri, Sat, Sun };

struct TDayHelper
{
    static constexpr int Count = 7;
    static TDay Create(int AValue) { return static_cast<TDay>(AValue); }
    static int ToInteger(TDay day) { return static_cast<int>(day); }
    // Sunday = 1 ... Saturday = 7.
    static int DayOfWeek(TDay day);
};
