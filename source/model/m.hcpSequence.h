#pragma once

#include <QString>

#include <vector>

// The steps of one conversation with a meter; each meter transaction performs the current one.
enum class THcpSequence { hsNone, hsReadDvcInfo, hsReadMeasure, hsWriteID, hsWriteDate };

using THcpSequenceArray = std::vector<THcpSequence>;

struct THcpSequenceHelper
{
    // All five steps in declared order: the controller's initial list.
    static THcpSequenceArray DefaultSequence();
    static int ToInteger(THcpSequence AValue) { return static_cast<int>(AValue); }
    // The enumerator name, for log lines.
    static QString ToString(THcpSequence AValue);
};
