// The export view model through the router: preselection, the custom-period count, the periods
// written, escaping, a failed write, and the mail path.
#include "viewmodel/ExportFixture.h"
#include "framework/mMsgRouter.Keys.h"
#include "viewmodel/vm.Glucose.ExportDlg.Csv.h"
#include "viewmodel/vm.Glucose.ExportDlg.Excel.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/mUtils.Desktop.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// A list of rows handed over one at a time, as an export makes them.
TExportRowSource Each(const std::vector<TExportRow>& ARows)
{
    return [ARows](const TExportRowSink& ASink) {
        for (const TExportRow& row : ARows)
            ASink(row);
    };
}
qsizetype Size(const std::vector<TExportRow>& ARows) { return static_cast<qsizetype>(ARows.size()); }

// 1 to 10 March at noon, a control-solution reading on the 5th, and a first reading at midnight
// and a last one at 23:59:59.999 of the 10th.
std::vector<TReading> Month()
{
    std::vector<TReading> r;
    r.push_back({EncodeDateTime(2024, 3, 1, 0, 0, 0, 0), 90, 0});
    // The eight noon readings from the 2nd to the 9th make the list ten long. Each value is 100
    // plus the day, so the control-solution reading flagged on day 5 reads 105, which is the value
    // the graph test finds on its CS line.
    for (int d = 2; d <= 9; ++d)
        r.push_back({March(d), 100 + d, d == 5 ? 0x02 : 0x10});
    r.push_back({EncodeDateTime(2024, 3, 10, 23, 59, 59, 999), 150, 0});
    return r;
}

// Splits on '\n' and drops the empty piece that a final line ending leaves. Each line keeps its
// '\r'. For example, "a\r\nb\r\n" gives "a\r", "b\r" and "", which becomes two lines.
QList<QByteArray> CsvLines(const QByteArray& AData)
{
    QList<QByteArray> lines = AData.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
} // namespace

TEST(GlucoseExport, PayloadPreselectsFormatAndPeriod)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    // All cases share one fixture and run in order, so each expectation depends on the case before
    // it. 7 after 0 keeps Complete, and -1 after 1 keeps Graph.
    struct TCase { int PeriodType; TExportPeriod Expected; };
    // 1 Graph, 0 Complete; any other value keeps the previous choice.
    for (const TCase c : {TCase{1, TExportPeriod::epGraph}, TCase{0, TExportPeriod::epComplete}, TCase{7, TExportPeriod::epComplete},
                          TCase{1, TExportPeriod::epGraph}, TCase{-1, TExportPeriod::epGraph}}) {
        SCOPED_TRACE(c.PeriodType);
        TExportPeriod seen{};
        TOutputFmt fmt{};
        // The callback runs while the dialog is open, and what it returns is the dialog's answer.
        fixture.Open(TOutputFmt::ofCsv, c.PeriodType, [&](TvmGlucoseExportDlg& vm) {
            seen = vm.ExportKind();
            fmt = vm.OutputFmt();
            // Cancelling means no export happens between cases.
            return false;
        });
        EXPECT_EQ(seen, c.Expected) << c.PeriodType;
        // The format always follows the payload, whatever the period type.
        EXPECT_EQ(fmt, TOutputFmt::ofCsv);
    }
}

TEST(GlucoseExport, OpeningResetsTheCustomPeriodAndTheName)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    // The first open changes both the custom period and the name, then cancels. The second open
    // must show neither change.
    fixture.Open(TOutputFmt::ofExcel, 0, [](TvmGlucoseExportDlg& vm) {
        vm.SetCustomPeriod(TPeriod(March(3), March(3)));
        vm.SetExportFileName("elsewhere.xls");
        return false;
    });
    fixture.Open(TOutputFmt::ofExcel, 0, [](TvmGlucoseExportDlg& vm) {
        // By default, the custom period spans the whole list: days 1 to 10 with the hour at 0, and
        // all ten readings inside it.
        EXPECT_EQ(vm.CustomCnt(), 10);
        EXPECT_TRUE(vm.CustomPeriod().Equal(TPeriod(March(1, 0), March(10, 0))));
        EXPECT_TRUE(vm.FileName().isEmpty());
        return false;
    });
    // Cancelled: the end is announced, nothing is offered.
    EXPECT_EQ(fixture.Keys, QStringList({enGlucoseReportDlgEnd.Name(), enGlucoseReportDlgEnd.Name()}));
}

