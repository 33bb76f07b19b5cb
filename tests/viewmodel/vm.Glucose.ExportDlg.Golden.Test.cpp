// Both export formats written through the export view model, byte for byte against documents built
// here from the formats' line tables, in English, Korean and Finnish.
#include "viewmodel/ExportFixture.h"
#include "viewmodel/vm.Glucose.ExportDlg.Excel.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One reading for each event text: pre-meal, post-meal, none and control solution.
std::vector<TReading> FourReadings()
{
    return {
        {March(1, 9, 5), 100, 0x10},    // pre-meal
        {March(2, 14, 30), 250, 0x20},  // post-meal
        {March(3, 20, 0), 60, 0},       // no event: an empty text
        {March(4, 7, 45), 90, 0x02},    // control solution
    };
}

// Language picks the interface language and Unit the display unit. Unit 1 is the mmol/L case,
// shown with one decimal.
struct TGolden
{
    const char* Name;
    int Language;
    int Unit;
    // The four texts of each reading, as UTF-8, and the CSV bytes of the same rows.
    std::vector<std::vector<const char*>> Texts;
    QByteArray Csv;
};

std::vector<TGolden> Goldens()
{
    return {
        {"English", 1, 0,
         {{"03/01/2024", "9:05 AM", "Pre-meal", "100"},
          {"03/02/2024", "2:30 PM", "Post-meal", "250"},
          {"03/03/2024", "8:00 PM", "", "60"},
          {"03/04/2024", "7:45 AM", "CS", "90"}},
         QByteArray("\"03/01/2024\",\"9:05 AM\",\"Pre-meal\",\"100\"\r\n"
                    "\"03/02/2024\",\"2:30 PM\",\"Post-meal\",\"250\"\r\n"
                    "\"03/03/2024\",\"8:00 PM\",\"\",\"60\"\r\n"
                    "\"03/04/2024\",\"7:45 AM\",\"CS\",\"90\"\r\n")},
        // Korean text in code page 949: "오전" BF C0 C0 FC, "오후" BF C0 C8 C4, "식전" BD C4 C0 FC,
        // "식후" BD C4 C8 C4.
        {"Korean", 0, 0,
         {{"2024-03-01", "오전 9:05", "식전", "100"},
          {"2024-03-02", "오후 2:30", "식후", "250"},
          {"2024-03-03", "오후 8:00", "", "60"},
          {"2024-03-04", "오전 7:45", "CS", "90"}},
         QByteArray("\"2024-03-01\",\"\xBF\xC0\xC0\xFC 9:05\",\"\xBD\xC4\xC0\xFC\",\"100\"\r\n"
                    "\"2024-03-02\",\"\xBF\xC0\xC8\xC4 2:30\",\"\xBD\xC4\xC8\xC4\",\"250\"\r\n"
                    "\"2024-03-03\",\"\xBF\xC0\xC8\xC4 8:00\",\"\",\"60\"\r\n"
                    "\"2024-03-04\",\"\xBF\xC0\xC0\xFC 7:45\",\"CS\",\"90\"\r\n")},
        // Finnish in code page 1252 ("ä" E4), mmol/L with a decimal comma.
        {"Finnish", 3, 1,
         {{"01.03.2024", "9.05", "Ennen ateriaa", "5,6"},
          {"02.03.2024", "14.30", "Aterian jälkeen", "13,9"},
          {"03.03.2024", "20.00", "", "3,3"},
          {"04.03.2024", "7.45", "CS", "5,0"}},
         QByteArray("\"01.03.2024\",\"9.05\",\"Ennen ateriaa\",\"5,6\"\r\n"
                    "\"02.03.2024\",\"14.30\",\"Aterian j\xE4lkeen\",\"13,9\"\r\n"
                    "\"03.03.2024\",\"20.00\",\"\",\"3,3\"\r\n"
                    "\"04.03.2024\",\"7.45\",\"CS\",\"5,0\"\r\n")},
    };
}

// The spreadsheet from its line table; the two time lines are given.
QByteArray ExcelGolden(const std::vector<std::vector<const char*>>& ARows, const QByteArray& ACreated, const QByteArray& ASaved)
{
    // The header lines are fixed except for the two time stamp lines at indexes 10 and 11, which
    // the caller passes in.
    QList<QByteArray> lines = {
        R"(<?xml version="1.0" encoding="UTF-8"?>)",
        R"(<?mso-application progid="Excel.Sheet"?>)",
        R"(<Workbook xmlns="urn:schemas-microsoft-com:office:spreadsheet")",
        R"( xmlns:c="urn:schemas-microsoft-com:office:component:spreadsheet")",
        R"( xmlns:html="http://www.w3.org/TR/REC-html40" xmlns:o="urn:schemas-microsoft-com:office:office")",
        R"( xmlns:ss="urn:schemas-microsoft-com:office:spreadsheet")",
        R"( xmlns:x="urn:schemas-microsoft-com:office:excel">)",
        R"(<DocumentProperties xmlns="urn:schemas-microsoft-com:office:office">)",
        "  <Author>Veltrana DMS</Author>",
        "\t<LastAuthor>Veltrana DMS</LastAuthor>",
        ACreated,
        ASaved,
        "</DocumentProperties>",
        R"(<Worksheet ss:Name="Sheet1">)",
        "<Table>",
    };
    for (const auto& row : ARows) {
        lines << "<Row>";
        for (const char* text : row)
            lines << QByteArray("\t<Cell><Data ss:Type=\"String\">") + text + "</Data></Cell>";
        lines << "</Row>";
    }
    lines << "</Table>" << "</Worksheet>" << "</Workbook>";
    // Joined with CR LF and no break after the last line, as the writer produces.
    return lines.join("\r\n");
}

