#pragma once

#include "platform/DateTime.h"
#include "platform/dorm.Object.h"

#include <QString>

// A stored date text "YYYY-MM-DD HH:NN:SS.ZZZ" read by character position; anything unreadable
// (too short, non-digits, an impossible date) gives the present moment. Never raises.
TDateTime DateTextToDateTime(const QString& text);

// Base of every stored entity: the row key and the mapping's object status (never stored).
class TDBModel : public TdormObject
{
public:
    qint64 ID() const { return FId; }
    void SetID(qint64 AValue) { FId = AValue; }

protected:
    qint64 FId = 0;

private:
    QString FCreatedAt;   // kept for the row layout; neither stored nor read
    QString FReserved;
};

class TUser;

// An entity that belongs to a user.
class TUserHasModel : public TDBModel
{
public:
    TUser* Owner() const { return FOwner; }
    // Keeps the user and takes its key; a null user changes nothing.
    void SetOwner(TUser* AValue);
    qint64 UserID() const { return FUserID; }
    void SetUserID(qint64 AValue) { FUserID = AValue; }

protected:
    TUser* FOwner = nullptr;   // not owned
    qint64 FUserID = 0;
};

// One item of a device's last-values text: "YYYYMMDDHHNN", three value digits, the event digits.
struct TLastValue
{
    QString DateTime;
    int Value = 0;
    int Event = 0;

    // Items are 17 characters, or longer when the event has three digits; shorter ones raise.
    static TLastValue Create(const QString& AValues);
    // Whether ADate is the same instant, to the millisecond, as the item's minute. A non-numeric
    // date part raises EConvertError.
    bool SameDateTime(TDateTime ADate) const;
};