TEST(GlucoseExport, CustomPeriodOfOneDayTakesTheWholeDay)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    std::vector<std::pair<bool, int>> progress;
    fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
        // The hook gets pairs of a flag and a number. In the recorded calls, true goes with 10,
        // the size of the list.
        vm.SetOnCustomCnt([&](bool ATotal, int AValue) { progress.emplace_back(ATotal, AValue); });
        vm.SetCustomPeriod(TPeriod(March(10, 0), March(10, 0)));
        // An end day at hour 0 stands for that whole day, so the last reading at 23:59:59.999
        // still counts.
        EXPECT_EQ(vm.CustomCnt(), 1);   // 23:59:59.999 is inside
        // Only the first recount is checked: one total call with 10 and one value call with 10.
        EXPECT_EQ(progress, (std::vector<std::pair<bool, int>>{{true, 10}, {false, 10}}));
        vm.SetCustomPeriod(TPeriod(March(1, 0), March(1, 0)));
        EXPECT_EQ(vm.CustomCnt(), 1);   // 00:00:00.000 is inside
        vm.SetCustomPeriod(TPeriod(March(4, 0), March(6, 0)));
        // Days 4 to 6 are inclusive, giving three noon readings, one of them the control solution
        // on the 5th.
        EXPECT_EQ(vm.CustomCnt(), 3);   // control solution counted
        // Clearing the hook keeps later recounts from calling into the captured vector.
        vm.SetOnCustomCnt(nullptr);
        return false;
    });
}

TEST(GlucoseExport, GraphCountLeavesOutControlSolutionButTheExportWritesIt)
{
    TExportFixture fixture;
    fixture.SetSettings(0, 70, 180, 14);
    fixture.ShowDownload(Month());
    MsgRouter->Notify(enGlucoseReportDlgBegin);   // the opener switches the statistics to the chart period
    const QString file = QDir::currentPath() + "/graph.csv";
    int graphCnt = -1;
    fixture.Open(TOutputFmt::ofCsv, 1, [&](TvmGlucoseExportDlg& vm) {
        // Nine, not ten: the graph count skips the control-solution reading, while the written
        // file below still has all ten.
        graphCnt = vm.GraphCnt();
        vm.SetExportFileName(file);
        vm.Export(TExportKind::ekFile, TExportPeriod::epGraph, TOutputFmt::ofCsv);
        return true;
    });
    EXPECT_EQ(graphCnt, 9);
    const QList<QByteArray> lines = CsvLines(fixture.Read(file));
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[4], "\"03/05/2024\",\"12:00 PM\",\"CS\",\"105\"\r");
}

TEST(GlucoseExport, EachPeriodWritesItsReadingsWithProgress)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    const QString file = QDir::currentPath() + "/custom.csv";
    std::vector<std::pair<bool, int>> progress;
    fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
        // Because the start is after the end, no reading falls inside.
        vm.SetCustomPeriod(TPeriod(March(9, 0), March(3, 0)));   // ends the wrong way round: nothing inside
        EXPECT_EQ(vm.CustomCnt(), 0);
        // Days 3 and 4 hold two noon readings, so the file below has two lines.
        vm.SetCustomPeriod(TPeriod(March(3, 0), March(4, 0)));
        vm.SetOnSaveProgress([&](bool ATotal, int AValue) { progress.emplace_back(ATotal, AValue); });
        vm.SetExportFileName(file);
        vm.Export(TExportKind::ekFile, TExportPeriod::epCustom, TOutputFmt::ofCsv);
        vm.SetOnSaveProgress(nullptr);
        return true;
    });
    EXPECT_EQ(CsvLines(fixture.Read(file)).size(), 2);
    // The total is the size of the whole list. The values 3 and 4 match the places of the March 3
    // and March 4 readings in the ten-reading list.
    EXPECT_EQ(progress, (std::vector<std::pair<bool, int>>{{true, 10}, {false, 3}, {false, 4}}));
}

TEST(GlucoseExport, FailedWriteIsRaisedAndNothingIsOffered)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    // A folder that cannot be made: its parent is a file.
    QFile blocker(QDir::currentPath() + "/blocker");
    // A plain file named blocker makes blocker/sub impossible to create, so the write fails before
    // any data lands.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir::currentPath() + "/blocker/sub/readings.csv";
    QString raised;
    const bool ok = fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
        vm.SetExportFileName(target);
        try {
            vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
        } catch (const Exception& e) {
            raised = e.Message();
        }
        return true;   // even a dialog that closed with OK
    });
    EXPECT_FALSE(raised.isEmpty());
    // The failed export overrides the callback's true, so Open reports failure.
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(fixture.Completed.isEmpty());
    // Only the end key goes out: nothing is offered and no complete dialog appears.
    EXPECT_EQ(fixture.Keys, QStringList({enGlucoseReportDlgEnd.Name()}));
}

