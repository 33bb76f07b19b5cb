#include "device/mSocket.CP210x.h"

#include "device/mSocket.Records.h"
#include "framework/mHandlers.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mUtils.h"
#include "platform/Format.h"

#include <QSerialPort>

namespace {

void LogError(const QString& text, const QByteArray& bytes = {})
{
    if (Log)
        Log->Error(text, bytes);
}

} // namespace

TCP210xSocket::TCP210xSocket()
    : FFactory(std::make_unique<TCP210xPacketFactory>()),
      FParser(std::make_unique<TCP210xParser>()),
      FBuffer(std::make_unique<TSimpleBuffer>(QByteArray("\x53\x83", 2)))
{
    FParser->SetOnSearched([this](TSender, const QByteArray& f) { DoSearched(f); });
    FParser->SetOnSendingID([this](TSender, const QByteArray& f) { DoSendingID(f); });
    FParser->SetOnMeasureData([this](TSender, const QByteArray& f) { DoMeasureData(f); });
    FParser->SetOnUpdated([this](TSender) { DoUpdated(); });
    FParser->SetOnEndComm([this](TSender) { DoEndComm(); });
    FParser->SetOnData([this](TSender, const QByteArray& f) { Fire(OnRcvData(), Scenario(), true, f); });
    FParser->SetOnStepLog([this](const QString& text, uint8_t direction, const QByteArray& bytes) {
        Fire(OnStep(), text, direction, bytes);
    });
    FBuffer->SetOnData([this](TSender, const uint8_t* value, int64_t length) { OnFrame(value, length); });
}

TCP210xSocket::~TCP210xSocket() = default;

void TCP210xSocket::Disconnect()
{
    FBuffer->Clear();
}

void TCP210xSocket::ClearBuffer()
{
    FBuffer->Clear();
}

QString TCP210xSocket::StepText(int AKind)
{
    return Format("%-13s", {CP210xPacketKindToStr(AKind).mid(2)});
}

void TCP210xSocket::Receive(const QByteArray& AChunk)
{
    if (AChunk.isEmpty())
        return;
    if (FBuffer->BufferSize() > 0 && FLastReceived.isValid() && FLastReceived.elapsed() > FFrameGapMs)
        FBuffer->Clear();
    FLastReceived.start();
    FBuffer->Add(AChunk.constData(), AChunk.size());
}

void TCP210xSocket::OnFrame(const uint8_t* AValue, int64_t ALength)
{
    const QByteArray frame(reinterpret_cast<const char*>(AValue), qsizetype(ALength));
    try {
        FParser->Parse(frame);
    } catch (const std::exception&) {
        // A frame that does not parse is lost; what is held after it may be junk too.
        FBuffer->Clear();
    }
}

void TCP210xSocket::SendKind(int AKind, const QVariantList& AValues)
{
    TPacket packet;
    try {
        packet = FFactory->Build(AKind, AValues);
    } catch (const std::exception& e) {
        LogError(Format("CP210x: %s not built: %s", {CP210xPacketKindToStr(AKind), QString::fromUtf8(e.what())}));
        EndTrans(false);
        return;
    }
    if (!Send(packet)) {
        // The meter waits for an answer that will not come; whatever it sent is not to be used.
        LogError(Format("CP210x: %s not sent", {CP210xPacketKindToStr(AKind)}), HexToBytes(packet.Data));
        EndTrans(false);
    }
}

void TCP210xSocket::EndTrans(bool ASuccess)
{
    if (!FInTrans)
        return;
    FInTrans = false;
    Fire(OnEndTrans(), Scenario(), ASuccess, QByteArray());
}

void TCP210xSocket::DoSearched(const QByteArray& AFrame)
{
    // A meter that searches again has given up on the transaction it left unfinished (it stalled,
    // was switched off, or another meter was plugged in): that one failed, and the owner must start
    // its steps from the beginning before this one begins. A search repeated before any identity
    // came is the same call still waiting for its answer (searches queue up while the port is
    // closed): answer it again, the transaction goes on.
    if (FInTrans && !FIdentified) {
        SendKind(cpSearched, {int(FHeader)});
        return;
    }
    if (FInTrans) {
        LogError(Format("CP210x: unfinished %s ended by a new search", {ScenarioToStr(Scenario())}));
        EndTrans(false);
    }
    FHeader = uint8_t(AFrame[0]);   // the parser has seen at least the header
    FInTrans = true;
    FIdentified = false;
    FReadDamaged = false;
    SetScenario(psNone);            // nothing is chosen until the identity has come
    Fire(OnBeginTrans());
    SendKind(cpSearched, {int(FHeader)});
}

