/*
 * Keeps a list of text lines with one untyped pointer per line, stored in two parallel containers,
 * FLines and FObjects. Every member that adds, inserts, deletes, clears or sorts changes both
 * together, so they always stay the same length. Lines of the form name=value act as settings: the
 * typed getters and setters all go through Values and SetValues, which match names without regard
 * to case. The list also converts to and from line-broken text and comma text. ColorToString and
 * StringToColor map colours to the names in kColors, or else to and from numbers.
 */
#include "platform/StringList.h"

#include "platform/Exception.h"
#include "platform/Format.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Both colour lookups scan kColors from the start, so the first entry that matches wins.
struct ColorName { TColor value; const char* name; };

// Sets the top byte and keeps the index in the low bits: Sys(5) gives 0xFF000005.
constexpr TColor Sys(int index) { return static_cast<TColor>(0xFF000000u | static_cast<quint32>(index)); }

const std::array<ColorName, 52> kColors = {{
    {0x00000000, "clBlack"}, {0x00000080, "clMaroon"}, {0x00008000, "clGreen"}, {0x00008080, "clOlive"},
    {0x00800000, "clNavy"}, {0x00800080, "clPurple"}, {0x00808000, "clTeal"}, {0x00808080, "clGray"},
    {0x00C0C0C0, "clSilver"}, {0x000000FF, "clRed"}, {0x0000FF00, "clLime"}, {0x0000FFFF, "clYellow"},
    {0x00FF0000, "clBlue"}, {0x00FF00FF, "clFuchsia"}, {0x00FFFF00, "clAqua"}, {0x00FFFFFF, "clWhite"},
    {0x00C0DCC0, "clMoneyGreen"}, {0x00F0CAA6, "clSkyBlue"}, {0x00F0FBFF, "clCream"}, {0x00A4A0A0, "clMedGray"},
    {Sys(0), "clScrollBar"}, {Sys(1), "clBackground"}, {Sys(2), "clActiveCaption"}, {Sys(3), "clInactiveCaption"},
    {Sys(4), "clMenu"}, {Sys(5), "clWindow"}, {Sys(6), "clWindowFrame"}, {Sys(7), "clMenuText"},
    {Sys(8), "clWindowText"}, {Sys(9), "clCaptionText"}, {Sys(10), "clActiveBorder"}, {Sys(11), "clInactiveBorder"},
    {Sys(12), "clAppWorkSpace"}, {Sys(13), "clHighlight"}, {Sys(14), "clHighlightText"}, {Sys(15), "clBtnFace"},
    {Sys(16), "clBtnShadow"}, {Sys(17), "clGrayText"}, {Sys(18), "clBtnText"}, {Sys(19), "clInactiveCaptionText"},
    {Sys(20), "clBtnHighlight"}, {Sys(21), "cl3DDkShadow"}, {Sys(22), "cl3DLight"}, {Sys(23), "clInfoText"},
    {Sys(24), "clInfoBk"}, {Sys(26), "clHotLight"}, {Sys(27), "clGradientActiveCaption"},
    {Sys(28), "clGradientInactiveCaption"}, {Sys(29), "clMenuHighlight"}, {Sys(30), "clMenuBar"},
    {0x1FFFFFFF, "clNone"}, {0x20000000, "clDefault"},
}};

} // namespace

// A value not in the table becomes "$" and eight uppercase hex digits, so 0x00123ABC gives
// "$00123ABC".
QString ColorToString(TColor color)
{
    for (const auto& c : kColors)
        if (c.value == color)
            return QString::fromLatin1(c.name);
    return "$" + QString::number(static_cast<quint32>(color), 16).toUpper().rightJustified(8, '0');
}

