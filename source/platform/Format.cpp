/*
 * Implements Format in one walk over the format. Plain characters are copied as they are. Each '%'
 * directive is parsed by TDirectiveReader, which also moves an argument index it shares with
 * Format on a '*' or an 'index:'. ArgumentText then turns the next argument into text, which is
 * padded to the width. The type of each argument is checked against the directive letter; a
 * mismatch, a missing argument or a directive that is cut short throws EConvertError.
 */
#include "platform/Format.h"

#include "platform/Exception.h"

#include <QLocale>

namespace {

[[noreturn]] void FormatError(const QString& fmt)
{
    throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

// Only integral meta types count, so a double or a string of digits is refused for d, u and x.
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

// Groups the integer part in threes from the right: "-1234567.50" gives "-1,234,567.50".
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

// One "%[index:][-][width][.prec]type" directive, read from the character after its '%'.
struct TDirective
{
    bool Left = false;
    int Width = -1;
    int Prec = -1;
    QChar Type;
};

// Reads the directive at fmt[i]; i ends on its type letter. "*" takes the number from the next
// argument; an index moves the argument position.
class TDirectiveReader
{
public:
    TDirectiveReader(const QString& AFmt, const QVariantList& AArgs, int& AArgIndex) : FFmt(AFmt), FArgs(AArgs), FArgIndex(AArgIndex) {}

    TDirective Read(int& i) const
    {
        const int n = FFmt.size();
        TDirective d;
        int number = 0;
        // A number read here that turns out to be the width, not an index, is read again below,
        // with the argument a "*" took put back.
        const int save = i;
        const int saveArg = FArgIndex;
        // "1:" sets the argument position. Without a colon, the position and any argument taken by
        // a '*' are restored, so the width is read afresh. "%12d" gives width 12; "%1:5d" takes
        // argument 1 with width 5.
        if (ReadNumber(i, number) && i < n && FFmt[i] == ':') { FArgIndex = number; ++i; }
        else { i = save; FArgIndex = saveArg; }
        if (i < n && FFmt[i] == '-') { d.Left = true; ++i; }
        if (ReadNumber(i, number)) d.Width = number;
        // A '.' with no digits after it gives precision 0.
        if (i < n && FFmt[i] == '.') { ++i; ReadNumber(i, number); d.Prec = number; }
        // A format that ends inside a directive has no type letter and is refused.
        if (i >= n) FormatError(FFmt);
        d.Type = FFmt[i].toLower();
        return d;
    }

private:
    // A '*' takes its value from the next argument, which must be an integer, and moves the index
    // past it. Otherwise decimal digits are read; with none, the result is false and 0.
    bool ReadNumber(int& i, int& AValue) const
    {
        const int n = FFmt.size();
        if (i < n && FFmt[i] == '*') {
            if (FArgIndex >= FArgs.size() || !IsInteger(FArgs[FArgIndex])) FormatError(FFmt);
            AValue = FArgs[FArgIndex++].toInt();
            ++i;
            return true;
        }
        bool any = false;
        AValue = 0;
        while (i < n && FFmt[i].isDigit()) { AValue = AValue * 10 + FFmt[i].digitValue(); ++i; any = true; }
        return any;
    }

    const QString& FFmt;
    const QVariantList& FArgs;
    // Shared with Format, so the argument a '*' took or an index chose is where Format goes on
    // from.
    int& FArgIndex;
};

QString ZeroPadded(QString digits, int prec)
{
    // Pads on the left with zeros to prec digits: "A" with prec 2 gives "0A". A negative or
    // smaller prec changes nothing.
    if (prec > digits.size()) digits = QString(prec - digits.size(), '0') + digits;
    return digits;
}

bool IsWide(const QVariant& arg)
{
    const int id = arg.metaType().id();
    return id == QMetaType::LongLong || id == QMetaType::ULongLong;
}

QString IntegerText(const QVariant& arg, QChar type, int prec)
{
    if (type == 'd') {
        const qlonglong v = arg.toLongLong();
        // The magnitude is taken unsigned and the sign put back before the padded digits, so
        // "%.3d" of -5 gives "-005".
        const QString digits = QString::number(v < 0 ? -static_cast<qulonglong>(v) : static_cast<qulonglong>(v));
        return (v < 0 ? "-" : "") + ZeroPadded(digits, prec);
    }
    const int base = type == 'x' ? 16 : 10;
    // For u and x, an integer narrower than long long is cut to its low 32 bits, unsigned: -1
    // gives 4294967295 or FFFFFFFF.
    const QString digits = IsWide(arg) ? QString::number(arg.toULongLong(), base)
                                       : QString::number(static_cast<quint32>(arg.toLongLong()), base);
    return ZeroPadded(digits.toUpper(), prec);
}

QString FloatText(const QVariant& arg, QChar type, int prec)
{
    switch (type.unicode()) {
    // For e, precision means significant digits, so one digit goes before the point: "%.3e" of
    // 1234.5 gives 1.23E+03. The default is 15 significant digits.
    case 'e': return QString::number(arg.toDouble(), 'E', prec < 0 ? 14 : qMax(0, prec - 1));
    case 'g': return QString::number(arg.toDouble(), 'g', prec < 0 ? 15 : prec);
    default: {
        // f, n and m default to two decimals; n and m also get thousands separators.
        const QString text = QString::number(arg.toDouble(), 'f', prec < 0 ? 2 : prec);
        return type == 'f' ? text : WithThousands(text);
    }
    }
}

// The argument's text for one directive, before its width is applied.
QString ArgumentText(const QString& fmt, const QVariant& arg, const TDirective& d)
{
    switch (d.Type.unicode()) {
    case 'd': case 'u': case 'x':
        if (!IsInteger(arg)) FormatError(fmt);
        return IntegerText(arg, d.Type, d.Prec);
    case 'f': case 'n': case 'm': case 'e': case 'g':
        if (!IsFloat(arg)) FormatError(fmt);
        return FloatText(arg, d.Type, d.Prec);
    case 's': {
        if (!IsText(arg)) FormatError(fmt);
        QString text = arg.toString();
        // Precision on s cuts the text to that many characters.
        if (d.Prec >= 0 && text.size() > d.Prec) text.truncate(d.Prec);
        return text;
    }
    case 'p':
        // p writes the value as 16 upper-case hex digits.
        return QString::number(arg.toULongLong(), 16).toUpper().rightJustified(16, '0');
    default:
        FormatError(fmt);
    }
}

} // namespace

QString Format(const QString& fmt, const QVariantList& args)
{
    QString out;
    out.reserve(fmt.size() + 16);
    int argIndex = 0;
    const TDirectiveReader reader(fmt, args, argIndex);
    const int n = fmt.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = fmt[i];
        if (c != '%') { out += c; continue; }
        // A lone '%' at the end is an error; "%%" writes one '%'.
        if (++i >= n) FormatError(fmt);
        if (fmt[i] == '%') { out += '%'; continue; }
        const TDirective d = reader.Read(i);
        // An index or a '*' may have moved the argument position past the end.
        if (argIndex >= args.size()) FormatError(fmt);
        QString text = ArgumentText(fmt, args[argIndex++], d);
        // The width is a minimum, so longer text is not cut; '-' pads on the right.
        if (d.Width > text.size())
            text = d.Left ? text.leftJustified(d.Width, ' ') : text.rightJustified(d.Width, ' ');
        out += text;
    }
    return out;
}
