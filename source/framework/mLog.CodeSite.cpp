/*
 * Implements the logging interface. The formatted ILog forms run Format on their pattern and
 * arguments and forward to the plain virtual forms, and every TLogCodeSite entry ends in Write
 * with a message type. Write takes FLock, sends the type and text to the veltrana.log category at
 * debug level, then to the observer if one is set. Byte data is turned into text by BytesToHex,
 * behind a tag such as "[snd]" or "[rcv.caption]". Log is the one shared sink, made by
 * LogInitialize and released by LogFinalize.
 */
#include "framework/mLog.CodeSite.h"

#include "framework/mUtils.h"

#include <QLoggingCategory>

// The category enables warnings and above by default, so the qCDebug in Write prints nothing until
// debug output is switched on for it.
Q_LOGGING_CATEGORY(lcVeltranaLog, "veltrana.log", QtWarningMsg)

std::shared_ptr<ILog> Log;

// Creates the sink only when none exists, so a second call keeps the first instance.
void LogInitialize()
{
    if (!Log)
        Log = std::make_shared<TLogCodeSite>();
}

// Drops only the global reference; the sink lives on while any other shared_ptr still holds it.
void LogFinalize() { Log.reset(); }

// The text is built, fmt with args and then wrapped through "%s", and then discarded.
void DebugTrace(const QString& fmt, const QVariantList& args)
{
    const QString text = Format(QStringLiteral("%s"), {Format(fmt, args)});
    Q_UNUSED(text);
}

namespace {
// The tag followed by the hex of data, with no caption.
QString Tagged(const char* tag, const QByteArray& data) { return QString::fromLatin1(tag) + BytesToHex(data); }
// The tag opens the bracket and this closes it after the caption: "[snd." with caption "open"
// gives "[snd.open]" followed by the hex.
QString Tagged(const char* tag, const QString& caption, const QByteArray& data)
{
    return QString::fromLatin1(tag) + caption + "]" + BytesToHex(data);
}
} // namespace

// These non-virtual forms format once and hand the text to the caption overloads, so a subclass
// implements only the plain virtuals.
void ILog::Snd(const QString& fmt, const QVariantList& args, const QByteArray& data) { Snd(Format(fmt, args), data); }
void ILog::Rcv(const QString& fmt, const QVariantList& args, const QByteArray& data) { Rcv(Format(fmt, args), data); }
void ILog::Msg(const QString& fmt, const QVariantList& args) { Msg(Format(fmt, args)); }
void ILog::Error(const QString& fmt, const QVariantList& args) { Error(Format(fmt, args)); }
void ILog::Error(const QString& fmt, const QVariantList& args, const QByteArray& data) { Error(Format(fmt, args), data); }
void ILog::Error(const QObject* sender, const QString& fmt, const QVariantList& args, const QByteArray& data)
{
    Error(sender, Format(fmt, args), data);
}
// Formats, then reaches the protected virtual MsgIf, which picks the type from ok.
void ILog::MsgIfFmt(bool ok, const QString& fmt, const QVariantList& args) { MsgIf(ok, Format(fmt, args)); }

// The constructor runs the same Clear a caller would.
TLogCodeSite::TLogCodeSite() { Clear(); }
TLogCodeSite::~TLogCodeSite() = default;

void TLogCodeSite::SetObserver(TObserver observer)
{
    std::lock_guard lock(FLock);
    FObserver = std::move(observer);
}

// Each entry is logged and observed under FLock, so entries from several threads reach the
// observer one at a time; the observer must not log back into this sink, since FLock is a plain
// std::mutex and is still held.
void TLogCodeSite::Write(int type, const QString& text)
{
    std::lock_guard lock(FLock);
    qCDebug(lcVeltranaLog).noquote() << type << text;
    if (FObserver)
        FObserver(type, text);
}

