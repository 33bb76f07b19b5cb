#pragma once

#include "device/mSocket.Common.h"

#include <QByteArray>

// True when the frame is as long as its length byte says, its checksum (XOR of the message byte and
// every data byte) matches and it ends in 0xAA. The frame layout is in mPacket.CP210xProtocol.h.
bool CP210xFrameIntact(const QByteArray& AFrame);

// Hands one received cable frame to the event of its message. It checks only the header and the
// model; a reading's caller checks the frame with CP210xFrameIntact before trusting its bytes.
class TCP210xParser
{
public:
    TNotifyBytes OnData() const { return FOnData; }
    void SetOnData(TNotifyBytes AValue) { FOnData = std::move(AValue); }
    TNotifyBytes OnSearched() const { return FOnSearched; }
    void SetOnSearched(TNotifyBytes AValue) { FOnSearched = std::move(AValue); }
    TNotifyBytes OnSendingID() const { return FOnSendingID; }
    void SetOnSendingID(TNotifyBytes AValue) { FOnSendingID = std::move(AValue); }
    TNotifyBytes OnMeasureData() const { return FOnMeasureData; }
    void SetOnMeasureData(TNotifyBytes AValue) { FOnMeasureData = std::move(AValue); }
    TNotifyEvent OnUpdated() const { return FOnUpdated; }
    void SetOnUpdated(TNotifyEvent AValue) { FOnUpdated = std::move(AValue); }
    TNotifyEvent OnEndComm() const { return FOnEndComm; }
    void SetOnEndComm(TNotifyEvent AValue) { FOnEndComm = std::move(AValue); }
    TNotifyError OnError() const { return FOnError; }
    void SetOnError(TNotifyError AValue) { FOnError = std::move(AValue); }
    TProcStep OnStepLog() const { return FOnStepLog; }
    void SetOnStepLog(TProcStep AValue) { FOnStepLog = std::move(AValue); }

    // Fewer than 4 bytes raise the header's exception; a model byte outside the known models raises
    // Exception "This model(%.2x) is not supported". Checksum, length and end byte are not checked.
    void Parse(const QByteArray& AFrame);

private:
    TNotifyBytes FOnSendingID;
    TNotifyEvent FOnUpdated;
    TNotifyError FOnError;
    TNotifyBytes FOnMeasureData;
    TNotifyBytes FOnSearched;
    TNotifyEvent FOnEndComm;
    TNotifyBytes FOnData;
    TProcStep FOnStepLog;
};
