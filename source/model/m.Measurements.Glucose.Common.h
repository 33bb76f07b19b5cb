#pragma once

#include "model/m.i18n.Common.h"

#include <QString>

// Display unit of glucose values, stored as its ordinal in GlucoseUnit.
enum class TGlucoseUnit : int { guMgdL = 0, guMmolL = 1 };

struct TGlucoseUnitHelper
{
    static TGlucoseUnit Create(int value) { return static_cast<TGlucoseUnit>(value); }
    static int ToInteger(TGlucoseUnit unit) { return static_cast<int>(unit); }
    static QString ToString(TGlucoseUnit unit);
    // The unit a first start in that language gets; never fails.
    static TGlucoseUnit CreateFromI18nCode(TI18nCode code);
};

// A user's stored diabetes type: 0 insulin-dependent, 1 other.
enum class TDiabetesType : int { dtInsulinDependent = 0, dtOther = 1 };

struct TDiabetesTypeHelper
{
    static TDiabetesType Create(int value) { return static_cast<TDiabetesType>(value); }
    static int ToInteger(TDiabetesType type) { return static_cast<int>(type); }
};
