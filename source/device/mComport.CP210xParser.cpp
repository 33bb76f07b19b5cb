/*
 * Checks whole cable frames and passes each one to the event for its message. CP210xFrameIntact
 * checks a frame's length, end byte and checksum. Parse reads the header, stops on a rejected
 * header byte or raises on an unknown model, and fires at most one message event from the message
 * and sub-command bytes. It then fires OnData for every frame that got that far.
 */
#include "device/mComport.CP210xParser.h"

#include "device/mPacket.CP210xProtocol.h"
#include "device/mSocket.Records.h"
#include "framework/mHandlers.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Exception.h"
#include "platform/Format.h"

#include <algorithm>
#include <iterator>

bool CP210xFrameIntact(const QByteArray& AFrame)
{
    using namespace CP210x;
    const qsizetype size = AFrame.size();
    // The frame must be exactly as long as its length byte says. A frame with more or fewer bytes
    // is refused before the checksum is read.
    if (size < kShortestFrame || qsizetype(uint8_t(AFrame[kLengthAt])) + kLengthNotCounted != size
        || uint8_t(AFrame[size - 1]) != kEnd)
        return false;
    uint8_t sum = 0;
    // The checksum byte sits just before the end byte, so the XOR stops two bytes short. For a
    // 10-byte frame it covers kMessageAt through index 7, then compares the result with index 8.
    for (qsizetype i = kMessageAt; i < size - 2; ++i)
        sum ^= uint8_t(AFrame[i]);
    return sum == uint8_t(AFrame[size - 2]);
}

void TCP210xParser::Parse(const QByteArray& AFrame)
{
    using namespace CP210x;
    const TPacketHeader header = TPacketHeader::Load(AFrame);
    // A rejected header byte is reported through OnError with code 0 and no text instead of an
    // exception. Nothing else fires, not even OnData.
    if (std::find(std::begin(kBadHeaders), std::end(kBadHeaders), header.Header) != std::end(kBadHeaders)) {
        if (Log)
            Log->Error(Format("not LHeader.Header: %d", {int(header.Header)}));
        Fire(FOnError, this, 0, QString());
        return;
    }
    if (!ModelIn(ModelFromByte(header.Model), AllModels))
        throw Exception(Format("This model(%.2x) is not supported", {int(header.Model)}));

    // A frame too short to hold a sub-command byte reads as sub-command 0. Every branch that needs
    // the sub-command also tests hasSub.
    const bool hasSub = AFrame.size() > kSubAt;
    const uint8_t sub = hasSub ? uint8_t(AFrame[kSubAt]) : 0;
    if (FOnStepLog)
        Fire(FOnStepLog, Format("%-13s", {SerialStepToStr(SerialStepOf(header.Message, sub))}), uint8_t(0), AFrame);

    if (header.Message == kControl && hasSub) {
        if (sub == kSearch)
            Fire(FOnSearched, this, AFrame);
        else if (sub == kUpdated)
            Fire(FOnUpdated, this);
        else if (sub == kEndComm)
            Fire(FOnEndComm, this);
    } else if (header.Message == kLipidControl) {
        // A lipid end of communication counts only when both the header and the model bytes are
        // the lipid ones.
        if (hasSub && sub == kEndComm && header.Header == kLipidHeader && header.Model == kLipidModel)
            Fire(FOnEndComm, this);
    } else if (header.Message >= kReadingFirst && header.Message <= kReadingLast) {
        Fire(FOnMeasureData, this, AFrame);
    } else if (header.Message == kIdentity) {
        Fire(FOnSendingID, this, AFrame);
    }
    // This fires after any message branch, including for messages none of the branches know.
    Fire(FOnData, this, AFrame);
}
