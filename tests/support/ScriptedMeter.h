#pragma once
// A cable meter played on the master side of a pseudo-terminal. The link under test opens
// SlavePath() with QSerialPort; the meter runs on the Qt event loop of the thread that created it.
//
// One transaction, as the meter leads it:
//   meter: search           host: searched      (the search is repeated while unanswered, if asked)
//   meter: identity         host: acknowledge   -> readings, each acknowledged, then end
//                           host: write ID      -> updated, acknowledged, then end
//                           host: write date    -> updated, acknowledged, then end
//                           host: nothing       -> end after AnswerTimeoutMs
// The meter checks every host frame (header, model 0x10, length, checksum, 0xAA) and lists what
// was wrong in Errors(). Done() is emitted when the meter has queued its last frame (or given up);
// wait for the link's own end event to know what the host has seen.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTimer;

// Runs the event loop until the condition holds or the time is up; true when it holds. Unlike
// QTest::qWaitFor it does not sleep between rounds, so a meter talking to a link in the same thread
// runs at full speed.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs);

class TScriptedMeter : public QObject
{
    Q_OBJECT
public:
    // How each piece the meter writes is cut into writes on the wire. The next write waits until
    // the host has read the previous one, so each chunk reaches the host alone.
    enum class TChunking {
        Frames,         // a piece in one write
        Bytes,          // one byte per write
        Random,         // writes of 1 .. 2 x frame length bytes, from a seeded generator
        SplitAfterAA,   // a write ends after every 0xAA inside a piece
        SplitAfter7,    // a piece's first 7 bytes in one write, the rest in the next
    };

    explicit TScriptedMeter(QObject* parent = nullptr);
    ~TScriptedMeter() override;

    bool IsOpen() const { return FMaster >= 0; }
    QString SlavePath() const { return FSlavePath; }
    QString OpenError() const { return FOpenError; }

    // The meter. Set header and model before adding readings with AddGlucose.
    void SetHeader(quint8 header) { FHeader = header; }
    quint8 Header() const { return FHeader; }
    void SetModel(quint8 model) { FModel = model; }
    quint8 Model() const { return FModel; }
    void SetID(const QString& hex6) { FID = hex6; }                 // 6 hex digits
    QString ID() const { return FID; }
    void SetIDCode(const QString& hex32) { FIDCode = hex32; }       // 32 hex digits
    QString IDCode() const { return FIDCode; }
    void SetReadings(const QList<QByteArray>& frames) { FReadings = frames; }
    void AddReading(const QByteArray& frame) { FReadings.append(frame); }
    // A glucose reading of this meter (19 bytes); returns the frame it added.
    QByteArray AddGlucose(const QDateTime& when, int value, quint8 event = 0, int temperature = 25, quint8 setting = 0);
    const QList<QByteArray>& Readings() const { return FReadings; }
    // The count of stored readings the identity frame reports; -1 (default) reports Readings().size().
    void SetCount(int count) { FCount = count; }
    int Count() const { return FCount < 0 ? int(FReadings.size()) : FCount; }
    // A written ID replaces the meter's own (the next identity reports it), as a meter does.
    void SetApplyWrittenID(bool apply) { FApplyWrittenID = apply; }

    // Faults and pace.
    void SetChunking(TChunking chunking, quint32 seed = 1);
    // Readings and the end frame in one piece, without waiting for acknowledgements.
    void SetBurst(bool burst) { FBurst = burst; }
    void SetOmitEnd(bool omit) { FOmitEnd = omit; }
    // The lipid analyzer's end frame (message 0x01, sub-code 0x70) instead of 0x10/0x70.
    void SetLipidEnd(bool lipid) { FLipidEnd = lipid; }
    // Send only the first `bytes` bytes of reading `index`, then fall silent (0: stall before it).
    void SetStopInReading(int index, int bytes) { FStopIndex = index; FStopBytes = bytes; }
    // Overwrite one byte of reading `index` before it is sent (a damaged frame).
    void SetDamage(int index, int offset, quint8 value) { FDamageIndex = index; FDamageOffset = offset; FDamageValue = value; }
    // Send reading `index` a second time once it has been acknowledged.
    void SetResend(int index) { FResendIndex = index; }
    // Send the first `bytes` bytes of reading `index`, then the whole frame again.
    void SetRestartReading(int index, int bytes) { FRestartIndex = index; FRestartBytes = bytes; }
    // Send reading `index` without its byte at `offset`; with `consistent` its length byte and
    // checksum describe the shorter frame, without it the byte is simply lost on the wire.
    void SetShortReading(int index, int offset, bool consistent) { FShortIndex = index; FShortOffset = offset; FShortConsistent = consistent; }
    // Undo every fault above.
    void ClearFaults();
    // Repeat an unanswered search every `ms` (0: send it once and wait AnswerTimeoutMs).
    void SetSearchRepeatMs(int ms) { FSearchRepeatMs = ms; }
    // How long the meter waits for an answer before ending (after identity) or giving up.
    void SetAnswerTimeoutMs(int ms) { FAnswerTimeoutMs = ms; }

