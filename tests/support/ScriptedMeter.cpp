/*
 * Plays a meter on the master end of a pseudo-terminal. The constructor opens both ends in raw
 * mode, StartTransaction sends the search, and host bytes reach OnReadable, which cuts them into
 * length-prefixed frames for OnHostFrame. OnHostFrame checks each frame, then advances a state
 * machine whose answers go through Send; Send cuts them into chunks by the chunking mode for Pump,
 * which writes a chunk only once the host has read the one before. FAnswerTimer bounds each wait,
 * and OnTimeout repeats, ends or gives up. Finish stops that timer, returns to Idle and emits
 * Done.
 */
#include "support/ScriptedMeter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// False when either tcgetattr or tcsetattr fails, leaving errno for the caller's message.
bool MakeRaw(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

// Checksum of meter and host frames alike: the message byte XORed with every data byte. Example:
// message 0x10 with data 0x40 gives 0x50.
quint8 Xor(quint8 message, const QByteArray& data)
{
    quint8 sum = message;
    for (char c : data)
        sum ^= quint8(c);
    return sum;
}

} // namespace

bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QTimer wake;   // wakes the wait now and then, so the deadline is seen
    wake.start(10);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // WaitForMoreEvents blocks until an event arrives; the 10 ms timer guarantees one, so the
        // loop comes back to test the condition and the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The timers are made before the pty is opened, so they exist even on failure; any failure leaves
// FOpenError set and FMaster at -1, so IsOpen is false.
TScriptedMeter::TScriptedMeter(QObject* parent) : QObject(parent)
{
    FPumpTimer = new QTimer(this);
    FPumpTimer->setSingleShot(true);
    // A single-shot 1 ms retry, restarted by Pump while the host has unread bytes or the pty is
    // full.
    FPumpTimer->setInterval(1);
    connect(FPumpTimer, &QTimer::timeout, this, &TScriptedMeter::Pump);
    FAnswerTimer = new QTimer(this);
    FAnswerTimer->setSingleShot(true);
    connect(FAnswerTimer, &QTimer::timeout, this, &TScriptedMeter::OnTimeout);

    // Close-on-exec, both sides: a program the test starts must not keep the pty alive, or
    // pulling the meter (closing it) would leave its port there.
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (FMaster < 0) {
        FOpenError = QString("posix_openpt: %1").arg(std::strerror(errno));
        return;
    }
    char name[128] = {};
    if (::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0 || ::ptsname_r(FMaster, name, sizeof name) != 0) {
        FOpenError = QString("pty: %1").arg(std::strerror(errno));
        ::close(FMaster);
        FMaster = -1;
        return;
    }
    FSlavePath = QString::fromLocal8Bit(name);
    // Keeping a slave descriptor of its own also lets SlaveQueued ask how many written bytes the
    // host has not read yet.
    FSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Raw on both sides: no echo of what the meter writes, no line editing.
    if (FSlave < 0 || !MakeRaw(FSlave) || !MakeRaw(FMaster)) {
        FOpenError = QString("pty slave: %1").arg(std::strerror(errno));
        if (FSlave >= 0)
            ::close(FSlave);
        ::close(FMaster);
        FSlave = FMaster = -1;
        return;
    }
    ::fcntl(FMaster, F_SETFL, ::fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    FNotifier = new QSocketNotifier(FMaster, QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TScriptedMeter::OnReadable);
}

TScriptedMeter::~TScriptedMeter()
{
    // The notifier goes before its descriptor is closed, so it never watches a closed descriptor.
    delete FNotifier;
    if (FSlave >= 0)
        ::close(FSlave);
    if (FMaster >= 0)
        ::close(FMaster);
}

// The length byte counts message, data, checksum and 0xAA, that is data size + 3. Example: one
// data byte gives length 4 and a 7-byte frame.
QByteArray TScriptedMeter::Frame(quint8 header, quint8 model, quint8 message, const QByteArray& data)
{
    QByteArray f;
    f.append(char(header)).append(char(model)).append(char(data.size() + 3)).append(char(message));
    f.append(data).append(char(Xor(message, data))).append(char(0xAA));
    return f;
}

// Data is 13 bytes (setting, year since 2000, month, day, hour, minute, value high byte first,
// event, two zeros, temperature), so the frame is 19 bytes with message 0x20.
QByteArray TScriptedMeter::GlucoseReading(quint8 header, quint8 model, const QDateTime& when, int value,
                                          quint8 event, int temperature, quint8 setting)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QByteArray data;
    data.append(char(setting));
    data.append(char(d.year() - 2000)).append(char(d.month())).append(char(d.day()));
    data.append(char(t.hour())).append(char(t.minute()));
    data.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
    data.append(char(event));
    data.append(2, char(0));
    // The temperature word goes low byte first.
    data.append(char(temperature & 0xFF)).append(char((temperature >> 8) & 0xFF));
    return Frame(header, model, 0x20, data);
}

