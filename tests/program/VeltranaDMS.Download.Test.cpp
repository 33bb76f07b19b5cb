// The built program, pointed at a pseudo-terminal as its cable, stores a known meter's new
// readings in its person's records.
#include "model/_svc.DB.h"
#include "support/ProcessCopies.h"
#include "support/ScriptedMeter.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <memory>

#include <unistd.h>

namespace {

// Runs the work with the data folder as the current one, as the program itself does.
template <class F> auto InFolder(const QString& folder, F work)
{
    const QString back = QDir::currentPath();
    QDir::setCurrent(folder);
    struct TBack { QString path; ~TBack() { QDir::setCurrent(path); } } restore{back};
    return work();
}

int StoredReadings(const QString& folder, qint64 userID)
{
    return InFolder(folder, [&] {
        try {
            return static_cast<int>(TDB::ListByUser<TGlucose>(userID).size());
        } catch (const std::exception&) {
            return -1;   // the program may hold the database for a moment
        }
    });
}

// Makes a folder read-only for the program even when the tests run as root, who ignores
// permissions: root cannot write into a folder marked immutable (chattr +i), so the database's
// journal cannot be made and every write fails. Other users get plain permissions. Given back at
// the end, so the test's folder can be removed.
class TReadOnlyFolder
{
public:
    explicit TReadOnlyFolder(const QString& path) : FPath(path)
    {
        if (geteuid() == 0)
            FImmutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), FPath}) == 0;
        else
            QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile probe(FPath + QStringLiteral("/probe"));
        FReadOnly = !probe.open(QIODevice::WriteOnly);
        if (!FReadOnly)
            probe.remove();
    }
    ~TReadOnlyFolder() { Release(); }
    bool ReadOnly() const { return FReadOnly; }
    void Release()
    {
        if (FImmutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), FPath});
        QFile::setPermissions(FPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        FImmutable = false;
    }

private:
    QString FPath;
    bool FImmutable = false;
    bool FReadOnly = false;
};

// The program on the cable of this meter, its diagnostics on for the test to read.
std::unique_ptr<QProcess> StartOnCable(const QString& data, const TScriptedMeter& meter)
{
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltrana.log.debug=true"));
    env.insert(QStringLiteral("VELTRANA_DATA_DIR"), data);
    env.insert(QStringLiteral("VELTRANA_EXTRA_DEVICES"),
               QStringLiteral("Ports|Silicon Labs CP210x UART Bridge|") + meter.SlavePath());
    program->setProcessEnvironment(env);
    program->setProgram(QStringLiteral(VELTRANA_PROGRAM));
    program->start();
    return program->waitForStarted(kTestWaitMs) ? std::move(program) : nullptr;
}

qint64 AddPersonWithMeter(const QString& data, const TScriptedMeter& meter)
{
    return InFolder(data, [&] {
        TDB db;
        TUser user;
        user.SetFirstName(QStringLiteral("Aino"));
        user.SetLastName(QStringLiteral("Lahti"));
        auto device = std::make_unique<TDevice>();
        device->SetDeviceIDCode(meter.ID() + meter.IDCode());
        device->SetModel(meter.Model());
        user.Devices().push_back(std::move(device));
        db.UserUpdate(user);
        return user.ID();
    });
}

// The program's instance lock lies in the real home of the person running the tests.
class ProgramDownload : public ::testing::Test
{
    TPersonLockGuard FLock;
};

} // namespace