// A disk that fills up while the export is written (the child may write only so much per file):
// the failure is raised with the system's reason, the earlier file stays, nothing is offered.
TEST(GlucoseExport, AFullDiskKeepsTheEarlierFileAndOffersNothing)
{
    // 500 readings an hour apart, with values cycling from 80 to 179, give a document large enough
    // for the streamed path.
    std::vector<TReading> many;
    for (int i = 0; i < 500; ++i)
        many.push_back({IncSecond(March(1), i * 3600), 80 + i % 100, 0x10});
    // Under 16 KB the whole file is one buffered write; over it, it is written as it comes.
    struct TCase { const char* Name; TOutputFmt Fmt; bool Large; long long Limit; };
    // Each limit sits below the size of its document, so the write fails partway. In the small
    // cases it also sits below the 3000 bytes already in the file.
    for (const TCase& c : {TCase{"small CSV", TOutputFmt::ofCsv, false, 200}, TCase{"small XML", TOutputFmt::ofExcel, false, 1000},
                           TCase{"large XML", TOutputFmt::ofExcel, true, 20000}, TCase{"large CSV", TOutputFmt::ofCsv, true, 8000}}) {
        SCOPED_TRACE(c.Name);
        TExportFixture fixture;
        fixture.ShowDownload(c.Large ? many : Month());
        const QString file = QDir::currentPath() + "/readings.out";
        // The earlier content is written before any limit applies. It must survive byte for byte,
        // so the export may not cut the target short before all its new bytes are written.
        const QByteArray earlier(3000, 'e');
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(earlier);
        }
        if (c.Large) {
            // Larger than the write buffer.
            fixture.Open(c.Fmt, 0, [&](TvmGlucoseExportDlg& vm) {
                vm.SetExportFileName(QDir::currentPath() + "/size.out");
                vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, c.Fmt);
                return true;
            });
            // This unlimited run proves that the large document exceeds the 16384-byte buffer, so
            // the limited run takes the streamed path.
            ASSERT_GT(QFileInfo(QDir::currentPath() + "/size.out").size(), 16384);
            QFile::remove(QDir::currentPath() + "/size.out");
            // Clearing here means the later count reflects only the limited run.
            fixture.Completed.clear();
        }
        // The run's result comes back only as bytes, so the success flag, the number of complete
        // dialogs and the message travel as one "ok|count|message" text.
        const QByteArray answer = RunWithFileSizeLimit(c.Limit, [&] {
            QString raised;
            const bool ok = fixture.Open(c.Fmt, 0, [&](TvmGlucoseExportDlg& vm) {
                vm.SetExportFileName(file);
                try {
                    vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, c.Fmt);
                } catch (const Exception& e) {
                    raised = e.Message();
                }
                return true;
            });
            return QStringLiteral("%1|%2|%3").arg(ok).arg(fixture.Completed.size()).arg(raised).toUtf8();
        });
        const QList<QByteArray> parts = answer.split('|');
        // Three parts means the message itself held no '|'.
        ASSERT_EQ(parts.size(), 3) << answer.toStdString();
        EXPECT_EQ(parts[0], "0") << "the export does not answer success";
        EXPECT_EQ(parts[1], "0") << "no file-complete dialog";
        // EFBIG is the error POSIX gives for a write past the file size limit. The raised message
        // must carry the system's text for it.
        EXPECT_TRUE(parts[2].contains(std::strerror(EFBIG))) << parts[2].toStdString();
        EXPECT_EQ(fixture.Read(file), earlier);
    }
}

TEST(GlucoseExport, AWriteReplacesTheOldFileWhole)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    const QString file = QDir::currentPath() + "/readings.xls";
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file holds 100000 bytes and is far longer than the new CSV, so any leftover tail
        // would show up as 'x'.
        old.write(QByteArray(100000, 'x'));
    }
    fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
        vm.SetExportFileName(file);
        vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
        return true;
    });
    // Ten lines and no 'x' means the new file replaced the old one completely rather than being
    // written over its start.
    const QByteArray data = fixture.Read(file);
    EXPECT_EQ(CsvLines(data).size(), 10);
    EXPECT_FALSE(data.contains('x'));
    // Only the target is left in the folder: no temporary file beside it.
    EXPECT_EQ(QDir(QDir::currentPath()).entryList({"readings*"}, QDir::Files), QStringList({"readings.xls"}));
}

