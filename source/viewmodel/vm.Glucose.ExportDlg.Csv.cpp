#include "viewmodel/vm.Glucose.ExportDlg.Csv.h"

#include "platform/CodePage.h"

namespace {
void AppendField(QString& AOut, const QString& AText)
{
    AOut += QLatin1Char('"');
    QString text = AText;
    AOut += text.replace(QLatin1Char('"'), QLatin1String("\"\""));
    AOut += QLatin1Char('"');
}
} // namespace

QByteArray CsvDocument(const TExportRows& ARows, const QByteArray& ACodePage)
{
    QString text;
    text.reserve(static_cast<qsizetype>(ARows.size()) * 48);
    for (const TExportRow& row : ARows) {
        AppendField(text, row.Date);
        text += QLatin1Char(',');
        AppendField(text, row.Time);
        text += QLatin1Char(',');
        AppendField(text, row.Event);
        text += QLatin1Char(',');
        AppendField(text, row.Value);
        text += QLatin1String("\r\n");
    }
    return EncodeToCodePage(text, ACodePage);
}