// Names are compared without regard to case and before any trimming; numbers are read from the
// trimmed text, with "$" or "0x" meaning hex and anything else meaning decimal.
TColor StringToColor(const QString& text)
{
    for (const auto& c : kColors)
        if (text.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c.value;
    bool ok = false;
    qint64 v = 0;
    const QString t = text.trimmed();
    if (t.startsWith('$'))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith("0x", Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Allows INT32_MIN through UINT32_MAX, and the cast wraps negatives: "-1" gives 0xFFFFFFFF. A
    // lone "$" leaves ok false, so it throws here too.
    if (!ok || t.isEmpty() || v < INT32_MIN || v > UINT32_MAX)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return static_cast<TColor>(static_cast<quint32>(v));
}

// Each given line starts with a null object, which keeps both containers the same length.
TStringList::TStringList(const QStringList& lines) : FLines(lines), FObjects(lines.size(), nullptr) {}

// Valid indexes run from 0 to Count()-1; an empty list has none.
void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

const QString& TStringList::operator[](int index) const
{
    CheckIndex(index);
    return FLines[index];
}

void TStringList::SetStrings(int index, const QString& AValue)
{
    CheckIndex(index);
    FLines[index] = AValue;
}

void* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FObjects[static_cast<size_t>(index)];
}

void TStringList::SetObjects(int index, void* object)
{
    CheckIndex(index);
    FObjects[static_cast<size_t>(index)] = object;
}

int TStringList::Add(const QString& line) { return AddObject(line, nullptr); }

int TStringList::AddObject(const QString& line, void* object)
{
    FLines.append(line);
    FObjects.push_back(object);
    return Count() - 1;
}

void TStringList::AddStrings(const TStringList& other)
{
    for (int i = 0; i < other.Count(); ++i)
        AddObject(other.FLines[i], other.FObjects[static_cast<size_t>(i)]);
}

void TStringList::Insert(int index, const QString& line)
{
    // Unlike CheckIndex, this accepts index == Count(), which appends.
    if (index < 0 || index > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    FLines.insert(index, line);
    FObjects.insert(FObjects.begin() + index, nullptr);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FLines.removeAt(index);
    FObjects.erase(FObjects.begin() + index);
}

void TStringList::Clear()
{
    FLines.clear();
    FObjects.clear();
}

// Orders lines with QString's case-sensitive operator< and moves each object with its line.
// Because the sort is stable, equal lines keep their earlier order.
void TStringList::Sort()
{
    std::vector<std::pair<QString, void*>> rows;
    rows.reserve(FObjects.size());
    for (int i = 0; i < Count(); ++i)
        rows.emplace_back(FLines[i], FObjects[static_cast<size_t>(i)]);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < Count(); ++i) {
        FLines[i] = rows[static_cast<size_t>(i)].first;
        FObjects[static_cast<size_t>(i)] = rows[static_cast<size_t>(i)].second;
    }
}

// Matching ignores case and returns the first hit, so it need not agree with the case-sensitive
// order Sort produces.
int TStringList::IndexOf(const QString& line) const
{
    for (int i = 0; i < Count(); ++i)
        if (FLines[i].compare(line, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The name is the text before the first '=': "a=b=c" has name "a" and value "b=c". A line with no
// '=' never matches.
int TStringList::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString& line = FLines[i];
        const int sep = line.indexOf('=');
        if (sep >= 0 && QStringView(line).left(sep).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Names(int index) const
{
    const QString& line = (*this)[index];
    const int sep = line.indexOf('=');
    return sep >= 0 ? line.left(sep) : QString();
}

QString TStringList::ValueFromIndex(int index) const
{
    const QString& line = (*this)[index];
    const int sep = line.indexOf('=');
    return sep >= 0 ? line.mid(sep + 1) : QString();
}

QString TStringList::Values(const QString& name) const
{
    const int i = IndexOfName(name);
    return i >= 0 ? ValueFromIndex(i) : QString();
}

// An empty value deletes the line instead of storing "name=". Otherwise only the first matching
// line is rewritten, and the name is stored in the case given here.
void TStringList::SetValues(const QString& name, const QString& AValue)
{
    const int i = IndexOfName(name);
    if (AValue.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i >= 0)
        FLines[i] = name + '=' + AValue;
    else
        Add(name + '=' + AValue);
}

// Every line ends with CRLF, the last one included, so an empty list gives an empty text.
QString TStringList::Text() const
{
    QString out;
    for (const QString& line : FLines) {
        out += line;
        out += QStringLiteral("\r\n");
    }
    return out;
}

// CR, LF and CRLF each end a line, so "a\r\n\nb" gives "a", "", "b". A trailing break adds no
// empty line, which lets Text round-trip through here.
void TStringList::SetText(const QString& text)
{
    Clear();
    int start = 0;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            Add(text.mid(start, i - start));
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        Add(text.mid(start));
}

// A line is quoted when it holds a comma, a quote or any character at or below space. An empty
// line stays unquoted and so leaves nothing between its commas.
QString TStringList::CommaText() const
{
    QStringList parts;
    for (const QString& line : FLines) {
        bool quote = line.isEmpty() == false && std::any_of(line.begin(), line.end(), [](QChar c) {
            return c == ',' || c == '"' || c.unicode() <= ' ';
        });
        if (quote) {
            QString q = line;
            q.replace('"', QStringLiteral("\"\""));
            parts << '"' + q + '"';
        } else {
            parts << line;
        }
    }
    return parts.join(',');
}

void TStringList::SetCommaText(const QString& text)
{
    // The library's reading: blanks and commas outside quotes end an item; inside double quotes a
    // doubled quote is one quote; a comma at the very end adds an empty item.
    Clear();
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < n && text[i].unicode() >= 1 && text[i].unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        // A quoted item ends at its closing quote; when the quote is never closed, the item takes
        // the rest of the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i].unicode() > ' ' && text[i] != u',')
                ++i;
            item = text.mid(start, i - start);
        }
        Add(item);
        skipBlanks();
        // A comma followed at once by another comma yields an empty item on the next pass, so
        // "a,,b" gives "a", "", "b".
        if (i < n && text[i] == u',') {
            if (i + 1 == n)
                Add(QString());
            ++i;
            skipBlanks();
        }
    }
}

// Only the exact, case-sensitive text "True" counts; a missing key reads as false.
bool TStringList::GetB(const QString& name) const { return Values(name) == QLatin1String("True"); }

// Writes the two spellings that GetB tells apart.
void TStringList::SetB(const QString& name, bool AValue) { SetValues(name, AValue ? "True" : "False"); }

TColor TStringList::GetColor(const QString& name) const { return StringToColor(Values(name)); }

void TStringList::SetColor(const QString& name, TColor AValue) { SetValues(name, ColorToString(AValue)); }

// A missing or unreadable value gives the current time, not zero.
TDateTime TStringList::GetD(const QString& name) const
{
    TDateTime out = 0;
    if (!TryTextToDateTime(Values(name), out))
        return ::Now();
    return out;
}

void TStringList::SetD(const QString& name, TDateTime AValue) { SetValues(name, DateTimeToText(AValue)); }

// A value that is missing, or that is not a number after trimming, reads as 0.
int TStringList::GetI(const QString& name) const
{
    bool ok = false;
    const int v = Values(name).trimmed().toInt(&ok);
    return ok ? v : 0;
}

void TStringList::SetI(const QString& name, int AValue) { SetValues(name, QString::number(AValue)); }

int TStringList::AddFmt(const QString& fmt, const QVariantList& args) { return Add(Format(fmt, args)); }

// Each key is tested with Exists.
bool TStringList::KeysExists(const QStringList& keys) const
{
    return std::all_of(keys.begin(), keys.end(), [this](const QString& k) { return Exists(k); });
}

// Collects every missing key instead of stopping at the first, and returns true when none is
// missing.
bool TStringList::KeysExists(const QStringList& keys, QStringList& missing) const
{
    missing.clear();
    for (const QString& k : keys)
        if (!Exists(k))
            missing << k;
    return missing.isEmpty();
}

int TStringList::Integers(const QString& name) const { return Values(name).isEmpty() ? 0 : GetI(name); }

// A binary search that assumes the lines are sorted case-sensitively, as Sort leaves them. On
// siExist, index is a matching line. Otherwise index is where s would keep the order: in
// ["a","c"], "b" gives siInsert at 1 and "d" gives siAdd at 2. An empty list gives siAdd at 0.
TSequentialIdx TStringList::SequentialIdx(const QString& s, int& index) const
{
    if (FLines.isEmpty()) {
        index = 0;
        return TSequentialIdx::siAdd;
    }
    int low = 0, high = Count() - 1;
    index = 0;
    while (low <= high) {
        index = (low + high) / 2;
        const int c = FLines[index].compare(s, Qt::CaseSensitive);
        if (c < 0) low = index + 1;
        else if (c == 0) break;
        else high = index - 1;
    }
    const int c = FLines[index].compare(s, Qt::CaseSensitive);
    if (c == 0) return TSequentialIdx::siExist;
    if (c > 0) return TSequentialIdx::siInsert;
    ++index;
    return TSequentialIdx::siAdd;
}

// Needs an exact, case-sensitive match, unlike IndexOf.
void TStringList::TryDelete(const QString& AValue)
{
    const int i = FLines.indexOf(AValue);
    if (i >= 0)
        Delete(i);
}

// Unlike SetValues, an empty value keeps the key, written as "name=".
void TStringList::PriorityS(const QString& name, const QString& AValue)
{
    if (!AValue.isEmpty()) {
        SetValues(name, AValue);
        return;
    }
    const int i = IndexOfName(name);
    if (i >= 0)
        FLines[i] = name + '=';
    else
        Add(name + '=');
}
