#pragma once

#include "device/mSocket.Common.h"
#include "device/mTypes.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

VELTRANA_EXCEPTION(EMeasurementListFactory, Exception)
VELTRANA_EXCEPTION(EMatchedMeasurementListNotExists, EMeasurementListFactory)

// The decoded readings of one download: dated rows of name=value fields, oldest first.
class IMeasurementList
{
public:
    virtual ~IMeasurementList() = default;

    // Row index (0-based), owned by the list; valid until the next load.
    virtual const TStringList& Datas(int index) const = 0;
    virtual int Count() const = 0;
    virtual TProcProgress OnProgress() const = 0;
    virtual void SetOnProgress(TProcProgress AValue) = 0;
    virtual TProc OnConverted() const = 0;
    virtual void SetOnConverted(TProc AValue) = 0;
    // Decodes the received blocks (only read; they stay the caller's). AOffSet: 0 for FeliCa
    // responses, 1 for SIC4310; the cable decoders ignore it.
    virtual void LoadFromBytes(const TBytesList& ABytes, int AOffSet) = 0;
    // The five newest readings, oldest of them first, as "YYYYMMDDHHNN" + value (3 digits, at most
    // 999) + event (at least 2 digits), joined by ","; "" without rows.
    virtual QString LastValues() const = 0;
};

using IMeasurementListPtr = std::shared_ptr<IMeasurementList>;

// One decoded reading: its fields and the date they were written from.
struct TReadingRow
{
    TDateTime Date = 0;
    TStringList Fields;
};

// What a decoding procedure yields. NeedSort: the rows came out of date order.
struct TDecodedRows
{
    std::vector<TReadingRow> Rows;
    bool NeedSort = false;
};

// The decoding procedures: pure functions of the received bytes (progress aside), so recorded
// downloads serve as fixtures. None reads past the end of a block. A reading with an impossible
// date yields no row and decoding goes on; a cable frame too short for its layout raises, since
// the download it belongs to is not whole.
void DecodeCP210xGlucose(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut);
void DecodeCP210xHbA1c(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut);
void DecodeCP210xFennova(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut);
void DecodeWyvexGlucose(const TBytesList& ABytes, int AOffSet, const TProcProgress& AProgress, TDecodedRows& AOut);

// Oldest first; rows of equal dates keep the order they were decoded in, which is also the order
// an already ordered download keeps, so two downloads of one meter agree on it.
void PacketDataListSort(std::vector<TReadingRow>& ARows);
QString LastValuesOf(const std::vector<TReadingRow>& ARows);

class TMeasurementList : public IMeasurementList
{
public:
    using TParseProc = std::function<void(const TBytesList&, int, const TProcProgress&, TDecodedRows&)>;

    const TStringList& Datas(int index) const override;
    int Count() const override { return static_cast<int>(FDatas.size()); }
    TProcProgress OnProgress() const override { return FOnProgress; }
    void SetOnProgress(TProcProgress AValue) override { FOnProgress = std::move(AValue); }
    TProc OnConverted() const override { return FOnConverted; }
    void SetOnConverted(TProc AValue) override { FOnConverted = std::move(AValue); }
    void LoadFromBytes(const TBytesList& ABytes, int AOffSet) override;
    QString LastValues() const override { return LastValuesOf(FDatas); }

protected:
    explicit TMeasurementList(TParseProc AParseProc) : FParseProc(std::move(AParseProc)) {}

private:
    TProc FOnConverted;
    bool FNeedSort = false;
    std::vector<TReadingRow> FDatas;
    TProcProgress FOnProgress;
    TParseProc FParseProc;
};

// Cable glucose frames: "Date", "Value", "Event", "Temp".
class TCP210xGlucoseList : public TMeasurementList
{
public:
    TCP210xGlucoseList();
};

// NFC measurement responses: "Date", "Value", "Event".
class TWyvexGlucoseList : public TMeasurementList
{
public:
    TWyvexGlucoseList();
};

// Cable HbA1c frames: "Date", "Value", ["DataReference", ["ValueSE"]], "Event", "BarCode".
class TCP210xHbA1cList : public TMeasurementList
{
public:
    TCP210xHbA1cList();
};

// Cable lipid frames: "Date", "TotalCholesterol", "Triglycerides", "HDLCholesterol", "BloodGlucose",
// "Event", "TestedKind".
class TCP210xFennovaList : public TMeasurementList
{
public:
    TCP210xFennovaList();
};

class TMeasurementListFactory
{
public:
    // The decoder for a model read over a link; raises EMatchedMeasurementListNotExists when none fits.
    static IMeasurementListPtr Build(TQXModel AModel, TDvcChipset AConnectedDrv);
};
