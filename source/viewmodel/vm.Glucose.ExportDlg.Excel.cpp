#include "viewmodel/vm.Glucose.ExportDlg.Excel.h"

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

const QLatin1String kEol("\r\n");

bool XmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

void AppendCell(QString& AOut, const QString& AText)
{
    AOut += QLatin1String("\t<Cell><Data ss:Type=\"String\">");
    AOut += XmlEscaped(AText);
    AOut += QLatin1String("</Data></Cell>");
    AOut += kEol;
}
} // namespace

QString XmlEscaped(const QString& AText)
{
    QString out;
    out.reserve(AText.size());
    for (char32_t c : AText.toUcs4()) {
        switch (c) {
        case U'&': out += QLatin1String("&amp;"); break;
        case U'<': out += QLatin1String("&lt;"); break;
        case U'>': out += QLatin1String("&gt;"); break;
        default:
            if (XmlChar(c))
                out += QString::fromUcs4(&c, 1);
            break;
        }
    }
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

QByteArray ExcelDocument(const TExportRows& ARows, const QDateTime& ACreated, const QDateTime& ASaved)
{
    QString text;
    text.reserve(1024 + static_cast<qsizetype>(ARows.size()) * 260);
    for (const char* line : kHead) {
        text += QLatin1String(line);
        text += kEol;
    }
    text += QLatin1String("\t<Created>") + XmlDateTime(ACreated) + QLatin1String("</Created>") + kEol;
    text += QLatin1String("\t<LastSaved>") + XmlDateTime(ASaved) + QLatin1String("</LastSaved>") + kEol;
    text += QLatin1String("</DocumentProperties>") + kEol;
    text += QLatin1String("<Worksheet ss:Name=\"Sheet1\">") + kEol;
    text += QLatin1String("<Table>") + kEol;
    for (const TExportRow& row : ARows) {
        text += QLatin1String("<Row>") + kEol;
        AppendCell(text, row.Date);
        AppendCell(text, row.Time);
        AppendCell(text, row.Event);
        AppendCell(text, row.Value);
        text += QLatin1String("</Row>") + kEol;
    }
    text += QLatin1String("</Table>") + kEol;
    text += QLatin1String("</Worksheet>") + kEol;
    text += QLatin1String("</Workbook>");
    return text.toUtf8();
}