    // Run.
    void StartTransaction();
    // Writes bytes as they are, outside any transaction.
    void SendRaw(const QByteArray& bytes) { Send(bytes); }
    bool Busy() const { return FState != TState::Idle; }
    bool Completed() const { return FCompleted; }   // the last transaction sent its end frame

    // What the host did (kept across transactions until ClearHost).
    const QByteArray& HostBytes() const { return FHostBytes; }
    const QList<QByteArray>& HostFrames() const { return FHostFrames; }
    QString WrittenID() const { return FWrittenID; }          // 6 hex digits, "" until written
    QString WrittenIDCode() const { return FWrittenIDCode; }  // 32 hex digits
    QString WrittenDate() const { return FWrittenDate; }      // "YYYYMMDDHHNN"
    int Acks() const { return FAcks; }
    const QStringList& Errors() const { return FErrors; }
    void ClearHost();

    // Frames of this meter, for tests that feed a link directly.
    QByteArray SearchFrame() const { return Frame(FHeader, FModel, 0x10, QByteArray(1, char(0x30))); }
    QByteArray IdentityFrame() const;
    QByteArray UpdatedFrame() const { return Frame(FHeader, FModel, 0x10, QByteArray(1, char(0x10))); }
    QByteArray EndFrame() const;

    // header, model, length, message, data, XOR of message and data, 0xAA.
    static QByteArray Frame(quint8 header, quint8 model, quint8 message, const QByteArray& data);
    static QByteArray GlucoseReading(quint8 header, quint8 model, const QDateTime& when, int value,
                                     quint8 event = 0, int temperature = 25, quint8 setting = 0);
    // The host frames, as the host should send them.
    static QByteArray HostSearched(quint8 header);
    static QByteArray HostAck(quint8 header);

Q_SIGNALS:
    void HostFrame(const QByteArray& frame);
    void Done();

private:
    enum class TState { Idle, AwaitSearched, AwaitIdentityAnswer, AwaitReadingAck, AwaitUpdatedAck, AwaitBurstAcks };

    void OnReadable();
    void OnHostFrame(const QByteArray& frame);
    void OnTimeout();
    void Send(const QByteArray& piece);
    void Pump();
    void Expect(TState state);
    QByteArray ReadingToSend(int index) const;
    void SendReadingFrame(int index);
    void SendReading();
    void SendEnd();
    void Finish(bool completed);
    int SlaveQueued() const;

    int FMaster = -1;
    int FSlave = -1;   // kept open so the pty lives while the host closes and reopens it
    QString FSlavePath;
    QString FOpenError;
    QSocketNotifier* FNotifier = nullptr;
    QTimer* FPumpTimer = nullptr;
    QTimer* FAnswerTimer = nullptr;

    quint8 FHeader = 0x53;
    quint8 FModel = 0x30;
    QString FID = "123456";
    QString FIDCode = "00112233445566778899AABBCCDDEEFF";
    QList<QByteArray> FReadings;
    int FCount = -1;
    bool FApplyWrittenID = true;

    TChunking FChunking = TChunking::Frames;
    QRandomGenerator FRandom{1};
    bool FBurst = false;
    bool FOmitEnd = false;
    bool FLipidEnd = false;
    int FStopIndex = -1, FStopBytes = 0;
    int FDamageIndex = -1, FDamageOffset = 0;
    quint8 FDamageValue = 0;
    int FResendIndex = -1;
    bool FResent = false;
    int FRestartIndex = -1, FRestartBytes = 0;
    int FShortIndex = -1, FShortOffset = 0;
    bool FShortConsistent = true;
    int FSearchRepeatMs = 0;
    int FAnswerTimeoutMs = 1000;

    TState FState = TState::Idle;
    int FNext = 0;           // next reading to send
    int FBurstAcksLeft = 0;
    bool FCompleted = false;
    QList<QByteArray> FOut;  // chunks not yet written
    QByteArray FIn;          // host bytes not yet cut into frames

    QByteArray FHostBytes;
    QList<QByteArray> FHostFrames;
    QString FWrittenID, FWrittenIDCode, FWrittenDate;
    int FAcks = 0;
    QStringList FErrors;
};