// The same bytes as Frame(header, 0x10, 0x10, 0x40): length 4, checksum 0x50, then 0xAA. HostAck
// below differs in data 0x60 and checksum 0x70.
QByteArray TScriptedMeter::HostSearched(quint8 header)
{
    return QByteArray::fromHex("1004104050AA").prepend(char(header));
}

QByteArray TScriptedMeter::HostAck(quint8 header)
{
    return QByteArray::fromHex("1004106070AA").prepend(char(header));
}

QByteArray TScriptedMeter::AddGlucose(const QDateTime& when, int value, quint8 event, int temperature, quint8 setting)
{
    // Built with the header and model in place now; changing them later leaves readings already
    // added as they are.
    QByteArray f = GlucoseReading(FHeader, FModel, when, value, event, temperature, setting);
    FReadings.append(f);
    return f;
}

QByteArray TScriptedMeter::IdentityFrame() const
{
    // Data is the count (high byte first), then FID and FIDCode as bytes, padded with zeros or cut
    // to 3 and 16 bytes: 21 data bytes, a 27-byte frame.
    const int count = Count();
    QByteArray data;
    data.append(char((count >> 8) & 0xFF)).append(char(count & 0xFF));
    data.append(QByteArray::fromHex(FID.toLatin1()).leftJustified(3, char(0), true));
    data.append(QByteArray::fromHex(FIDCode.toLatin1()).leftJustified(16, char(0), true));
    return Frame(FHeader, FModel, 0x30, data);
}

QByteArray TScriptedMeter::EndFrame() const
{
    return FLipidEnd ? Frame(FHeader, FModel, 0x01, QByteArray(1, char(0x70)))
                     : Frame(FHeader, FModel, 0x10, QByteArray(1, char(0x70)));
}

void TScriptedMeter::SetChunking(TChunking chunking, quint32 seed)
{
    FChunking = chunking;
    // Reseeding makes a Random run cut the same way again for the same seed.
    FRandom.seed(seed);
}

void TScriptedMeter::ClearFaults()
{
    FOmitEnd = false;
    FStopIndex = -1;
    FStopBytes = 0;
    FDamageIndex = -1;
    FResendIndex = -1;
    FRestartIndex = -1;
    FShortIndex = -1;
}

void TScriptedMeter::ClearHost()
{
    FHostBytes.clear();
    FHostFrames.clear();
    FWrittenID.clear();
    FWrittenIDCode.clear();
    FWrittenDate.clear();
    FAcks = 0;
    FErrors.clear();
}

void TScriptedMeter::StartTransaction()
{
    // Does nothing without an open pty. Host records and faults are kept; FResent is cleared so a
    // set resend happens once per transaction.
    if (!IsOpen())
        return;
    FIn.clear();
    FNext = 0;
    FResent = false;
    FCompleted = false;
    Send(SearchFrame());
    Expect(TState::AwaitSearched);
    // With a repeat interval the timer restarts at that interval instead of the answer timeout,
    // and OnTimeout keeps repeating the search.
    if (FSearchRepeatMs > 0)
        FAnswerTimer->start(FSearchRepeatMs);
}

void TScriptedMeter::Expect(TState state)
{
    FState = state;
    FAnswerTimer->start(FAnswerTimeoutMs);
}

void TScriptedMeter::OnTimeout()
{
    switch (FState) {
    case TState::AwaitSearched:
        if (FSearchRepeatMs > 0) {
            // Searches pile up unread while no host has the port open; one waiting is enough.
            if (SlaveQueued() == 0 && FOut.isEmpty())
                Send(SearchFrame());
            FAnswerTimer->start(FSearchRepeatMs);
            return;
        }
        FErrors << "no answer to the search";
        Finish(false);
        return;
    case TState::AwaitIdentityAnswer:
        // The host chose to do nothing: the meter ends the transaction.
        SendEnd();
        return;
    case TState::AwaitBurstAcks:
        // In a burst every frame is already queued, so missing acknowledgements are only listed;
        // the end frame decides whether it counts as completed.
        FErrors << QString("%1 acknowledgements missing").arg(FBurstAcksLeft);
        Finish(!FOmitEnd);
        return;
    default:
        FErrors << "no acknowledgement";
        Finish(false);
        return;
    }
}

