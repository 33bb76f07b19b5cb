// Loads one person's readings as the glucose views get them (the stored person with readings,
// in date order, each date read), next to the plainest code doing the same data work: SQLite's
// step loop over the readings' SELECT of all six columns, and ("-3col") of the three read. Then
// merges a download of 1,000 readings into a person with 50,000. Figures named on the command line
// ("load-500k") run alone, as under callgrind, where each costs minutes.
#include "model/_svc.DB.h"
#include "model/m.Measurements.Glucose.Adapter.h"
#include "support/BenchLine.h"
#include "support/GlucoseReadings.h"
#include "support/UnitsFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace {

const QString kDatabase = QStringLiteral("db.s3db");

// Eight readings a day, oldest first.
std::vector<TFixtureReading> Readings(int ACount, TDateTime AFirst)
{
    std::vector<TFixtureReading> out;
    out.reserve(static_cast<size_t>(ACount));
    static const int kEvents[] = {0, 0x10, 0x20, 0x02};
    for (int i = 0; i < ACount; ++i)
        out.push_back({AFirst + i / 8 + (1.0 + 2.75 * (i % 8)) / 24.0, 40 + (i * 37) % 400, kEvents[i % 4]});
    return out;
}

// The readings' SELECT of all six columns, as the entities were read, stepped with nothing but
// SQLite's own calls; with AShown, of the three a list shows (value, event, date), as it is read now.
double RawStepLoop(qint64 AUserID, bool AShown = false)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(kDatabase).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return -1;
    sqlite3_stmt* stmt = nullptr;
    const char* sql = AShown
        ? "SELECT \"Value\", \"Event\", \"Date\" FROM \"glucoses\" WHERE \"UserID\" = ? ORDER BY \"ID\""
        : "SELECT \"ID\", \"UserID\", \"DeviceID\", \"Value\", \"Event\", \"Date\" FROM \"glucoses\" "
          "WHERE \"UserID\" = ? ORDER BY \"ID\"";
    const int date = AShown ? 2 : 5;
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    sqlite3_bind_int(stmt, 1, AUserID);
    long long sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < date; ++c)
            sum += sqlite3_column_int(stmt, c);
        const unsigned char* text = sqlite3_column_text(stmt, date);
        sum += text ? text[0] + sqlite3_column_bytes(stmt, date) : 0;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return static_cast<double>(sum);
}

void LoadFigure(const char* AName, int ACount)
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    TUnitsFixture fixture;
    const int userID = GlucoseReadings::StoreUser(Readings(ACount, EncodeDateTime(2008, 1, 1, 0, 0, 0, 0)), 70, 180);
    double sink = 0;
    // The list shown before is freed before the next load starts, as when the program shows it.
    std::unique_ptr<TGlucoseDbAdater> list;
    const double load = BenchMedianMs(
        [&] {
            list = std::make_unique<TGlucoseDbAdater>(userID);
            sink += list->Count() + list->GetDateTime(list->Count() - 1);
        },
        BenchMinRuns, [&] { list.reset(); });
    const double floor = BenchMedianMs([&] { sink += RawStepLoop(userID); });
    const double shownFloor = BenchMedianMs([&] { sink += RawStepLoop(userID, true); });
    if (sink == 0)
        std::printf("nothing loaded\n");
    BenchLine(AName, load, floor);
    // The same load beside the step loop over the three columns it reads.
    BenchLine((std::string(AName) + "-3col").c_str(), load, shownFloor);
}

void MergeFigure()
{
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    TUnitsFixture fixture;
    const TDateTime first = EncodeDateTime(2008, 1, 1, 0, 0, 0, 0);
    const int userID = GlucoseReadings::StoreUser(Readings(50000, first), 70, 180);
    const QString idCode = QStringLiteral("0B0C0E00112233445566778899AABBCCDDEEFF");
    TDevice device;
    device.SetUserID(userID);
    device.SetDeviceIDCode(idCode);
    DB->Update(device);
    const IMeasurementListPtr download = GlucoseReadings::DownloadRows(Readings(1000, first + 50000 / 8 + 1));
    QFile::copy(kDatabase, QStringLiteral("stored.s3db"));
    std::unique_ptr<TDevice> meter;
    const double merge = BenchMedianMs(
        [&] { DB->DevicePacketSync(*meter, *download); },
        BenchMinRuns,
        [&] {
            QFile::remove(kDatabase);
            QFile::copy(QStringLiteral("stored.s3db"), kDatabase);
            DB->DeviceExists(idCode, meter);
        });
    BenchLine("merge-1k-into-50k", merge);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList named = app.arguments().mid(1);
    const auto wanted = [&](const char* AName) { return named.isEmpty() || named.contains(QLatin1String(AName)); };
    const QString start = QDir::currentPath();
    if (wanted("load-50k"))
        LoadFigure("load-50k", 50000);
    if (wanted("load-500k"))
        LoadFigure("load-500k", 500000);
    if (wanted("merge-1k-into-50k"))
        MergeFigure();
    QDir::setCurrent(start);
    return 0;
}
