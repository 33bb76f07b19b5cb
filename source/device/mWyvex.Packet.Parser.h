#pragma once

#include "device/mSocket.Common.h"
#include "device/mWyvex.Protocol.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/StringList.h"

#include <QByteArray>
#include <QString>

#include <memory>

VELTRANA_EXCEPTION(EWyvexGlucosePacketParser, Exception)
VELTRANA_EXCEPTION(EBytesPacketParsingFailed, EWyvexGlucosePacketParser)
VELTRANA_EXCEPTION(EPreferencePacketLengthNotMatched, EWyvexGlucosePacketParser)

// Reads a tag's answer at fixed offsets into device-information lines.
class IWyvexGlucosePacketParser
{
public:
    virtual ~IWyvexGlucosePacketParser() = default;
    // True when the list was filled; a short or malformed answer writes nothing.
    virtual bool DeviceInfo(const QByteArray& ABytes, TStringList& ADvcInfos) = 0;
    virtual bool DevicePreference(const QByteArray& ABytes, TStringList& ADvcInfos) = 0;
};

using IWyvexGlucosePacketParserPtr = std::shared_ptr<IWyvexGlucosePacketParser>;

class TWyvexGlucosePacketParser : public IWyvexGlucosePacketParser
{
public:
    bool DevicePreference(const QByteArray& ABytes, TStringList& ADvcInfos) override;

protected:
    static bool DvcInfoAssign(TDateTime ADateTime, int AType, const QString& AIDCode, TStringList& ADvcInfos,
                              int AModel, int ACount, const QString& AID);
    static bool PreferenceSupport(const TStringList& ADvcInfos);
    // The device-information answer; AOffset is the number of leading bytes before the FeliCa layout.
    static bool ParseDeviceInfo(const QByteArray& ABytes, int AOffset, const QString& AChipset,
                                TStringList& ADvcInfos);
};

class TFLCGlucosePacketParser : public TWyvexGlucosePacketParser
{
public:
    static constexpr int MinDeviceInfoLength = Wyvex::kDvcInfoLength;
    bool DeviceInfo(const QByteArray& ABytes, TStringList& ADvcInfos) override;
};

class TSIC4310GlucosePacketParser : public TWyvexGlucosePacketParser
{
public:
    static constexpr int MinDeviceInfoLength = Wyvex::kDvcInfoLength + Wyvex::kSIC4310Lead;
    static constexpr int MinPreferenceLength = Wyvex::kPreferenceLength;
    bool DeviceInfo(const QByteArray& ABytes, TStringList& ADvcInfos) override;
    bool DevicePreference(const QByteArray& ABytes, TStringList& ADvcInfos) override;
};

// Whether a measurement answer holds every block that carries the requested records (two 8-byte
// records a block) in full: its block count covers them and their bytes are all there. AOffset is
// the number of leading bytes before the FeliCa layout (1 for SIC4310 answers).
bool MeasurementAnswerWhole(const QByteArray& ABytes, int AOffset, int ARecords);

struct TWyvexGlucosePacketParserFactory
{
    // A fresh parser for a FeliCa or SIC4310 tag; for ntNone AParser stays as it is.
    static void Build(TNFCTag ANFCTag, IWyvexGlucosePacketParserPtr& AParser);
};