void TScriptedMeter::Send(const QByteArray& piece)
{
    // Dropped here so an empty piece adds no empty chunk to FOut.
    if (piece.isEmpty())
        return;
    switch (FChunking) {
    case TChunking::Frames:
        FOut.append(piece);
        break;
    case TChunking::Bytes:
        for (char c : piece)
            FOut.append(QByteArray(1, c));
        break;
    case TChunking::Random:
        for (qsizetype at = 0; at < piece.size();) {
            // Each chunk is 1 to 38 bytes; mid stops at the end, so the last may be shorter.
            const qsizetype n = 1 + FRandom.bounded(38);
            FOut.append(piece.mid(at, n));
            at += n;
        }
        break;
    case TChunking::SplitAfterAA: {
        qsizetype from = 0;
        for (qsizetype i = 0; i < piece.size(); ++i)
            if (quint8(piece[i]) == 0xAA) {
                FOut.append(piece.mid(from, i + 1 - from));
                from = i + 1;
            }
        if (from < piece.size())
            FOut.append(piece.mid(from));
        break;
    }
    case TChunking::SplitAfter7:
        FOut.append(piece.left(7));
        if (piece.size() > 7)
            FOut.append(piece.mid(7));
        break;
    }
    // While a retry is pending, the running timer picks up the new chunks in order instead.
    if (!FPumpTimer->isActive())
        Pump();
}

int TScriptedMeter::SlaveQueued() const
{
    int n = 0;
    // Counted on the slave descriptor; 0 when ioctl fails.
    return ::ioctl(FSlave, FIONREAD, &n) == 0 ? n : 0;
}

void TScriptedMeter::Pump()
{
    if (FOut.isEmpty())
        return;
    // Let the host read the previous chunk first, so chunks reach it one by one.
    if (SlaveQueued() > 0) {
        FPumpTimer->start();
        return;
    }
    const QByteArray chunk = FOut.takeFirst();
    const char* p = chunk.constData();
    qsizetype left = chunk.size();
    while (left > 0) {
        const ssize_t n = ::write(FMaster, p, size_t(left));
        // An interrupted write is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            // The pty is full: put the rest back and try again shortly.
            FOut.prepend(QByteArray(p, left));
            break;
        }
        // Any other failure, or a write of nothing, drops all pending chunks and records the
        // error.
        if (n <= 0) {
            FErrors << QString("write: %1").arg(std::strerror(errno));
            FOut.clear();
            return;
        }
        p += n;
        left -= n;
    }
    if (!FOut.isEmpty())
        FPumpTimer->start();
}

