#pragma once

#include "model/m.i18n.Common.h"

#include <QChar>
#include <QString>

#include <cstdint>

// Display unit of glucose values, stored as its ordinal in GlucoseUnit.
enum class TGlucoseUnit : int { guMgdL = 0, guMmolL = 1 };

// mg/dL per mmol/L: the one factor between the two units.
inline constexpr double MgdLPerMmolL = 18.01;

struct TGlucoseUnitHelper
{
    static TGlucoseUnit Create(int AValue) { return static_cast<TGlucoseUnit>(AValue); }
    static int ToInteger(TGlucoseUnit unit) { return static_cast<int>(unit); }
    static QString ToString(TGlucoseUnit unit);
    // The unit a first start in that language gets; never fails. Finnish and Swedish use mmol/L.
    static TGlucoseUnit CreateFromI18nCode(TI18nCode code);
    // True for a stored unit ordinal that is mmol/L.
    static bool IsMmolL(int AValue) { return AValue == ToInteger(TGlucoseUnit::guMmolL); }
};

// Glucose in a unit as a number, from mg/dL: the chart's scale and the averages.
double MgdLInUnit(double AmgdL, TGlucoseUnit AUnit);
// mmol/L to whole mg/dL: Trunc((x + 0.05) * 18.01 + 0.0000001), the rule of every mmol/L text.
double MmolLToMgdL(double AmmolL);

// The editing rules of a target text. ASeparator: the decimal separator of the culture chosen.
// A target text has the shape the unit asks for (mg/dL: two digits or more; mmol/L: a decimal) and
// reads as a number written that way.
bool TargetGlucoseTextValid(const QString& AText, TGlucoseUnit AUnit, QChar ASeparator);
// The text of a target after the unit has changed to ANewUnit; empty when it cannot be read.
QString ConvertTargetOnUnitChange(const QString& AText, TGlucoseUnit ANewUnit, QChar ACultureSeparator,
                                  QChar AProgramSeparator);
// A culture (Windows locale identifier) that shows glucose in mmol/L only: the languages whose
// first unit is mmol/L.
bool CultureForcesMmolL(int ALCID);

// A user's stored diabetes type: 0 insulin-dependent, 1 other.
enum class TDiabetesType : int { dtInsulinDependent = 0, dtOther = 1 };

struct TDiabetesTypeHelper
{
    static TDiabetesType Create(int AValue) { return static_cast<TDiabetesType>(AValue); }
    static int ToInteger(TDiabetesType type) { return static_cast<int>(type); }
};

// Event flags of a reading (the flag byte "Event"). Pre-meal wins over post-meal where both are set.
enum class TGlucoseEvent : std::uint8_t { geCS = 0x02, geFlag4 = 0x04, gePreMeal = 0x10, gePostMeal = 0x20 };

// A set of the four flags.
class TGlucoseEvents
{
public:
    constexpr TGlucoseEvents() = default;
    constexpr bool contains(TGlucoseEvent e) const { return (FBits & static_cast<std::uint8_t>(e)) != 0; }
    constexpr void insert(TGlucoseEvent e) { FBits = static_cast<std::uint8_t>(FBits | static_cast<std::uint8_t>(e)); }
    constexpr bool empty() const { return FBits == 0; }
    constexpr std::uint8_t bits() const { return FBits; }
    constexpr bool operator==(const TGlucoseEvents&) const = default;

private:
    std::uint8_t FBits = 0;
};

struct TGlucoseEventsHelper
{
    // The flags present in the byte; other bits are ignored.
    static TGlucoseEvents Create(std::uint8_t AFlags);
};

struct TGlucoseEventHelper
{
    static int ToInteger(TGlucoseEvent e) { return static_cast<int>(e); }
};

// Values are shown as numbers from 10 to 600 mg/dL; below "Lo", above "Hi".
struct TGlucoseValue
{
    static constexpr int MinValue = 10;
    static constexpr int MaxValue = 600;
    static bool IsLoHi(const QString& AValue);
};

// mg/dL values and their mmol/L text (mg/dL / 18.01, one decimal, halves away from zero). The text
// is made with "." and then given the requested separator; a zero character asks for the
// separator of the interface language.
struct TmgdL
{
    static QString Value(int AmgdL);
    static int Value(const QString& AmgdL);   // raises EConvertError on a text that is not an integer
    static QString ValueStr(int AmgdL);
    static QString ToMmolL(int AmgdL, QChar ADecimalSeprator = QChar());
    static QString ToMmolL(const QString& AmgdL, QChar ADecimalSeprator = QChar());
    static QString ToMmolLStr(int AmgdL, QChar ADecimalSeprator = QChar());
};

// mmol/L texts back to mg/dL: Trunc((x + 0.05) * 18.01 + 0.0000001). The text is read with the
// interface language's decimal separator; "." is accepted as well, so the program reads back
// what any of its languages wrote. A text that is not a number raises EConvertError.
struct TmmolL
{
    static int ToMgdLInt(const QString& AmmolL);
    static QString ToMgdL(const QString& AmmolL);
    static QString ToMgdLStr(const QString& AmmolL);   // "Lo" and "Hi" pass unchanged
};
