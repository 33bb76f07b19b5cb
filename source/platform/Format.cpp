#include "platform/Format.h"

#include "platform/Exception.h"

#include <QLocale>

namespace {

[[noreturn]] void FormatError(const QString& fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

bool IsInteger(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool IsFloat(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::Double || id == QMetaType::Float || IsInteger(v);
}

bool IsText(const QVariant& v)
{
    const int id = v.metaType().id();
    return id == QMetaType::QString || id == QMetaType::QByteArray || id == QMetaType::QChar;
}

QString WithThousands(const QString& digits)
{
    // digits: optional '-' then integer part then optional ".fraction"
    QString sign, intPart = digits, frac;
    if (intPart.startsWith('-')) { sign = "-"; intPart.remove(0, 1); }
    const int dot = intPart.indexOf('.');
    if (dot >= 0) { frac = intPart.mid(dot); intPart.truncate(dot); }
    for (int i = intPart.size() - 3; i > 0; i -= 3)
        intPart.insert(i, ',');
    return sign + intPart + frac;
}

} // namespace

QString Format(const QString& fmt, const QVariantList& args)
{
    QString out;
    out.reserve(fmt.size() + 16);
    int argIndex = 0;
    const int n = fmt.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = fmt[i];
        if (c != '%') { out += c; continue; }
        if (++i >= n) FormatError(fmt);
        if (fmt[i] == '%') { out += '%'; continue; }

        auto readNumber = [&](int& value) -> bool {
            if (i < n && fmt[i] == '*') {
                if (argIndex >= args.size() || !IsInteger(args[argIndex])) FormatError(fmt);
                value = args[argIndex++].toInt();
                ++i;
                return true;
            }
            bool any = false;
            value = 0;
            while (i < n && fmt[i].isDigit()) { value = value * 10 + fmt[i].digitValue(); ++i; any = true; }
            return any;
        };

        int number = 0;
        bool left = false;
        int width = -1, prec = -1;
        // index ":" or width
        // A number read here that turns out to be the width, not an index, is read again below,
        // with the argument a "*" took put back.
        const int save = i;
        const int saveArg = argIndex;
        if (readNumber(number) && i < n && fmt[i] == ':') { argIndex = number; ++i; }
        else { i = save; argIndex = saveArg; }
        if (i < n && fmt[i] == '-') { left = true; ++i; }
        if (readNumber(number)) width = number;
        if (i < n && fmt[i] == '.') { ++i; readNumber(number); prec = number; }
        if (i >= n) FormatError(fmt);
        const QChar type = fmt[i].toLower();
        if (argIndex >= args.size()) FormatError(fmt);
        const QVariant& arg = args[argIndex++];
        QString text;
        switch (type.unicode()) {
        case 'd': {
            if (!IsInteger(arg)) FormatError(fmt);
            const qlonglong v = arg.toLongLong();
            QString digits = QString::number(v < 0 ? -static_cast<qulonglong>(v) : static_cast<qulonglong>(v));
            if (prec > digits.size()) digits = QString(prec - digits.size(), '0') + digits;
            text = (v < 0 ? "-" : "") + digits;
            break;
        }
        case 'u': {
            if (!IsInteger(arg)) FormatError(fmt);
            QString digits = QString::number(static_cast<quint32>(arg.toLongLong()));
            if (arg.metaType().id() == QMetaType::ULongLong || arg.metaType().id() == QMetaType::LongLong)
                digits = QString::number(arg.toULongLong());
            if (prec > digits.size()) digits = QString(prec - digits.size(), '0') + digits;
            text = digits;
            break;
        }
        case 'x': {
            if (!IsInteger(arg)) FormatError(fmt);
            const int id = arg.metaType().id();
            const bool wide = id == QMetaType::LongLong || id == QMetaType::ULongLong;
            QString digits = wide ? QString::number(arg.toULongLong(), 16)
                                  : QString::number(static_cast<quint32>(arg.toLongLong()), 16);
            digits = digits.toUpper();
            if (prec > digits.size()) digits = QString(prec - digits.size(), '0') + digits;
            text = digits;
            break;
        }
        case 'f': case 'n': case 'm': {
            if (!IsFloat(arg)) FormatError(fmt);
            text = QString::number(arg.toDouble(), 'f', prec < 0 ? 2 : prec);
            if (type != 'f') text = WithThousands(text);
            break;
        }
        case 'e': {
            if (!IsFloat(arg)) FormatError(fmt);
            text = QString::number(arg.toDouble(), 'E', prec < 0 ? 14 : qMax(0, prec - 1));
            break;
        }
        case 'g': {
            if (!IsFloat(arg)) FormatError(fmt);
            text = QString::number(arg.toDouble(), 'g', prec < 0 ? 15 : prec);
            break;
        }
        case 's': {
            if (!IsText(arg)) FormatError(fmt);
            text = arg.toString();
            if (prec >= 0 && text.size() > prec) text.truncate(prec);
            break;
        }
        case 'p': {
            text = QString::number(arg.toULongLong(), 16).toUpper().rightJustified(16, '0');
            break;
        }
        default:
            FormatError(fmt);
        }
        if (width > text.size())
            text = left ? text.leftJustified(width, ' ') : text.rightJustified(width, ' ');
        out += text;
    }
    return out;
}
