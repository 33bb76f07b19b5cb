/*
 * Declares the diagnostics interface ILog, its implementation TLogCodeSite and the global sink
 * Log. ILog's non-virtual overloads format with Format or read C strings as UTF-8 and forward to
 * the pure virtuals, and its bool-first templates route to the protected If virtuals, so an
 * implementation fills in only the virtual set. TLogCodeSite writes each entry under one mutex to
 * a logging category and to an optional observer. LogInitialize and LogFinalize bracket the
 * lifetime of Log.
 */
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <concepts>
#include <functional>
#include <memory>
#include <mutex>

// Message types of the log sink.
enum TLogMsgType : int {
    // Each value is passed unchanged as the int type to Write and to the observer; the values are
    // not consecutive.
    lmtError = 2,
    lmtConditionFalse = 24,
    lmtConditionTrue = 26,
    lmtReceived = 27,
    lmtSent = 30,
    lmtMessage = 0,
    lmtEnter = 1,
    lmtExit = 3,
};

// The one diagnostics interface. Byte data is logged as upper-case hex. The conditional forms take a
// real bool only (a text literal would otherwise silently convert to bool).
class ILog
{
public:
    // Lets a sink be destroyed through an ILog pointer.
    virtual ~ILog() = default;

    virtual void Clear() = 0;
    virtual void Enter(const QString& AValue) = 0;
    virtual void Exit(const QString& AValue) = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    virtual void Snd(const QByteArray& data) = 0;
    virtual void Snd(const QString& caption, const QByteArray& data) = 0;
    // Non-virtual: formats and calls the virtual caption overload.
    void Snd(const QString& fmt, const QVariantList& args, const QByteArray& data);
    // same_as<bool> admits exactly bool, so Snd(flag, data) reaches SndIf, while an int or pointer
    // first argument does not select this template.
    template <std::same_as<bool> B> void Snd(B ok, const QByteArray& data) { SndIf(ok, data); }
    template <std::same_as<bool> B> void Snd(B ok, const QString& caption, const QByteArray& data) { SndIf(ok, caption, data); }
    template <std::same_as<bool> B> void Snd(B ok, const QString& fmt, const QVariantList& args, const QByteArray& data) { SndIfFmt(ok, fmt, args, data); }

    virtual void Rcv(const QByteArray& data) = 0;
    virtual void Rcv(const QString& caption, const QByteArray& data) = 0;
    void Rcv(const QString& fmt, const QVariantList& args, const QByteArray& data);
    template <std::same_as<bool> B> void Rcv(B ok, const QByteArray& data) { RcvIf(ok, data); }
    template <std::same_as<bool> B> void Rcv(B ok, const QString& caption, const QByteArray& data) { RcvIf(ok, caption, data); }
    template <std::same_as<bool> B> void Rcv(B ok, const QString& fmt, const QVariantList& args, const QByteArray& data) { RcvIfFmt(ok, fmt, args, data); }

    virtual void Msg(const QString& msg) = 0;
    // Takes a literal directly, read as UTF-8.
    void Msg(const char* msg) { Msg(QString::fromUtf8(msg)); }
    void Msg(const QString& fmt, const QVariantList& args);
    virtual void Msg(const QByteArray& data) = 0;
    virtual void Msg(const QString& caption, const QByteArray& data) = 0;
    // Unlike the two-argument formatted Msg, this form with data is virtual, so each sink builds
    // its own text for it.
    virtual void Msg(const QString& fmt, const QVariantList& args, const QByteArray& data) = 0;
    template <std::same_as<bool> B> void Msg(B ok, const QString& msg) { MsgIf(ok, msg); }
    template <std::same_as<bool> B> void Msg(B ok, const QString& fmt, const QVariantList& args) { MsgIfFmt(ok, fmt, args); }