void TLogCodeSite::Clear() {}
void TLogCodeSite::Enter(const QString& AValue) { Write(lmtEnter, AValue); }
void TLogCodeSite::Exit(const QString& AValue) { Write(lmtExit, AValue); }
void TLogCodeSite::BeginUpdate() { std::lock_guard lock(FLock); ++FUpdateDepth; }
// An unmatched EndUpdate is ignored, so the depth never goes below zero.
void TLogCodeSite::EndUpdate() { std::lock_guard lock(FLock); if (FUpdateDepth > 0) --FUpdateDepth; }

void TLogCodeSite::Snd(const QByteArray& data) { Write(lmtSent, Tagged("[snd]", data)); }
void TLogCodeSite::Snd(const QString& caption, const QByteArray& data) { Write(lmtSent, Tagged("[snd.", caption, data)); }
// The flag picks only the type: false logs the same tagged text as lmtError.
void TLogCodeSite::SndIf(bool ok, const QByteArray& data) { Write(ok ? lmtSent : lmtError, Tagged("[snd]", data)); }
void TLogCodeSite::SndIf(bool ok, const QString& caption, const QByteArray& data)
{
    Write(ok ? lmtSent : lmtError, Tagged("[snd.", caption, data));
}
// The formatted text becomes the caption, so it appears after "[snd." inside the brackets.
void TLogCodeSite::SndIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data)
{
    SndIf(ok, Format(fmt, args), data);
}

void TLogCodeSite::Rcv(const QByteArray& data) { Write(lmtReceived, Tagged("[rcv]", data)); }
void TLogCodeSite::Rcv(const QString& caption, const QByteArray& data) { Write(lmtReceived, Tagged("[rcv.", caption, data)); }
void TLogCodeSite::RcvIf(bool ok, const QByteArray& data) { Write(ok ? lmtReceived : lmtError, Tagged("[rcv]", data)); }
void TLogCodeSite::RcvIf(bool ok, const QString& caption, const QByteArray& data)
{
    Write(ok ? lmtReceived : lmtError, Tagged("[rcv.", caption, data));
}
void TLogCodeSite::RcvIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data)
{
    RcvIf(ok, Format(fmt, args), data);
}

void TLogCodeSite::Msg(const QString& msg) { Write(lmtMessage, msg); }
void TLogCodeSite::Msg(const QByteArray& data) { Write(lmtMessage, BytesToHex(data)); }
// Caption and hex in one entry: caption "ack" gives "[ack]" followed by the hex.
void TLogCodeSite::Msg(const QString& caption, const QByteArray& data) { Write(lmtMessage, "[" + caption + "]" + BytesToHex(data)); }
void TLogCodeSite::Msg(const QString& fmt, const QVariantList& args, const QByteArray& data)
{
    Write(lmtMessage, "[" + Format(fmt, args) + "]" + BytesToHex(data));
}
// ok picks lmtConditionTrue or lmtConditionFalse; the text is the same.
void TLogCodeSite::MsgIf(bool ok, const QString& msg) { Write(ok ? lmtConditionTrue : lmtConditionFalse, msg); }

void TLogCodeSite::Error(const QString& msg) { Write(lmtError, msg); }
// Two entries: the message, then the hex on its own, unlike Snd and Rcv, which join caption and
// hex in one.
void TLogCodeSite::Error(const QString& msg, const QByteArray& data)
{
    Write(lmtError, msg);
    Write(lmtError, BytesToHex(data));
}
// The sender is not used; these forms log like the ones without it.
void TLogCodeSite::Error(const QObject*, const QString& msg) { Write(lmtError, msg); }
void TLogCodeSite::Error(const QObject*, const QString& fmt, const QVariantList& args) { Write(lmtError, Format(fmt, args)); }
void TLogCodeSite::Error(const QObject*, const QString& msg, const QByteArray& data)
{
    Write(lmtError, msg);
    Write(lmtError, BytesToHex(data));
}