void TScriptedMeter::OnReadable()
{
    char buf[512];
    // Reads until the master has nothing more, keeping the bytes both for framing and for
    // HostBytes.
    for (;;) {
        const ssize_t n = ::read(FMaster, buf, sizeof buf);
        if (n > 0) {
            FIn.append(buf, n);
            FHostBytes.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    // Host frames carry their length: header, model, length, then length bytes.
    while (FIn.size() >= 3) {
        // Example: 53 10 04 10 60 70 AA gives 4 + 3 = 7 bytes. A frame not yet complete stays in
        // FIn for the next read.
        const qsizetype size = quint8(FIn[2]) + 3;
        if (FIn.size() < size)
            break;
        const QByteArray frame = FIn.left(size);
        FIn.remove(0, size);
        OnHostFrame(frame);
    }
}

void TScriptedMeter::OnHostFrame(const QByteArray& frame)
{
    FHostFrames.append(frame);
    const QString hex = QString::fromLatin1(frame.toHex().toUpper());
    // Frames shorter than 7 bytes are recorded and signalled but not decoded and do not move the
    // state; the checks below only list errors and never stop the state machine.
    if (frame.size() < 7) {
        FErrors << "short host frame " + hex;
        Q_EMIT HostFrame(frame);
        return;
    }
    if (quint8(frame[0]) != FHeader)
        FErrors << "host frame with a foreign header " + hex;
    if (quint8(frame[1]) != 0x10)
        FErrors << "host frame without model 0x10 " + hex;
    if (quint8(frame[frame.size() - 1]) != 0xAA)
        FErrors << "host frame without 0xAA " + hex;
    const quint8 message = quint8(frame[3]);
    // Data lies between the message byte and the checksum: the frame without its four leading and
    // two trailing bytes.
    const QByteArray data = frame.mid(4, frame.size() - 6);
    if (Xor(message, data) != quint8(frame[frame.size() - 2]))
        FErrors << "host frame with a bad checksum " + hex;
    const bool searched = message == 0x10 && data == QByteArray(1, char(0x40));
    const bool ack = message == 0x10 && data == QByteArray(1, char(0x60));
    if (ack)
        ++FAcks;
    Q_EMIT HostFrame(frame);

    switch (FState) {
    case TState::AwaitSearched:
        if (!searched) {
            FErrors << "expected the searched answer, got " + hex;
            return;
        }
        Send(IdentityFrame());
        Expect(TState::AwaitIdentityAnswer);
        return;
    case TState::AwaitIdentityAnswer:
        if (ack) {
            // Readings and, unless omitted, the end frame go as one piece, and FNext marks all as
            // sent; with no readings nothing awaits acknowledgement, so the transaction finishes
            // at once.
            if (FBurst) {
                QByteArray piece;
                for (int i = 0; i < FReadings.size(); ++i)
                    piece.append(ReadingToSend(i));
                if (!FOmitEnd)
                    piece.append(EndFrame());
                FBurstAcksLeft = int(FReadings.size());
                FNext = int(FReadings.size());
                Send(piece);
                if (FBurstAcksLeft == 0)
                    Finish(!FOmitEnd);
                else
                    Expect(TState::AwaitBurstAcks);
                return;
            }
            SendReading();
            return;
        }
        // An ID write is 25 bytes: four leading bytes, 3 ID bytes, 16 ID code bytes, checksum and
        // 0xAA; both are kept as upper-case hex.
        if (message == 0x40 && frame.size() == 25) {
            FWrittenID = QString::fromLatin1(frame.mid(4, 3).toHex().toUpper());
            FWrittenIDCode = QString::fromLatin1(frame.mid(7, 16).toHex().toUpper());
            if (FApplyWrittenID) {
                FID = FWrittenID;
                FIDCode = FWrittenIDCode;
            }
            Send(UpdatedFrame());
            Expect(TState::AwaitUpdatedAck);
            return;
        }
        // A date write is 22 bytes: the text DATE, then 12 characters kept as the written date.
        if (message == 0x41 && frame.size() == 22 && frame.mid(4, 4) == "DATE") {
            FWrittenDate = QString::fromLatin1(frame.mid(8, 12));
            Send(UpdatedFrame());
            Expect(TState::AwaitUpdatedAck);
            return;
        }
        if (!searched)   // a repeated search may be answered twice
            FErrors << "unexpected answer to the identity " + hex;
        return;
    case TState::AwaitReadingAck:
        if (ack)
            SendReading();
        else if (!searched)
            FErrors << "expected an acknowledgement, got " + hex;
        return;
    case TState::AwaitUpdatedAck:
        if (ack)
            SendEnd();
        else if (!searched)
            FErrors << "expected an acknowledgement, got " + hex;
        return;
    case TState::AwaitBurstAcks:
        // Only acknowledgements count; the last finishes, completed only if the end frame was
        // sent.
        if (ack && --FBurstAcksLeft == 0)
            Finish(!FOmitEnd);
        return;
    case TState::Idle:
        if (!searched)
            FErrors << "host frame outside a transaction " + hex;
        return;
    }
}

QByteArray TScriptedMeter::ReadingToSend(int index) const
{
    // Faults are applied to a copy, so FReadings stays intact and a resend carries the same
    // damage.
    QByteArray frame = FReadings[index];
    if (index == FDamageIndex && FDamageOffset >= 0 && FDamageOffset < frame.size())
        frame[FDamageOffset] = char(FDamageValue);
    // Example: offset 4 of a 19-byte reading leaves 18 bytes whose length byte still says 16;
    // consistent rebuilds it through Frame with length 15 and a new checksum.
    if (index == FShortIndex && FShortOffset >= 4 && FShortOffset < frame.size() - 2) {
        frame.remove(FShortOffset, 1);
        if (FShortConsistent) {
            const QByteArray data = frame.mid(4, frame.size() - 6);
            frame = Frame(quint8(frame[0]), quint8(frame[1]), quint8(frame[3]), data);
        }
    }
    return frame;
}

void TScriptedMeter::SendReadingFrame(int index)
{
    const QByteArray frame = ReadingToSend(index);
    // The prefix and the whole frame go as two separate pieces.
    if (index == FRestartIndex)
        Send(frame.left(FRestartBytes));
    Send(frame);
}

void TScriptedMeter::SendReading()
{
    // After reading FNext - 1 is acknowledged it goes once more; its acknowledgement leads back
    // here with FResent set, and the next reading follows.
    if (FNext > 0 && FNext - 1 == FResendIndex && !FResent) {
        FResent = true;
        SendReadingFrame(FNext - 1);
        Expect(TState::AwaitReadingAck);
        return;
    }
    if (FNext >= FReadings.size()) {
        SendEnd();
        return;
    }
    const int index = FNext++;
    if (index == FStopIndex) {
        // The prefix is empty when bytes is 0, and Send drops it; the host is left waiting.
        Send(ReadingToSend(index).left(FStopBytes));
        Finish(false);
        return;
    }
    SendReadingFrame(index);
    Expect(TState::AwaitReadingAck);
}

void TScriptedMeter::SendEnd()
{
    // With the end omitted nothing is sent and the transaction is not completed.
    if (FOmitEnd) {
        Finish(false);
        return;
    }
    Send(EndFrame());
    Finish(true);
}

void TScriptedMeter::Finish(bool completed)
{
    FAnswerTimer->stop();
    FState = TState::Idle;
    FCompleted = completed;
    // Done may come before Pump has written the last chunks.
    Q_EMIT Done();
}
