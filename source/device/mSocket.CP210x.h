#pragma once

#include "device/mComport.Buffer.h"
#include "device/mComport.CP210xParser.h"
#include "device/mDevice.Port.h"
#include "device/mPacket.Factory.h"
#include "device/mSocket.ISocket.h"
#include "platform/Exception.h"

#include <QElapsedTimer>

#include <memory>

class QSerialPort;

// The cable meter protocol, without a port: received bytes come in through Receive, host frames go
// out through Send. The meter leads: it searches, tells its identity, the owner picks the scenario,
// and the link answers every frame.
//
// A measurement read succeeds only when whole and intact: exactly ikCnt reading frames, each with
// its length, checksum and end byte right. A new search while a transaction is open ends that one
// as failed first (the meter gave up on it), and so does an answer that could not be sent.
class TCP210xSocket : public TSocket
{
public:
    TCP210xSocket();
    ~TCP210xSocket() override;

    void Disconnect() override;    // forgets a half-received frame
    void ClearBuffer() override;   // the same; the received readings stay
    // False when the frame did not leave (a closed port, a failed write); a packet without a
    // frame has nothing to send and succeeds.
    virtual bool Send(const TPacket& APacket) = 0;

    // Bytes as the port delivered them.
    void Receive(const QByteArray& AChunk);

    // The header byte of the meter's last search; every host frame starts with it.
    uint8_t Header() const { return FHeader; }
    // A frame whose rest has not come within this time is given up when more bytes arrive, so a
    // meter that fell silent mid-frame does not garble the next transaction.
    void SetFrameGapMs(int ms) { FFrameGapMs = ms; }

protected:
    const TCP210xPacketFactory& Factory() const { return *FFactory; }
    // The enumerator name of the packet kind without "cp", padded to 13 ("Searched     ").
    static QString StepText(int AKind);

private:
    void OnFrame(const uint8_t* AValue, int64_t ALength);
    void DoSearched(const QByteArray& AFrame);
    void DoSendingID(const QByteArray& AFrame);
    void DoMeasureData(const QByteArray& AFrame);
    void DoUpdated();
    void DoEndComm();
    void SendKind(int AKind, const QVariantList& AValues);
    void EndTrans(bool ASuccess);

    uint8_t FHeader = 0;
    std::unique_ptr<TCP210xPacketFactory> FFactory;
    std::unique_ptr<TCP210xParser> FParser;
    std::unique_ptr<TSimpleBuffer> FBuffer;
    QElapsedTimer FLastReceived;
    bool FInTrans = false;        // a search was answered and no end has come
    bool FIdentified = false;     // the identity of this transaction has come
    bool FReadDamaged = false;    // a reading frame of this transaction was not intact
    int FFrameGapMs = 1000;
};

// The cable link over a serial port: 38400 baud, 8 data bits, no parity, one stop bit, no flow
// control. Received bytes are handled on the thread that owns the link (the GUI thread).
class TCP210xComportSocket : public TCP210xSocket
{
public:
    TCP210xComportSocket();
    ~TCP210xComportSocket() override;

    // ikComport of AInfos is the port (a device node such as /dev/ttyUSB0). Nil options raise
    // Exception "AInfos parameter is not assigned"; a port that does not open raises EPortNotOpened
    // (an EComPort), which says why.
    // A port already open on that name is left as it is, with the bytes in flight.
    void Connect(const TStringList* AInfos) override;
    void Disconnect() override;
    bool Send(const TPacket& APacket) override;

private:
    void OnRxChar();
    std::unique_ptr<QSerialPort> FComPort;
    QString FPortName;   // as given; the port reports it shortened
};
