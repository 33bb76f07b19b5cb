/*
 * Splits a validated record range into equal intervals, the last one shortened to end at the
 * range's end. SetInterval must run before Init, because Init refuses a zero interval.
 */
#include "device/mWyvex.IntervalCounter.h"

#include "framework/mUtils.h"

int TIntervalCounter::GetEndIdx(int i) const
{
    // Every interval but the last ends one before the next one starts. The last ends at FMax.
    // Example: Init(1, 10) with interval 4 gives intervals 1..4, 5..8 and 9..10, so GetEndIdx(2)
    // returns 10.
    return i >= FGetIntervalCnt - 1 ? FMax : (i + 1) * FInterval + FMin - 1;
}

void TIntervalCounter::SetInterval(int AValue)
{
    // Zero and negative values are refused here so Init can divide by the interval without
    // checking it again.
    if (AValue == 0)
        throw EIntervalAssignedByZero("AInterval can not assigned by zero");
    if (AValue < 0)
        throw EIntervalAssignedByNegative("AInterval cannot assigned by negative");
    FInterval = AValue;
}

void TIntervalCounter::Init(int ABegin, int AEnd)
{
    // Record numbers start at 1, so the range must be positive on both ends and must not run
    // backwards.
    if (ABegin == 0 || AEnd == 0)
        throw ERangeParamsAssignedByZero("ABegin or AEnd params can not assigned by zero");
    if (ABegin < 0 || AEnd < 0)
        throw ERangeParamsAssignedByNegative("ABegin or AEnd params can not assigned by negative");
    if (AEnd < ABegin)
        throw ERangeParamsOutOfRange("AEnd parameter is always greater then or equal to ABegin parameter");
    // The interval count is the range length divided by the interval, rounded up. For 1..10 with
    // interval 4 that is CeilDiv(10, 4) = 3.
    if (FInterval == 0)
        throw EIntervalAssignedByZero("AInterval can not assigned by zero");
    FMin = ABegin;
    FMax = AEnd;
    FGetIntervalCnt = CeilDiv(AEnd - ABegin + 1, FInterval);
}
