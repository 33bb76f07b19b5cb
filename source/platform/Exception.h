#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

// The one base of every exception the program raises; the message is the user-facing text.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FTemplate(FMessage), FUtf8(FMessage.toUtf8()) {}
    // A message from a template with "%1".."%9" and its arguments: a translation looks the
    // template up, and the arguments go in afterwards.
    Exception(QString ATemplate, QStringList AArgs)
        : FMessage(Filled(ATemplate, AArgs)), FTemplate(std::move(ATemplate)), FArgs(std::move(AArgs)), FUtf8(FMessage.toUtf8())
    {
    }
    const QString& Message() const noexcept { return FMessage; }
    // The message with its template translated by ATranslate.
    QString Message(const std::function<QString(const QString&)>& ATranslate) const
    {
        return ATranslate ? Filled(ATranslate(FTemplate), FArgs) : FMessage;
    }
    const char* what() const noexcept override { return FUtf8.constData(); }
    // Class name as the run-time library reports it, for logs ("%s: %s").
    virtual const char* ClassName() const noexcept { return "Exception"; }

    // ATemplate with each "%n" (1..9) replaced by AArgs[n-1], in one pass, so an argument that
    // holds "%2" stays as it is.
    static QString Filled(const QString& ATemplate, const QStringList& AArgs)
    {
        QString result;
        for (qsizetype i = 0; i < ATemplate.size(); ++i) {
            const QChar c = ATemplate[i];
            if (c == u'%' && i + 1 < ATemplate.size() && ATemplate[i + 1] >= u'1' && ATemplate[i + 1] <= u'9') {
                const int n = ATemplate[i + 1].unicode() - u'1';
                if (n < AArgs.size()) {
                    result += AArgs[n];
                    ++i;
                    continue;
                }
            }
            result += c;
        }
        return result;
    }

private:
    QString FMessage;
    QString FTemplate;
    QStringList FArgs;
    QByteArray FUtf8;
};

#define VELTRANA_EXCEPTION(Name, Base)                                              \
    class Name : public Base                                                        \
    {                                                                               \
    public:                                                                         \
        using Base::Base;                                                           \
        const char* ClassName() const noexcept override { return #Name; }           \
    };

// Counterparts of the run-time library's own exceptions that callers rely on.
VELTRANA_EXCEPTION(EConvertError, Exception)
VELTRANA_EXCEPTION(EArgumentException, Exception)
VELTRANA_EXCEPTION(EArgumentNilException, EArgumentException)
VELTRANA_EXCEPTION(EArgumentOutOfRangeException, EArgumentException)
VELTRANA_EXCEPTION(EInvalidCast, Exception)
VELTRANA_EXCEPTION(EInvalidOperation, Exception)
VELTRANA_EXCEPTION(EListError, Exception)

inline const char* InvalidCastMessage() { return "Invalid class typecast"; }