void TCP210xSocket::DoSendingID(const QByteArray& AFrame)
{
    const TCP210xIdentity identity = TCP210xIdentity::Load(AFrame);
    FIdentified = true;
    BytesBuffer().Clear();
    FReadDamaged = false;
    TStringList infos;
    SetInfo(infos, ikChipset, "CP210x");
    SetInfo(infos, ikType, int(identity.Head.Header));
    SetInfo(infos, ikModel, int(identity.Head.Model));
    SetInfo(infos, ikCnt, int(identity.Cnt));
    SetInfo(infos, ikID, identity.ID);
    SetInfo(infos, ikIDCode, identity.IDCode);
    SetInfo(infos, ikProductName, ModelToStr(ModelFromByte(identity.Head.Model)));
    SetInfos(infos);
    Fire(OnSendingID());

    SetScenario(psNone);
    const TProcScenario scenarioReq = OnScenarioReq();
    if (!scenarioReq)
        return;
    TPacketScenario scenario = psNone;
    scenarioReq(scenario);
    SetScenario(scenario);
    switch (scenario) {
    case psReadMeasurements:
        SendKind(cpReceived, {int(FHeader)});
        Fire(OnMeasureProgress(), true, qint64(InfoInts(ikCnt)));
        break;
    case psWriteID:
        if (const TProcDeviceIDReq req = OnDeviceIDReq()) {
            QString id, idCode;
            req(id, idCode);
            ModifyInfos([&](TStringList& i) {
                SetInfo(i, ikID, id);
                SetInfo(i, ikIDCode, idCode);
            });
            SendKind(cpWriteID, {int(FHeader), id, idCode});
        }
        break;
    case psWriteDate:
        if (const TProcDateTimeReq req = OnDateTimeReq()) {
            TDateTime when = Now();
            req(when);
            SendKind(cpWriteDate, {int(FHeader), when});
        }
        break;
    default:
        break;
    }
}

void TCP210xSocket::DoMeasureData(const QByteArray& AFrame)
{
    // A damaged frame is still acknowledged, so the meter goes on to its end and the failure is
    // known at once; none of this download will be used.
    if (CP210xFrameIntact(AFrame)) {
        BytesBuffer().Add(AFrame);
    } else {
        FReadDamaged = true;
        LogError(QStringLiteral("CP210x: damaged reading frame"), AFrame);
    }
    SendKind(cpReceived, {int(FHeader)});
    Fire(OnMeasureProgress(), false, qint64(BytesCount()));
}

void TCP210xSocket::DoUpdated()
{
    if (Scenario() == psWriteID || Scenario() == psWriteDate)
        SendKind(cpReceived, {int(FHeader)});
}

void TCP210xSocket::DoEndComm()
{
    // An end without its search belongs to a transaction this link did not see begin, or one
    // already ended as failed; reporting it would pass a partial exchange off as a success.
    if (!FInTrans) {
        LogError(QStringLiteral("CP210x: end of communication outside a transaction"));
        return;
    }
    // Fewer frames than the meter announced leave readings behind, more hold a repeat; either way
    // nothing of it may be stored, so the next download reads the meter whole again.
    const bool success = Scenario() != psReadMeasurements || (!FReadDamaged && BytesCount() == InfoInts(ikCnt));
    EndTrans(success);
}

TCP210xComportSocket::TCP210xComportSocket() : FComPort(std::make_unique<QSerialPort>())
{
    QObject::connect(FComPort.get(), &QSerialPort::readyRead, FComPort.get(), [this] { OnRxChar(); });
    // A cable pulled out (or the far end of a pty closed) leaves a port that reports a read error on
    // every poll; close it rather than spin. A later Connect opens it again.
    QObject::connect(FComPort.get(), &QSerialPort::errorOccurred, FComPort.get(), [this](QSerialPort::SerialPortError e) {
        if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) && FComPort->isOpen())
            QMetaObject::invokeMethod(FComPort.get(), [this] { Disconnect(); }, Qt::QueuedConnection);
    });
}

TCP210xComportSocket::~TCP210xComportSocket()
{
    QObject::disconnect(FComPort.get(), nullptr, nullptr, nullptr);
    TCP210xComportSocket::Disconnect();
}

void TCP210xComportSocket::Connect(const TStringList* AInfos)
{
    if (!AInfos)
        throw Exception("AInfos parameter is not assigned");
    const QString port = InfoOf(*AInfos, ikComport);
    if (FComPort->isOpen()) {
        // Closing and reopening would drop what the meter has sent meanwhile.
        if (FPortName == port) {
            SetListen(true);
            return;
        }
        Disconnect();
    }
    FPortName = port;
    FComPort->setPortName(port);
    FComPort->setBaudRate(QSerialPort::Baud38400);
    FComPort->setDataBits(QSerialPort::Data8);
    FComPort->setParity(QSerialPort::NoParity);
    FComPort->setStopBits(QSerialPort::OneStop);
    FComPort->setFlowControl(QSerialPort::NoFlowControl);
    if (!FComPort->open(QIODevice::ReadWrite)) {
        const QString detail = FComPort->errorString();
        throw EPortNotOpened(PortFailureOf(dcCP210x, port, FComPort->error() == QSerialPort::PermissionError, detail),
            Format("Unable to open com port %s: %s", {FComPort->portName(), detail}));
    }
    SetListen(true);
}

void TCP210xComportSocket::Disconnect()
{
    TCP210xSocket::Disconnect();
    if (FComPort->isOpen())
        FComPort->close();
    SetListen(false);
}

bool TCP210xComportSocket::Send(const TPacket& APacket)
{
    const QByteArray bytes = HexToBytes(APacket.Data);
    if (bytes.isEmpty())
        return true;
    if (!FComPort->isOpen() || FComPort->write(bytes) != bytes.size())
        return false;
    Fire(OnSndData(), Scenario(), bytes);
    Fire(OnStep(), StepText(APacket.Kind), uint8_t(1), bytes);
    return true;
}

void TCP210xComportSocket::OnRxChar()
{
    const QByteArray bytes = FComPort->readAll();
    if (Listen() && !bytes.isEmpty())
        Receive(bytes);
}
