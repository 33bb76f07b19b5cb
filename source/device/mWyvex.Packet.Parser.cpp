/*
 * Reads tag answers at fixed offsets from Wyvex's protocol layout into name=value
 * device-information lines. The base parser decodes the device-information layout once; the FeliCa
 * and SIC4310 parsers differ only in the count of leading bytes and the chipset name. SIC4310 adds
 * the preference answer, read only for models that support it. Device information must be parsed
 * first, because the preference check reads the model line it writes. The parser factory makes a
 * parser per tag kind, and MeasurementAnswerWhole checks whether a measurement answer is complete
 * before its records are read.
 */
#include "device/mWyvex.Packet.Parser.h"

#include "device/mDevice.InfoKeys.h"
#include "framework/mUtils.h"
#include "platform/Format.h"

namespace {

// Bytes are read as unsigned, so 0xFF gives 255 rather than -1 in the sums and shifts below.
int At(const QByteArray& bytes, int index) { return static_cast<uint8_t>(bytes.at(index)); }

}   // namespace

// Tags without preference support report false and leave the list as it was.
bool TWyvexGlucosePacketParser::DevicePreference(const QByteArray&, TStringList&) { return false; }

bool TWyvexGlucosePacketParser::DvcInfoAssign(TDateTime ADateTime, int AType, const QString& AIDCode,
                                              TStringList& ADvcInfos, int AModel, int ACount, const QString& AID)
{
    SetInfo(ADvcInfos, ikHeader, AType);
    SetInfo(ADvcInfos, ikModel, AModel);
    SetInfo(ADvcInfos, ikDate, ADateTime);
    SetInfo(ADvcInfos, ikCnt, ACount);
    SetInfo(ADvcInfos, ikID, AID);
    SetInfo(ADvcInfos, ikIDCode, AIDCode);
    return true;
}

bool TWyvexGlucosePacketParser::PreferenceSupport(const TStringList& ADvcInfos)
{
    const int model = InfoOf(ADvcInfos, ikModel);
    // The model must fit one byte before it is mapped back, so a line holding, say, 300 counts as
    // unsupported.
    return model >= 0 && model <= 0xFF && ModelIn(ModelFromByte(static_cast<uint8_t>(model)), PreferenceModels);
}

bool TWyvexGlucosePacketParser::ParseDeviceInfo(const QByteArray& ABytes, int AOffset, const QString& AChipset,
                                                TStringList& ADvcInfos)
{
    using namespace Wyvex;
    // The offset counts too. For SIC4310 the answer must be kDvcInfoLength plus the leading bytes
    // long.
    if (ABytes.size() < kDvcInfoLength + AOffset)
        return false;
    const int o = AOffset;
    const int type = At(ABytes, kTypeAt + o);
    const int model = At(ABytes, kModelAt + o);
    const int clock = kClockAt + o;
    TDateTime date = 0;
    // The clock is five bytes: year since 2000, month, day, hour and minute, with seconds set to
    // 0. An impossible date such as month 13 returns false before any line is written.
    if (!TryEncodeDateTime(2000 + At(ABytes, clock), At(ABytes, clock + 1), At(ABytes, clock + 2),
            At(ABytes, clock + 3), At(ABytes, clock + 4), 0, 0, date))
        return false;
    // The count is two bytes, high first. For example, 0x01 0x2C gives 300.
    const int count = (At(ABytes, kCountAt + o) << 8) | At(ABytes, kCountAt + o + 1);
    const QString id = BytesToHex(ABytes.mid(kIDAt + o, kIDBytes));
    const QString idCode = BytesToHex(ABytes.mid(kIDCodeAt + o, kIDCodeBytes));
    // Once the date is valid, the result is true even if a later line fails; lines written before
    // the failure stay in the list.
    try {
        DvcInfoAssign(date, type, idCode, ADvcInfos, model, count, id);
        SetInfo(ADvcInfos, ikChipset, AChipset);
        SetInfo(ADvcInfos, ikProductName, ModelToStr(ModelFromByte(static_cast<uint8_t>(model))));
    } catch (const Exception&) {
        // what was written stays; the common lines are in
    }
    return true;
}

bool TFLCGlucosePacketParser::DeviceInfo(const QByteArray& ABytes, TStringList& ADvcInfos)
{
    // FeliCa answers start with the layout itself, so the offset is 0.
    return ParseDeviceInfo(ABytes, 0, "Felica", ADvcInfos);
}

bool TSIC4310GlucosePacketParser::DeviceInfo(const QByteArray& ABytes, TStringList& ADvcInfos)
{
    return ParseDeviceInfo(ABytes, Wyvex::kSIC4310Lead, "SIC4310", ADvcInfos);
}

bool TSIC4310GlucosePacketParser::DevicePreference(const QByteArray& ABytes, TStringList& ADvcInfos)
{
    // An unsupported model returns false before the length is checked. Only supported models can
    // raise EPreferencePacketLengthNotMatched.
    if (!PreferenceSupport(ADvcInfos))
        return false;
    if (ABytes.size() < MinPreferenceLength)
        throw EPreferencePacketLengthNotMatched(
            Format("Expect: %d, Length: %d", {MinPreferenceLength, static_cast<int>(ABytes.size())}));
    try {
        using namespace Wyvex;
        // Only a byte of exactly 1 counts as enabled; 2 or 0xFF read as disabled. The hyper value
        // is two bytes, high first.
        SetInfo(ADvcInfos, ikHypoEnable, At(ABytes, kHypoEnableAt) == 1);
        SetInfo(ADvcInfos, ikHypoValue, At(ABytes, kHypoValueAt));
        SetInfo(ADvcInfos, ikHyperEnable, At(ABytes, kHyperEnableAt) == 1);
        SetInfo(ADvcInfos, ikHyperValue, (At(ABytes, kHyperValueAt) << 8) | At(ABytes, kHyperValueAt + 1));
    } catch (const Exception& e) {
        // Errors from writing the lines are re-raised as one parser error that keeps the original
        // class name and message.
        throw EBytesPacketParsingFailed(Format("Class: %s, Msg: %s", {QString::fromLatin1(e.ClassName()), e.Message()}));
    }
    return true;
}

void TWyvexGlucosePacketParserFactory::Build(TNFCTag ANFCTag, IWyvexGlucosePacketParserPtr& AParser)
{
    // Each call replaces the parser with a fresh one for a known tag. Any other tag kind leaves
    // AParser untouched, null included.
    if (ANFCTag == ntFelica)
        AParser = std::make_shared<TFLCGlucosePacketParser>();
    else if (ANFCTag == ntSIC4310)
        AParser = std::make_shared<TSIC4310GlucosePacketParser>();
}

bool MeasurementAnswerWhole(const QByteArray& ABytes, int AOffset, int ARecords)
{
    // With no records asked for, or a negative offset, there is nothing to check, so the answer
    // counts as incomplete.
    if (ARecords <= 0 || AOffset < 0)
        return false;
    const qsizetype countAt = AOffset + Wyvex::kBlockCountAt;
    if (ABytes.size() <= countAt)
        return false;
    // Example: 5 records need 3 blocks. With offset 1 the count byte must be at least 3, and the
    // answer must hold at least 1 + kBlockCountAt + 1 + 3*kBlockBytes bytes.
    const int needed = (ARecords + 1) / 2;
    return At(ABytes, static_cast<int>(countAt)) >= needed &&
        ABytes.size() >= countAt + 1 + qsizetype(needed) * Wyvex::kBlockBytes;
}
