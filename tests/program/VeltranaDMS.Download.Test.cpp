// The built program, pointed at a pseudo-terminal as its cable, stores a known meter's new
// readings in its person's records.
#include "model/_svc.DB.h"
#include "support/ScriptedMeter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTest>

#include <memory>

namespace {

// Runs the work with the data folder as the current one, as the program itself does.
template <class F> auto InFolder(const QString& folder, F work)
{
    const QString back = QDir::currentPath();
    QDir::setCurrent(folder);
    struct TBack { QString path; ~TBack() { QDir::setCurrent(path); } } restore{back};
    return work();
}

int StoredReadings(const QString& folder, int userID)
{
    return InFolder(folder, [&] {
        try {
            return static_cast<int>(TDB::ListByUser<TGlucose>(userID).size());
        } catch (const std::exception&) {
            return -1;   // the program may hold the database for a moment
        }
    });
}

} // namespace

TEST(ProgramDownload, KnownMeterOnTheCableLandsInItsPersonsRecords)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    const QDateTime start(QDate(2024, 5, 2), QTime(8, 0));
    for (int i = 0; i < 6; ++i)
        meter.AddGlucose(start.addSecs(i * 5400), 110 + i * 7, 0x10);
    meter.SetSearchRepeatMs(200);        // the meter calls until the program answers
    meter.SetAnswerTimeoutMs(3000);

    const QString data = QDir::current().absoluteFilePath(QStringLiteral("appdata"));
    QDir().mkpath(data);
    const int userID = InFolder(data, [&] {
        TDB db;   // lays the empty database and its mapping files
        TUser user;
        user.SetFirstName(QStringLiteral("Mario"));
        user.SetLastName(QStringLiteral("Rossi"));
        auto device = std::make_unique<TDevice>();
        device->SetDeviceIDCode(meter.ID() + meter.IDCode());
        device->SetModel(meter.Model());
        user.Devices().push_back(std::move(device));
        db.UserUpdate(user);
        return user.ID();
    });
    ASSERT_GT(userID, 0);
    ASSERT_EQ(StoredReadings(data, userID), 0);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELTRANA_DATA_DIR"), data);
    env.insert(QStringLiteral("VELTRANA_EXTRA_DEVICES"),
               QStringLiteral("Ports|Silicon Labs CP210x UART Bridge|") + meter.SlavePath());
    program.setProcessEnvironment(env);
    program.setProgram(QStringLiteral(VELTRANA_PROGRAM));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start();
    ASSERT_TRUE(program.waitForStarted(10000));

    meter.StartTransaction();
    const bool stored = QTest::qWaitFor([&] {
        return program.state() != QProcess::Running || (!meter.Busy() && StoredReadings(data, userID) == 6);
    }, 60000);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(5000);

    ASSERT_TRUE(running) << "the program ended early, exit code " << program.exitCode();
    EXPECT_TRUE(stored);
    EXPECT_EQ(StoredReadings(data, userID), 6);
    EXPECT_TRUE(meter.Completed());
    EXPECT_TRUE(meter.Errors().isEmpty()) << meter.Errors().join("; ").toStdString();
    EXPECT_TRUE(meter.WrittenID().isEmpty()) << "a known meter keeps its ID";
}