    virtual void Error(const QString& msg) = 0;
    void Error(const char* msg) { Error(QString::fromUtf8(msg)); }
    void Error(const QString& fmt, const QVariantList& args);
    virtual void Error(const QString& msg, const QByteArray& data) = 0;
    void Error(const QString& fmt, const QVariantList& args, const QByteArray& data);
    virtual void Error(const QObject* sender, const QString& msg) = 0;
    // With a sender the formatted form is virtual; the one that also takes data formats here and
    // calls the message-and-data form.
    virtual void Error(const QObject* sender, const QString& fmt, const QVariantList& args) = 0;
    virtual void Error(const QObject* sender, const QString& msg, const QByteArray& data) = 0;
    void Error(const QObject* sender, const QString& fmt, const QVariantList& args, const QByteArray& data);

protected:
    // Reached only through the bool-first templates; callers use Snd, Rcv or Msg with a bool
    // first.
    virtual void SndIf(bool ok, const QByteArray& data) = 0;
    virtual void SndIf(bool ok, const QString& caption, const QByteArray& data) = 0;
    virtual void SndIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data) = 0;
    virtual void RcvIf(bool ok, const QByteArray& data) = 0;
    virtual void RcvIf(bool ok, const QString& caption, const QByteArray& data) = 0;
    virtual void RcvIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data) = 0;
    virtual void MsgIf(bool ok, const QString& msg) = 0;
    // Non-virtual: formats, then calls MsgIf.
    void MsgIfFmt(bool ok, const QString& fmt, const QVariantList& args);
};

// Hands every entry to the "veltrana.log" logging category, which is off unless the user enables
// it (QT_LOGGING_RULES="veltrana.log.debug=true"). Safe to call from several threads.
class TLogCodeSite : public ILog
{
public:
    using TObserver = std::function<void(int type, const QString& text)>;
    TLogCodeSite();
    ~TLogCodeSite() override;

    // Every entry also goes to the observer (tests read the log through it).
    void SetObserver(TObserver observer);

    void Clear() override;
    void Enter(const QString& AValue) override;
    void Exit(const QString& AValue) override;
    void BeginUpdate() override;
    void EndUpdate() override;
    using ILog::Snd;
    // The using-declaration above keeps ILog's other Snd overloads visible; without it these
    // overrides would hide them, and the same holds for Rcv, Msg and Error.
    void Snd(const QByteArray& data) override;
    void Snd(const QString& caption, const QByteArray& data) override;
    using ILog::Rcv;
    void Rcv(const QByteArray& data) override;
    void Rcv(const QString& caption, const QByteArray& data) override;
    using ILog::Msg;
    void Msg(const QString& msg) override;
    void Msg(const QByteArray& data) override;
    void Msg(const QString& caption, const QByteArray& data) override;
    void Msg(const QString& fmt, const QVariantList& args, const QByteArray& data) override;
    using ILog::Error;
    void Error(const QString& msg) override;
    void Error(const QString& msg, const QByteArray& data) override;
    void Error(const QObject* sender, const QString& msg) override;
    void Error(const QObject* sender, const QString& fmt, const QVariantList& args) override;
    void Error(const QObject* sender, const QString& msg, const QByteArray& data) override;

protected:
    void SndIf(bool ok, const QByteArray& data) override;
    void SndIf(bool ok, const QString& caption, const QByteArray& data) override;
    void SndIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data) override;
    void RcvIf(bool ok, const QByteArray& data) override;
    void RcvIf(bool ok, const QString& caption, const QByteArray& data) override;
    void RcvIfFmt(bool ok, const QString& fmt, const QVariantList& args, const QByteArray& data) override;
    void MsgIf(bool ok, const QString& msg) override;

private:
    // Every public form of this class ends here with a type and the finished text.
    void Write(int type, const QString& text);
    // Guards FObserver and FUpdateDepth and serialises the writes.
    std::mutex FLock;
    // Empty until SetObserver; while empty, entries only go to the logging category.
    TObserver FObserver;
    // BeginUpdate calls minus EndUpdate calls, floored at zero.
    int FUpdateDepth = 0;
};

// The global sink: created by LogInitialize (first unit), released by LogFinalize (last).
extern std::shared_ptr<ILog> Log;
void LogInitialize();
void LogFinalize();

// Formats and drops the text; used where a view swallows an exception.
void DebugTrace(const QString& fmt, const QVariantList& args);
