// The report of a long period: a page of 50,000 readings fills its PDF like a page of a week does,
// since what it draws of them is what shows of them.
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "platform/mUtils.Desktop.h"
#include "view/GlucoseFormFixture.h"
#include "view/GlucoseViewFixture.h"
#include "view/Poppler.h"
#include "view/_v.Glucose.Chart.Plot.h"
#include "view/_v.Glucose.Chart.h"
#include "view/_v.Glucose.ReportDlg.Chart.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "viewmodel/vm.Glucose.Chart.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

class ReportOutput : public ::testing::Test
{
protected:
    ReportOutput()
    {
        QDir().mkpath(QStringLiteral("docs"));
        SetPublicDocumentsFolder(QDir::current().absoluteFilePath(QStringLiteral("docs")));
    }
    ~ReportOutput() override { SetPublicDocumentsFolder(QString()); }

    // The PDF of the page on screen with APeriod days a page, as the person's "Report" and then
    // "Export" write it (the dialog opened by the program, with its band pictures).
    qint64 PdfSize(qint64 AUser, int APeriod)
    {
        Fixture.SetSettings(0, 70, 180, APeriod);
        Fixture.ShowUser(AUser);
        QApplication::processEvents();
        qint64 size = -1;
        auto& vm = *VMList->Get<TvmGlucoseReportDlg>();
        vm.SetOnOpen([&] {
            TvGlucosePrintDlg dialog;
            QString file;
            EXPECT_TRUE(dialog.ExportPDF(file, false));
            size = QFileInfo(file).size();
            EXPECT_EQ(PopplerComplaints(file).toStdString(), "") << APeriod << " days a page";
            QFile::remove(file);
            return false;
        });
        MsgRouter->Notify(enGlucoseReportDlgBegin);
        MsgRouter->Notify(enGlucoseReportDlgOpen);
        vm.SetOnOpen({});
        return size;
    }

    TGlucoseViewFixture Fixture;
    // The forms that draw the chart and the pies for the page, as the program has them.
    TvGlucoseChart Chart;
    TvGlucoseReportDlgChart Pies;
};

}   // namespace

// Twelve readings a day for eleven years on one page: its PDF is no more than three times the size
// of a week's (the same page but for the chart), where it was many times that, and poppler reads
// both without a word.
TEST_F(ReportOutput, AWholePeriodOfFiftyThousandReadingsFillsAPdfLikeAWeek)
{
    std::vector<TViewReading> readings = Months(139, 12);
    readings.resize(50000);
    const qint64 user = Fixture.StoreUser(readings);
    const auto [first, last] = std::minmax_element(
        readings.begin(), readings.end(), [](const TViewReading& a, const TViewReading& b) { return a.Date < b.Date; });
    const qint64 week = PdfSize(user, 7);
    const qint64 whole = PdfSize(user, static_cast<int>(last->Date - first->Date) + 2);
    ASSERT_GT(week, 0);
    EXPECT_LE(whole, 3 * week) << "a week's PDF " << week << " bytes, the whole period's " << whole;
}

// Printed at 300 dots per inch, the line between two readings a week apart shows half-way between
// them, grey over the wall and the band, under the points.
TEST(ReportChart, TheLineJoinsTheReadingsUnderThePoints)
{
    const TChartPage page =
        ChartPageOf({{0, March(1), 100, TvmGlucoseChart::ColorInRange}, {1, March(8), 300, TvmGlucoseChart::ColorHyper}});
    const TChartDrawing drawing = TGlucoseChartPlot::Drawing(page, QSize(521, 164));
    ASSERT_TRUE(drawing);
    constexpr double kScale = 300.0 / 96;
    QImage image(QSize(521 * kScale, 164 * kScale), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawing.Paint(painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
    }
    SaveShot(image, QStringLiteral("report-chart-line"));
    // Darker than the band and the wall, lighter than a point.
    const auto line = [&](int AX) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(AX, y);
            n += c.red() < 185 && c.red() > 120 && c.green() < 200;
        }
        return n;
    };
    EXPECT_GT(line(image.width() / 2), 0) << "no line half-way";
}
