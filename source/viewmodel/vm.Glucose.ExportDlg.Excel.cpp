#include "viewmodel/vm.Glucose.ExportDlg.Excel.h"

#include "platform/ByteWriter.h"

#include <algorithm>
#include <cstring>

namespace {
const char* const kHead[] = {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<?mso-application progid="Excel.Sheet"?>)",
    R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet")",
    R"( xmlns:c="urn:schemas-microsoft-com:office:component:spreadsheet")",
    R"( xmlns:html="http://www.w3.org/TR/REC-html40" xmlns:o="urn:schemas-microsoft-com:office:office")",
    R"( xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet")",
    R"( xmlns:x="urn:schemas-microsoft-com:office:excel">)",
    R"(<DocumentProperties xmlns="urn:schemas-microsoft-com:office:office">)",
    R"(  <Author>Veltrana DMS</Author>)",
    "\t<LastAuthor>Veltrana DMS</LastAuthor>",
};


bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether the character at AText[i] goes out as it is; ALength is the number of code units it takes.
bool Plain(QStringView AText, qsizetype i, int& ALength)
{
    const char16_t c = AText[i].unicode();
    ALength = 1;
    if (c == u'&' || c == u'<' || c == u'>')
        return false;
    if (c >= 0x20 && c < 0xD800)
        return true;
    if (QChar::isHighSurrogate(c) && i + 1 < AText.size() && QChar::isLowSurrogate(AText[i + 1].unicode())) {
        ALength = 2;
        return true;   // a character of U+10000 and above
    }
    return XmlChar(c) && !QChar::isSurrogate(c);
}

// AText for element content appended to AOut, with no text of its own where nothing needs escaping.
void AppendEscaped(QString& AOut, QStringView AText)
{
    qsizetype from = 0;
    int length = 1;
    for (qsizetype i = 0; i < AText.size(); i += length) {
        if (Plain(AText, i, length))
            continue;
        AOut += AText.mid(from, i - from);
        switch (AText[i].unicode()) {
        case u'&': AOut += QLatin1String("&amp;"); break;
        case u'<': AOut += QLatin1String("&lt;"); break;
        case u'>': AOut += QLatin1String("&gt;"); break;
        default:
            // A lone surrogate reads as the replacement character; other characters XML cannot
            // hold are left out.
            if (QChar::isSurrogate(AText[i].unicode()))
                AOut += QChar(QChar::ReplacementCharacter);
            break;
        }
        from = i + length;
    }
    AOut += AText.mid(from);
}

// A text that goes into element content as it is: ASCII, no "&", "<" or ">", no control
// character XML cannot hold.
bool PlainAscii(QStringView AText)
{
    return std::all_of(AText.begin(), AText.end(), [](QChar ch) {
        const char16_t c = ch.unicode();
        return c < 0x80 && (c >= 0x20 ? c != u'&' && c != u'<' && c != u'>' : c == 0x9 || c == 0xA || c == 0xD);
    });
}

void AppendCell(TByteWriter& AOut, const QString& AText)
{
    AOut.Put("\t<Cell><Data ss:Type=\"String\">");
    if (!PlainAscii(AText) || !AOut.PutAscii(AText))
        AOut.Put(XmlEscaped(AText).toUtf8());
    AOut.Put("</Data></Cell>\r\n");
}
} // namespace

QString XmlEscaped(const QString& AText)
{
    int length = 1;
    qsizetype i = 0;
    while (i < AText.size() && Plain(AText, i, length))
        i += length;
    if (i == AText.size())
        return AText;
    QString out;
    out.reserve(AText.size() + 8);
    AppendEscaped(out, AText);
    return out;
}

QString XmlDateTime(const QDateTime& AValue)
{
    QString text = AValue.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int offset = AValue.offsetFromUtc();
    if (offset == 0)
        return text + QLatin1Char('Z');
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return text + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QByteArray ExcelDocument(const TExportRowSource& ARows, qsizetype ARowCount, const QDateTime& ACreated, const QDateTime& ASaved)
{
    // Written as UTF-8 bytes from the start; most texts are ASCII and go in as they are.
    TByteWriter out(1024 + ARowCount * 260);
    for (const char* line : kHead) {
        out.Put(line, static_cast<qsizetype>(std::strlen(line)));
        out.Put("\r\n");
    }
    out.Put("\t<Created>" + XmlDateTime(ACreated).toUtf8() + "</Created>\r\n");
    out.Put("\t<LastSaved>" + XmlDateTime(ASaved).toUtf8() + "</LastSaved>\r\n");
    out.Put("</DocumentProperties>\r\n");
    out.Put("<Worksheet ss:Name=\"Sheet1\">\r\n");
    out.Put("<Table>\r\n");
    ARows([&](const TExportRow& row) {
        out.Put("<Row>\r\n");
        AppendCell(out, row.Date);
        AppendCell(out, row.Time);
        AppendCell(out, row.Event);
        AppendCell(out, row.Value);
        out.Put("</Row>\r\n");
    });
    out.Put("</Table>\r\n");
    out.Put("</Worksheet>\r\n");
    out.Put("</Workbook>");
    return out.Take();
}