// A download into a data folder that cannot be written tells the person so in a message box and
// stores nothing; once the folder can be written, the next download stores the whole set, once.
TEST_F(ProgramDownload, ReadOnlyDataFolderIsToldAndTheNextDownloadStoresEverything)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    const QDateTime start(QDate(2024, 6, 3), QTime(7, 30));
    for (int i = 0; i < 5; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 95 + i * 9, 0x20);
    meter.SetSearchRepeatMs(200);
    meter.SetAnswerTimeoutMs(3000);

    const QString data = QDir::current().absoluteFilePath(QStringLiteral("appdata-readonly"));
    QDir().mkpath(data);
    const qint64 userID = AddPersonWithMeter(data, meter);
    ASSERT_GT(userID, 0);
    TReadOnlyFolder readOnly(data);
    if (!readOnly.ReadOnly())
        GTEST_SKIP() << "no way to make a folder read-only here";

    auto program = StartOnCable(data, meter);
    ASSERT_TRUE(program);
    QByteArray log;
    auto collect = [&] {
        log += program->readAllStandardError();
        return program->state() == QProcess::Running;
    };
    meter.StartTransaction();
    const bool told = QTest::qWaitFor([&] { return !collect() || (!meter.Busy() && log.contains("Message box:")); }, kTestRunWaitMs);
    ASSERT_TRUE(collect()) << "the program ended early: " << log.right(2000).toStdString();
    ASSERT_TRUE(told) << log.right(2000).toStdString();
    const QString line = QString::fromUtf8(log.mid(log.indexOf("Message box:"))).section('\n', 0, 0);
    EXPECT_TRUE(line.contains("were not saved")) << line.toStdString();
    EXPECT_TRUE(line.contains(data + "/db.s3db")) << "names the database: " << line.toStdString();
    EXPECT_TRUE(meter.Completed());
    EXPECT_EQ(StoredReadings(data, userID), 0);

    readOnly.Release();
    meter.StartTransaction();
    const bool stored = QTest::qWaitFor([&] {
        return !collect() || (!meter.Busy() && StoredReadings(data, userID) == 5);
    }, kTestRunWaitMs);
    EXPECT_TRUE(stored) << log.right(2000).toStdString();
    meter.StartTransaction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !collect() || !meter.Busy(); }, kTestWaitMs));
    const bool running = collect();
    program->kill();
    program->waitForFinished(kTestWaitMs);

    ASSERT_TRUE(running) << "the program ended early";
    EXPECT_EQ(StoredReadings(data, userID), 5) << "stored once";
    EXPECT_EQ(log.count("Message box:"), 1);
    EXPECT_TRUE(meter.WrittenID().isEmpty());
}

TEST_F(ProgramDownload, KnownMeterOnTheCableLandsInItsPersonsRecords)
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
    const qint64 userID = InFolder(data, [&] {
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
    ASSERT_TRUE(program.waitForStarted(kTestWaitMs));

    meter.StartTransaction();
    const bool stored = QTest::qWaitFor([&] {
        return program.state() != QProcess::Running || (!meter.Busy() && StoredReadings(data, userID) == 6);
    }, kTestRunWaitMs);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(kTestWaitMs);

    ASSERT_TRUE(running) << "the program ended early, exit code " << program.exitCode();
    EXPECT_TRUE(stored);
    EXPECT_EQ(StoredReadings(data, userID), 6);
    EXPECT_TRUE(meter.Completed());
    EXPECT_TRUE(meter.Errors().isEmpty()) << meter.Errors().join("; ").toStdString();
    EXPECT_TRUE(meter.WrittenID().isEmpty()) << "a known meter keeps its ID";
}

// A meter nobody has: the real program gives a factory meter its own ID on its second call and
// shows the readings, but stores nothing until a person is chosen for them.
TEST_F(ProgramDownload, NewMeterIsGivenAnIDAndNothingIsStoredUntilAPersonIsChosen)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    meter.SetIDCode(QString(32, QLatin1Char('A')));
    const QDateTime start(QDate(2024, 7, 1), QTime(6, 0));
    for (int i = 0; i < 8; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 100 + i, 0x20);
    meter.SetSearchRepeatMs(200);
    meter.SetAnswerTimeoutMs(3000);

    const QString data = QDir::current().absoluteFilePath(QStringLiteral("appdata-new"));
    QDir().mkpath(data);
    auto program = StartOnCable(data, meter);
    ASSERT_TRUE(program);
    QByteArray log;
    auto collect = [&] {
        log += program->readAllStandardError();
        return program->state() == QProcess::Running;
    };
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(testing::Message() << "call " << call);
        meter.StartTransaction();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !collect() || !meter.Busy(); }, kTestWaitMs));
    }
    QTest::qWait(500);
    const bool running = collect();
    program->kill();
    program->waitForFinished(kTestWaitMs);

    ASSERT_TRUE(running) << "the program ended early: " << log.right(2000).toStdString();
    EXPECT_TRUE(meter.Completed());
    ASSERT_EQ(meter.WrittenIDCode().size(), 32);
    EXPECT_NE(meter.WrittenIDCode(), QString(32, QLatin1Char('A')));
    InFolder(data, [&] {
        EXPECT_TRUE(TDB::List<TUser>(false).empty());
        EXPECT_TRUE(TDB::List<TDevice>(false).empty());
        EXPECT_TRUE(TDB::List<TGlucose>(false).empty());
        return 0;
    });
}
