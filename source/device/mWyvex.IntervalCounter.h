/*
 * Divides a range of record numbers into fixed-size intervals so each interval can be requested on
 * its own. IIntervalCounter states the queries and the non-virtual shorthands. TIntervalCounter
 * keeps the interval, the range ends and the interval count. Its methods are meant to be called in
 * order: SetInterval, then Init, then the per-interval queries. The queries use FMin, FInterval
 * and the count that Init stored. Bad settings are reported through the EIntervalCounter exception
 * family declared here.
 */
#pragma once

#include "platform/Exception.h"

#include <memory>

// Callers can catch EIntervalCounter to handle every interval and range error raised by
// SetInterval and Init.
VELTRANA_EXCEPTION(EIntervalCounter, Exception)
VELTRANA_EXCEPTION(EIntervalAssignedByZero, EIntervalCounter)
VELTRANA_EXCEPTION(EIntervalAssignedByNegative, EIntervalCounter)
VELTRANA_EXCEPTION(ERangeParamsAssignedByZero, EIntervalCounter)
VELTRANA_EXCEPTION(ERangeParamsAssignedByNegative, EIntervalCounter)
VELTRANA_EXCEPTION(ERangeParamsOutOfRange, EIntervalCounter)

// Splits a range of record numbers into intervals of a fixed size; intervals are numbered from 0.
class IIntervalCounter
{
public:
    virtual ~IIntervalCounter() = default;
    virtual int GetRange() const = 0;
    virtual int GetCount() const = 0;
    // Indexes i run from 0 to Count() - 1. They are not checked, so a larger i gives a start
    // beyond the range.
    virtual int GetStrIdx(int i) const = 0;
    virtual int GetEndIdx(int i) const = 0;
    virtual int GetIntervalRange(int i) const = 0;
    virtual int GetInterval() const = 0;
    virtual void SetInterval(int AValue) = 0;
    virtual void Init(int ABegin, int AEnd) = 0;

    // These shorthands forward to the virtual getters, so subclasses only override the Get
    // methods.
    int Range() const { return GetRange(); }
    int Count() const { return GetCount(); }
    int Interval() const { return GetInterval(); }
};

using IIntervalCounterPtr = std::shared_ptr<IIntervalCounter>;

class TIntervalCounter : public IIntervalCounter
{
public:
    int GetRange() const override { return FMax - FMin + 1; }
    int GetCount() const override { return FGetIntervalCnt; }
    // The start depends only on i, the interval and FMin. For 1..10 with interval 4, interval 2
    // starts at 2*4+1 = 9.
    int GetStrIdx(int i) const override { return i * FInterval + FMin; }
    int GetEndIdx(int i) const override;
    // This is the number of records in interval i. It equals the interval except for a shorter
    // last one, for example 2 for 9..10.
    int GetIntervalRange(int i) const override { return GetEndIdx(i) - GetStrIdx(i) + 1; }
    int GetInterval() const override { return FInterval; }
    void SetInterval(int AValue) override;
    void Init(int ABegin, int AEnd) override;

private:
    // All four fields stay 0 until SetInterval and Init succeed. GetCount returns 0 before Init.
    int FGetIntervalCnt = 0;
    int FInterval = 0;
    int FMin = 0;
    int FMax = 0;
};
