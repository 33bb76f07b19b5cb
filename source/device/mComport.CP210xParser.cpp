#include "device/mComport.CP210xParser.h"

#include "device/mSocket.Records.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Exception.h"
#include "platform/Format.h"

namespace {

template <class F, class... A> void Fire(const F& handler, A&&... args)
{
    if (handler) {
        const F copy = handler;   // a handler may replace itself
        copy(std::forward<A>(args)...);
    }
}

} // namespace

bool CP210xFrameIntact(const QByteArray& AFrame)
{
    const qsizetype size = AFrame.size();
    if (size < 6 || qsizetype(uint8_t(AFrame[2])) + 3 != size || uint8_t(AFrame[size - 1]) != 0xAA)
        return false;
    uint8_t sum = 0;
    for (qsizetype i = 3; i < size - 2; ++i)
        sum ^= uint8_t(AFrame[i]);
    return sum == uint8_t(AFrame[size - 2]);
}

void TCP210xParser::Parse(const QByteArray& AFrame)
{
    const TPacketHeader header = TPacketHeader::Load(AFrame);
    if (header.Header == 0x7C || header.Header == 0x8C || header.Header == 0xAC) {
        if (Log)
            Log->Error(Format("not LHeader.Header: %d", {int(header.Header)}));
        Fire(FOnError, this, 0, QString());
        return;
    }
    if (!ModelIn(ModelFromByte(header.Model), AllModels))
        throw Exception(Format("This model(%.2x) is not supported", {int(header.Model)}));

    const bool hasSub = AFrame.size() > 4;
    const uint8_t sub = hasSub ? uint8_t(AFrame[4]) : 0;
    if (FOnStepLog)
        Fire(FOnStepLog, Format("%-13s", {SerialStepToStr(SerialStepOf(header.Message, sub))}), uint8_t(0), AFrame);

    switch (header.Message) {
    case 0x10:
        if (!hasSub)
            break;
        if (sub == 0x30)
            Fire(FOnSearched, this, AFrame);
        else if (sub == 0x10)
            Fire(FOnUpdated, this);
        else if (sub == 0x70)
            Fire(FOnEndComm, this);
        break;
    case 0x01:
        if (hasSub && sub == 0x70 && header.Header == 0x73 && header.Model == 0x50)
            Fire(FOnEndComm, this);
        break;
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24:
        Fire(FOnMeasureData, this, AFrame);
        break;
    case 0x30:
        Fire(FOnSendingID, this, AFrame);
        break;
    default:
        break;
    }
    Fire(FOnData, this, AFrame);
}