TEST(GlucoseExport, TextsAreEscapedOnlyWhereNeeded)
{
    const std::vector<TExportRow> rows = {{"03/01/2024", "9:05 AM", "a \"b\" & <c>", "100"}, {"03/02/2024", "1:00 PM", "plain", "90"}};
    // CSV doubles quotes only. The ampersand and angle brackets pass through, and each row ends in
    // "\r\n".
    EXPECT_EQ(CsvDocument(Each(rows), Size(rows), "CP1252"), QByteArray("\"03/01/2024\",\"9:05 AM\",\"a \"\"b\"\" & <c>\",\"100\"\r\n"
                                                      "\"03/02/2024\",\"1:00 PM\",\"plain\",\"90\"\r\n"));
    const QDateTime t(QDate(2024, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 0);
    const QByteArray xml = ExcelDocument(Each(rows), Size(rows), t, t);
    // In XML cell text, &, < and > are escaped while quotes are left as they are.
    EXPECT_TRUE(xml.contains("\t<Cell><Data ss:Type=\"String\">a \"b\" &amp; &lt;c&gt;</Data></Cell>\r\n"));
    EXPECT_TRUE(xml.contains("\t<Cell><Data ss:Type=\"String\">plain</Data></Cell>\r\n"));
    // The control character \x01 is dropped, and the character beyond ASCII is kept.
    EXPECT_EQ(XmlEscaped(QString::fromUtf8("x\x01y\xE2\x82\xAC")), QString::fromUtf8("xy€"));
}

// The writers go text by text: the bytes are those of the whole document converted at once, in
// each code page and for texts beyond ASCII.
TEST(GlucoseExport, WritersGiveTheBytesOfTheWholeText)
{
    // Texts beyond ASCII, plus a value holding a comma, go through every code page below.
    const std::vector<TExportRow> rows = {{"2024-03-01", QString::fromUtf8("오전 9:05"), QString::fromUtf8("식전"), "5,5"},
                              {"2024-03-01", QString::fromUtf8("오후 1:00"), QString::fromUtf8("식전 \xF0\x9F\x98\x80 €"), "Hi"}};
    // For each page, the per-text writer must match a single conversion of the whole document,
    // built by hand with the same quoting and line ends.
    for (const char* page : {"CP949", "CP936", "CP1252"}) {
        SCOPED_TRACE(page);
        QString whole;
        for (const TExportRow& r : rows)
            whole += "\"" + r.Date + "\",\"" + r.Time + "\",\"" + r.Event + "\",\"" + r.Value + "\"\r\n";
        EXPECT_EQ(CsvDocument(Each(rows), Size(rows), page), EncodeToCodePage(whole, page));
    }
    // An unknown code page throws even when there are no rows to write.
    EXPECT_THROW(CsvDocument(Each({}), 0, "NO-SUCH-PAGE"), Exception);
    const QDateTime t(QDate(2024, 3, 1), QTime(12, 0), Qt::OffsetFromUTC, 0);
    // The Excel writer takes no code page, and the cell must appear as UTF-8 bytes.
    EXPECT_TRUE(ExcelDocument(Each(rows), Size(rows), t, t).contains(QString::fromUtf8("\t<Cell><Data ss:Type=\"String\">식전 \xF0\x9F\x98\x80 €</Data></Cell>\r\n").toUtf8()));

    // A lone surrogate reads as the replacement character; a text with nothing to escape is
    // given back as it is, without a copy.
    const QString lone = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    EXPECT_EQ(XmlEscaped(lone), QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + QStringLiteral("b"));
    const QString plain = QString::fromUtf8("9:05 AM \xF0\x9F\x98\x80");
    // Equal data pointers show that the result shares the input's buffer.
    EXPECT_EQ(XmlEscaped(plain).constData(), plain.constData());
}

TEST(GlucoseExport, ProposedNameIsUniqueInTheDocumentsFolder)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    // The expected names are plain concatenations, so this path ends with a separator.
    const QString docs = SpecialFolderPath(CSIDL_PERSONAL);
    // This file takes the plain CSV name. The CSV proposal therefore gets " (2)", while the XLS
    // name stays plain because the check is per extension.
    QFile(docs + "VeltranaDMS.csv").open(QIODevice::WriteOnly);
    QString xls, csv;
    fixture.Open(TOutputFmt::ofExcel, 0, [&](TvmGlucoseExportDlg& vm) {
        xls = vm.ExportFileName();
        // At opening, the dialog's file name is the proposed export name.
        EXPECT_EQ(vm.FileName(), xls);
        csv = TvmGlucoseExportDlg::ProposedFileName(TOutputFmt::ofCsv);
        return false;
    });
    EXPECT_EQ(xls, docs + "VeltranaDMS.xls");
    EXPECT_EQ(csv, docs + "VeltranaDMS (2).csv");
}

