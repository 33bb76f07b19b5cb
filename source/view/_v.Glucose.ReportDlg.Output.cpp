#include "view/_v.Glucose.ReportDlg.Output.h"

#include "platform/Exception.h"
#include "platform/SaveFile.h"
#include "view/_v.Glucose.ReportDlg.Page.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>

namespace {

QString Escaped(const QString& AText) { return AText.toHtmlEscaped(); }

// The PDF writer has no author entry of its own; the document's metadata carries it.
QByteArray Metadata(const TReportPdfInfo& AInfo)
{
    const QString created = AInfo.Created.toString(Qt::ISODate);
    const QString xmp = QStringLiteral(
        "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:xmp='http://ns.adobe.com/xap/1.0/'>"
        "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
        "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
        "<xmp:CreateDate>%3</xmp:CreateDate>"
        "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
        .arg(Escaped(AInfo.Title), Escaped(AInfo.Author), created);
    return xmp.toUtf8();
}

[[noreturn]] void Fail(const QString& AFileName, const QString& AReason)
{
    throw Exception(QStringLiteral("The report could not be written to %1: %2"), {AFileName, AReason});
}

// The new file replaces the earlier one only when every byte of it reached the disk. The writers
// go to memory first: they do not look at what the file took of each write.
void WriteWhole(const QString& AFileName, const QByteArray& ABytes)
{
    QString reason;
    if (!WriteWholeFile(AFileName, ABytes, reason))
        Fail(AFileName, reason);
}

} // namespace

void ReportWritePdf(const TReportPage& APage, const QString& AFileName, const TReportPdfInfo& AInfo)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(AInfo.Title);
        pdf.setCreator(AInfo.Author);
        pdf.setDocumentXmpMetadata(Metadata(AInfo));
        pdf.setResolution(600);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&pdf))
            Fail(AFileName, QStringLiteral("no PDF could be started"));
        const double scale = pdf.resolution() / 96.0;
        painter.scale(scale, scale);
        APage.Paint(painter);
        painter.end();
    }
    WriteWhole(AFileName, buffer.data());
}

void ReportWriteJpeg(const TReportPage& APage, const QString& AFileName, int AQuality, double ADpi)
{
    const QImage image = APage.Render(ADpi);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(AQuality);
    if (!writer.write(image))
        Fail(AFileName, writer.errorString());
    WriteWhole(AFileName, buffer.data());
}

void ReportPrint(const TReportPage& APage, QPrinter& APrinter, int ACopies, bool AKeepLayout)
{
    const QString failed = QStringLiteral("The report could not be printed on %1");
    // The copies are pages of their own: every printer, a file printer too, gives them all.
    APrinter.setCopyCount(1);
    if (!AKeepLayout) {
        APrinter.setFullPage(true);
        APrinter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    }
    QPainter painter;
    if (!painter.begin(&APrinter))
        throw Exception(failed, {APrinter.printerName()});
    // The page fills the paper's printable area, in its proportions (other paper, landscape).
    const QSizeF area = APrinter.pageLayout().paintRectPixels(APrinter.resolution()).size();
    const double scale = AKeepLayout ? std::min(area.width() / ReportPageWidth, area.height() / ReportPageHeight) : APrinter.resolution() / 96.0;
    for (int copy = 0; copy < ACopies; ++copy) {
        if (copy > 0 && !APrinter.newPage())
            throw Exception(failed, {APrinter.printerName()});
        painter.save();
        painter.scale(scale, scale);
        APage.Paint(painter);
        painter.restore();
    }
    if (!painter.end())
        throw Exception(failed, {APrinter.printerName()});
}
