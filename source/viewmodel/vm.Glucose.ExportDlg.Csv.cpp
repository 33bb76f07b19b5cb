#include "viewmodel/vm.Glucose.ExportDlg.Csv.h"

#include "platform/ByteWriter.h"
#include "platform/CodePage.h"

#include <QHash>

namespace {

// The document as bytes, text by text: where the page keeps ASCII, ASCII texts go in as they are;
// every other text is converted once (texts repeat: events, values, times of day). The pages are
// stateless, so text by text gives the bytes of the whole text converted at once.
class TCsvBytes
{
public:
    TCsvBytes(const QByteArray& ACodePage, qsizetype ARows)
        : FCodePage(ACodePage), FKeepsAscii(KeepsAscii(ACodePage)), FOut(ARows * 48)
    {
        EncodeToCodePage(QString(), ACodePage);   // a page iconv does not know raises
    }

    void Field(const QString& AText)
    {
        Text(QStringLiteral("\""));
        if (AText.contains(QLatin1Char('"'))) {
            QString text = AText;
            Text(text.replace(QLatin1Char('"'), QLatin1String("\"\"")));
        } else {
            Text(AText);
        }
        Text(QStringLiteral("\""));
    }
    void Text(const QString& AText)
    {
        if (FKeepsAscii && FOut.PutAscii(AText))
            return;
        auto it = FEncoded.constFind(AText);
        if (it == FEncoded.cend())
            it = FEncoded.insert(AText, EncodeToCodePage(AText, FCodePage));
        FOut.Put(it.value());
    }
    QByteArray Bytes() { return FOut.Take(); }

private:
    QByteArray FCodePage;
    bool FKeepsAscii;
    TByteWriter FOut;
    QHash<QString, QByteArray> FEncoded;
};

} // namespace

QByteArray CsvDocument(const TExportRowSource& ARows, qsizetype ARowCount, const QByteArray& ACodePage)
{
    TCsvBytes out(ACodePage, ARowCount);
    const QString comma = QStringLiteral(",");
    const QString eol = QStringLiteral("\r\n");
    ARows([&](const TExportRow& row) {
        out.Field(row.Date);
        out.Text(comma);
        out.Field(row.Time);
        out.Text(comma);
        out.Field(row.Event);
        out.Text(comma);
        out.Field(row.Value);
        out.Text(eol);
    });
    return out.Bytes();
}