TEST(GlucoseExport, MailExportLeavesTheDocumentsFolderAlone)
{
    TExportFixture fixture;
    fixture.ShowDownload(Month());
    const QString mine = PublicDocumentsFolder() + "/VeltranaDMS.xls";
    // A file of the person's own sits under the name a mail export would use.
    QDir().mkpath(PublicDocumentsFolder());
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a person's own export");
    }
    // The hook answers Ok without touching the file.
    fixture.Export().SetOnMail([](const QString&) { return TMailHandOver::Ok; });   // a mail program took it
    const bool ok = fixture.Open(TOutputFmt::ofExcel, 0, [](TvmGlucoseExportDlg& vm) {
        vm.Export(TExportKind::ekEmail, TExportPeriod::epComplete, TOutputFmt::ofExcel);
        return true;
    });
    EXPECT_TRUE(ok);
    // The mail export must leave this file's content unchanged.
    EXPECT_EQ(fixture.Read(mine), "a person's own export");
    EXPECT_TRUE(fixture.Completed.isEmpty());   // no file-complete dialog after a mail
}

// The written file is handed over whole; a hand-over no mail program took is raised, and the
// file goes in every case.
TEST(GlucoseExport, AMailNoProgramTookIsRaised)
{
    // The message expected for each hand-over result. Ok raises nothing, so its text is empty.
    struct TCase { TMailHandOver Result; const char* Raised; };
    for (const TCase& c : {TCase{TMailHandOver::Ok, ""}, TCase{TMailHandOver::NoMailProgram, "No mail program is set up."},
                           TCase{TMailHandOver::Failed, "The mail program did not take the export."}}) {
        SCOPED_TRACE(c.Raised);
        TExportFixture fixture;
        fixture.ShowDownload(Month());
        QString handed;
        QByteArray content;
        // The hook reads the content while the file still exists, because it is gone once the
        // export returns.
        fixture.Export().SetOnMail([&](const QString& AFile) {
            handed = AFile;
            content = fixture.Read(AFile);
            return c.Result;
        });
        QString raised;
        const bool ok = fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
            try {
                vm.Export(TExportKind::ekEmail, TExportPeriod::epComplete, TOutputFmt::ofCsv);
            } catch (const Exception& e) {
                raised = e.Message();
            }
            return true;
        });
        EXPECT_EQ(raised, QString::fromLatin1(c.Raised));
        // Only a hand-over that a mail program took counts as success, despite the callback's
        // true.
        EXPECT_EQ(ok, c.Result == TMailHandOver::Ok);
        EXPECT_EQ(QFileInfo(handed).fileName(), "VeltranaDMS.csv");
        EXPECT_EQ(CsvLines(content).size(), 10);
        // The handed file is removed in every case, including after a failed hand-over.
        EXPECT_FALSE(QFileInfo::exists(handed));
        EXPECT_TRUE(fixture.Completed.isEmpty());
    }
}

TEST(GlucoseExport, EmptyListGivesEmptyPeriodsAndAnEmptyFile)
{
    TExportFixture fixture;
    fixture.ShowDownload({});
    const QString file = QDir::currentPath() + "/none.csv";
    fixture.Open(TOutputFmt::ofCsv, 0, [&](TvmGlucoseExportDlg& vm) {
        EXPECT_EQ(vm.CompleteCnt(), 0);
        // With no readings, the caption shows a count of 0 and an empty date range either side of
        // "~".
        EXPECT_EQ(vm.PeriodCaption("Complete Period", 0, vm.CompletePeriod()), "Complete Period (0,  ~ )");
        vm.SetExportFileName(file);
        vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, TOutputFmt::ofCsv);
        return true;
    });
    EXPECT_TRUE(QFileInfo::exists(file));
    // The file is still created but holds zero bytes, so no header or other line is written for an
    // empty list.
    EXPECT_EQ(QFileInfo(file).size(), 0);
}
