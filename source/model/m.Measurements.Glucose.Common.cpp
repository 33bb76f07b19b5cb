#include "model/m.Measurements.Glucose.Common.h"

QString TGlucoseUnitHelper::ToString(TGlucoseUnit unit)
{
    return unit == TGlucoseUnit::guMmolL ? QStringLiteral("mmol/L") : QStringLiteral("mg/dL");
}

TGlucoseUnit TGlucoseUnitHelper::CreateFromI18nCode(TI18nCode code)
{
    switch (code) {
    case TI18nCode::icFinnish:
    case TI18nCode::icSwedish: return TGlucoseUnit::guMmolL;   // Nordic practice
    default: return TGlucoseUnit::guMgdL;                      // Korean, English, Chinese, Italian
    }
}
