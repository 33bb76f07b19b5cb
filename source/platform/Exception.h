#pragma once

#include <QString>

#include <exception>

// The one base of every exception the program raises; the message is the user-facing text.
class Exception : public std::exception
{
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }
    // Class name as the run-time library reports it, for logs ("%s: %s").
    virtual const char* ClassName() const noexcept { return "Exception"; }

private:
    QString FMessage;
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