QByteArray Line(const QByteArray& ADocument, int AIndex) { return ADocument.split('\n').value(AIndex).chopped(1); }

class ExportGolden : public ::testing::TestWithParam<TGolden>
{
};

} // namespace

TEST_P(ExportGolden, CsvAndSpreadsheetMatchTheFormats)
{
    const TGolden& g = GetParam();
    TExportFixture fixture(g.Language);
    fixture.SetSettings(g.Unit, 70, 180);
    fixture.ShowDownload(FourReadings());
    const QString csv = QDir::currentPath() + "/out/readings.csv";
    const QString xls = QDir::currentPath() + "/out/readings.xls";

    // Both files are written by one fixture, and each dialog is confirmed by returning true from
    // the callback.
    for (const auto& [fmt, name] : {std::pair{TOutputFmt::ofCsv, csv}, std::pair{TOutputFmt::ofExcel, xls}}) {
        SCOPED_TRACE(name.toStdString());
        const bool ok = fixture.Open(fmt, 0, [fmt, name](TvmGlucoseExportDlg& vm) {
            vm.SetExportFileName(name);
            vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, fmt);
            return true;
        });
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(fixture.Read(csv), g.Csv);

    const QByteArray written = fixture.Read(xls);
    // The time stamps change on every run, so they are taken from the written file, checked
    // against the pattern, then placed into the expected document.
    const QByteArray created = Line(written, 10), saved = Line(written, 11);
    // Milliseconds, then either Z or a signed hours:minutes offset.
    const QRegularExpression stamp(R"(^\t<(Created|LastSaved)>\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(Z|[+-]\d\d:\d\d)</\1>$)");
    EXPECT_TRUE(stamp.match(QString::fromLatin1(created)).hasMatch()) << created.constData();
    EXPECT_TRUE(stamp.match(QString::fromLatin1(saved)).hasMatch()) << saved.constData();
    EXPECT_EQ(written, ExcelGolden(g.Texts, created, saved));
    // The spreadsheet starts straight with its XML declaration, with no UTF-8 byte order mark.
    EXPECT_FALSE(written.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(written.endsWith("</Workbook>"));
    // Completed lists each finished file in the order written.
    EXPECT_EQ(fixture.Completed, QStringList({csv, xls}));
}

// Each instance is named after its language, so a failure shows which one.
INSTANTIATE_TEST_SUITE_P(Languages, ExportGolden, ::testing::ValuesIn(Goldens()),
                         [](const ::testing::TestParamInfo<TGolden>& AInfo) { return std::string(AInfo.param.Name); });

TEST(ExportWriters, EmptySelectionStillWritesWholeDocuments)
{
    const QDateTime t(QDate(2024, 3, 1), QTime(12, 0, 0, 5), Qt::OffsetFromUTC, 0);
    // A row sink that writes nothing still yields the full header and closing tags. An offset of 0
    // prints as Z.
    EXPECT_EQ(ExcelDocument([](const TExportRowSink&) {}, 0, t, t), ExcelGolden({}, "\t<Created>2024-03-01T12:00:00.005Z</Created>",
                                                    "\t<LastSaved>2024-03-01T12:00:00.005Z</LastSaved>"));
}

TEST(ExportWriters, TimeStampsCarryTheLocalOffset)
{
    const QDate d(2024, 3, 1);
    const QTime t(9, 5, 7, 120);
    // Zero offset prints Z. Other offsets print a sign with hours and minutes, so the half hour
    // shows as -05:30.
    EXPECT_EQ(XmlDateTime(QDateTime(d, t, Qt::OffsetFromUTC, 0)), "2024-03-01T09:05:07.120Z");
    EXPECT_EQ(XmlDateTime(QDateTime(d, t, Qt::OffsetFromUTC, 2 * 3600)), "2024-03-01T09:05:07.120+02:00");
    EXPECT_EQ(XmlDateTime(QDateTime(d, t, Qt::OffsetFromUTC, -(5 * 3600 + 30 * 60))), "2024-03-01T09:05:07.120-05:30");
}
