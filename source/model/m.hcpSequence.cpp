/*
 * Gives the steps of a meter conversation as a default list and as names. DefaultSequence returns
 * every step in declared order, and ToString maps each step to its enumerator name.
 */
#include "model/m.hcpSequence.h"

THcpSequenceArray THcpSequenceHelper::DefaultSequence()
{
    return {THcpSequence::hsNone, THcpSequence::hsReadDvcInfo, THcpSequence::hsReadMeasure,
            THcpSequence::hsWriteID, THcpSequence::hsWriteDate};
}

QString THcpSequenceHelper::ToString(THcpSequence AValue)
{
    switch (AValue) {
    case THcpSequence::hsNone: return QStringLiteral("hsNone");
    case THcpSequence::hsReadDvcInfo: return QStringLiteral("hsReadDvcInfo");
    case THcpSequence::hsReadMeasure: return QStringLiteral("hsReadMeasure");
    case THcpSequence::hsWriteID: return QStringLiteral("hsWriteID");
    case THcpSequence::hsWriteDate: return QStringLiteral("hsWriteDate");
    }
    // A value outside the five steps is printed as its number; for example, 7 gives "7".
    return QString::number(static_cast<int>(AValue));
}
