// Exporting 50,000 readings of a stored person to each format, as the dialog's OK runs it, with
// the file on disk; the floor is a plain loop over the same readings writing the same bytes.
// Each figure is the median of several runs. Usage: bench_export [readings] [runs].
#include "support/BenchLine.h"
#include "model/_svc.i18n.h"
#include "viewmodel/ExportFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A value that is not a number reads as 0 readings.
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 50000;
    // At least BenchMinRuns runs, seven by default.
    const int runs = std::max(BenchMinRuns, argc > 2 ? QString::fromLatin1(argv[2]).toInt() : 7);
    QTemporaryDir folder;
    // Both exports and the floor's files are written into the temporary folder, which goes away
    // with it.
    QDir::setCurrent(folder.path());

    std::vector<TReading> readings;
    readings.reserve(static_cast<size_t>(count));
    const TDateTime start = EncodeDateTime(2020, 1, 1, 0, 0, 0, 0);
    // Readings are 3000 seconds (50 minutes) apart, with values from 60 to 359 and events cycling
    // 0x10, 0x20, 0. For example, i = 4 is 200 minutes after the start, with value 64 and event
    // 0x20.
    for (int i = 0; i < count; ++i)
        readings.push_back({IncSecond(start, static_cast<qint64>(i) * 3000), 60 + i % 300, i % 3 == 0 ? 0x10 : (i % 3 == 1 ? 0x20 : 0)});

    TExportFixture fixture(1);
    fixture.ShowUser(fixture.StoreUser(readings));
    // The label is 50000 → "50k" and 12345 → "12345".
    const QString size = count % 1000 == 0 ? QStringLiteral("%1k").arg(count / 1000) : QString::number(count);
    for (const auto fmt : {TOutputFmt::ofCsv, TOutputFmt::ofExcel}) {
        const bool csv = fmt == TOutputFmt::ofCsv;
        const QString file = QDir::current().absoluteFilePath(csv ? "bench.csv" : "bench.xls");
        // Handed to BenchMedianMs as the clean-up between runs. The export's file must still exist
        // after the timing, because it is read back below.
        const auto removeFile = [&] { QFile::remove(file); };
        double value = 0;
        fixture.Open(fmt, 0, [&](TvmGlucoseExportDlg& vm) {
            vm.SetExportFileName(file);
            value = BenchMedianMs([&] { vm.Export(TExportKind::ekFile, TExportPeriod::epComplete, fmt); }, runs, removeFile);
            return true;
        });

        // The floor: the plainest loop over the same readings writing the same bytes, each line
        // formatted with snprintf (English, mg/dL) and written as it is made.
        QFile written(file);
        // Exits with 1 when the export left no file to compare against.
        if (!written.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = written.readAll();
        written.close();
        // For the Excel XML, the floor writes everything before the first row verbatim, so only
        // the rows are formatted in its loop.
        const QByteArray head = csv ? QByteArray() : bytes.left(bytes.indexOf("<Row>"));
        const QByteArray tail = csv ? QByteArray() : QByteArrayLiteral("</Table>\r\n</Worksheet>\r\n</Workbook>");
        // Each distinct event's text is looked up once, because emplace keeps the first entry.
        // This leaves no translation inside the timed loop; here there are three entries.
        std::map<int, std::string> eventTexts;
        for (const TReading& r : readings)
            eventTexts.emplace(r.Event, i18n->GlucoseEventStr(r.Event).toStdString());
        const std::string plain = QDir::current().absoluteFilePath(csv ? "plain.csv" : "plain.xls").toStdString();
        const double floor = BenchMedianMs(
            [&] {
                std::FILE* out = std::fopen(plain.c_str(), "wb");
                if (!out)
                    return;
                std::fwrite(head.constData(), 1, static_cast<size_t>(head.size()), out);
                char line[512];
                for (const TReading& r : readings) {
                    const TDateTimeParts p = DecodeDateTime(r.Date);
                    // Converts to the 12-hour clock, so hour 0 prints as 12 AM and hour 13 as 1
                    // PM.
                    const int hour = p.Hour % 12 == 0 ? 12 : p.Hour % 12;
                    const char* ampm = p.Hour >= 12 ? "PM" : "AM";
                    const char* event = eventTexts[r.Event].c_str();
                    // n is the number of bytes formatted; one row is well under the 512-byte
                    // buffer.
                    const int n = csv ? std::snprintf(line, sizeof line, "\"%02d/%02d/%04d\",\"%d:%02d %s\",\"%s\",\"%d\"\r\n", p.Month, p.Day,
                                                      p.Year, hour, p.Minute, ampm, event, r.Value)
                                      : std::snprintf(line, sizeof line,
                                                      "<Row>\r\n\t<Cell><Data ss:Type=\"String\">%02d/%02d/%04d</Data></Cell>\r\n"
                                                      "\t<Cell><Data ss:Type=\"String\">%d:%02d %s</Data></Cell>\r\n"
                                                      "\t<Cell><Data ss:Type=\"String\">%s</Data></Cell>\r\n"
                                                      "\t<Cell><Data ss:Type=\"String\">%d</Data></Cell>\r\n</Row>\r\n",
                                                      p.Month, p.Day, p.Year, hour, p.Minute, ampm, event, r.Value);
                    std::fwrite(line, 1, static_cast<size_t>(n), out);
                }
                std::fwrite(tail.constData(), 1, static_cast<size_t>(tail.size()), out);
                std::fclose(out);
            },
            runs, [&] { std::remove(plain.c_str()); });
        QFile floorFile(QString::fromStdString(plain));
        // The floor counts only if it writes the export's exact bytes. A mismatch is reported on
        // stderr, but the figure is still printed.
        if (!floorFile.open(QIODevice::ReadOnly) || floorFile.readAll() != bytes)
            std::fprintf(stderr, "the floor did not write the export's bytes\n");
        // The name is, for example, "export-csv-50k"; the Excel format is labelled "xml".
        const std::string name = (QStringLiteral("export-") + (csv ? "csv-" : "xml-") + size).toStdString();
        BenchLine(name.c_str(), value, floor);
    }
    return 0;
}
