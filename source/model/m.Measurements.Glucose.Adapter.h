#pragma once

#include "device/mPacket.Converter.h"
#include "model/m.db.h"
#include "platform/DateTime.h"

#include <QString>

#include <memory>
#include <vector>

class TdormTextCell;

// The readings the glucose views show, oldest first, whether a fresh download or a stored user's.
// Indexes run from 0 to Count - 1; any other index raises EListError.
class IGlucoseAdater
{
public:
    virtual ~IGlucoseAdater() = default;
    virtual int GetCount() const = 0;
    virtual int GetValue(int Index) const = 0;        // mg/dL
    virtual int GetEvent(int Index) const = 0;        // flag byte
    virtual TDateTime GetDateTime(int Index) const = 0;
    virtual QString GetDate(int Index) const = 0;     // "YYYY-MM-DD HH:NN:SS.ZZZ"
    int Count() const { return GetCount(); }
};

using IGlucoseAdaterPtr = std::shared_ptr<IGlucoseAdater>;

// A download's decoded rows ("Value", "Event", "Date"), in the list's order.
class TGlucosePacketAdater : public IGlucoseAdater
{
public:
    explicit TGlucosePacketAdater(IMeasurementListPtr APackets);
    int GetCount() const override;
    int GetValue(int Index) const override;
    int GetEvent(int Index) const override;
    TDateTime GetDateTime(int Index) const override;   // the present moment when unreadable
    QString GetDate(int Index) const override;

private:
    const TStringList& Row(int Index) const;
    IMeasurementListPtr FList;
};

// A stored user's readings, sorted by their date text.
class TGlucoseDbAdater : public IGlucoseAdater
{
public:
    // A user that does not exist gives an empty list.
    explicit TGlucoseDbAdater(qint64 AUserID);
    ~TGlucoseDbAdater() override;
    int GetCount() const override;
    int GetValue(int Index) const override;
    int GetEvent(int Index) const override;
    TDateTime GetDateTime(int Index) const override;
    QString GetDate(int Index) const override;

private:
    // What every glucose view asks of each reading, side by side: the views walk all of them
    // several times per fill, and the entities lie scattered over the heap.
    struct TShown
    {
        // NaN where the text is unreadable, which is read again at each call (it stands for the
        // present moment).
        TDateTime DateTime;
        int Value;
        int Event;
    };
    TGlucoseDbAdater() = default;
    const TShown& Shown(int Index) const;
    // A stored date of the one layout is read from its bytes; any other text as it always was.
    void Append(int AValue, int AEvent, const TdormTextCell& ADate);
    void Append(int AValue, int AEvent, const QString& ADate);
    // Negative, zero or positive as the text of reading A sorts before, with or after B's.
    int CompareDates(int A, int B) const;
    // The stored text where it is kept, else null.
    const QString* OddDate(int Index) const;
    // Only the numbers are kept: a stored date text is the text of its moment almost always, and
    // is made again when asked for. The few that are not (another layout, other characters, an
    // unreadable one) are kept as stored, by reading index in ascending order.
    std::vector<TShown> FShown;
    std::vector<std::pair<int, QString>> FOddDates;
};
