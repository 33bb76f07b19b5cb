// The built program, pointed at a pseudo-terminal as its cable, stores a known meter's new
// readings in its person's records.
#include "model/_svc.DB.h"
#include "support/OtherUser.h"
#include "support/ScriptedMeter.h"
#include "support/TestPerson.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <QElapsedTimer>

#include <memory>

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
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

// The program with a cable whose port is this device node, its diagnostics on for the test to
// read; as another user when one is given, else as the test person.
std::unique_ptr<QProcess> StartOnNode(const QString& data, const QString& node, const TOtherUser* user = nullptr)
{
    auto program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltrana.log.debug=true"));
    env.insert(QStringLiteral("VELTRANA_DATA_DIR"), data);
    env.insert(
        QStringLiteral("VELTRANA_EXTRA_DEVICES"), QStringLiteral("Ports|Silicon Labs CP210x UART Bridge|") + node);
    if (user) {
        user->Prepare(*program);
        const QString home = user->Home();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        for (const char* name : {"XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            env.insert(QString::fromLatin1(name), home + QStringLiteral("/xdg"));
    } else {
        TestPerson().Prepare(*program);
    }
    program->setProcessEnvironment(env);
    program->setProgram(TestProgram());
    program->start();
    return program->waitForStarted(kTestWaitMs) ? std::move(program) : nullptr;
}

std::unique_ptr<QProcess> StartOnCable(const QString& data, const TScriptedMeter& meter)
{
    return StartOnNode(data, meter.SlavePath());
}

void AddReadings(TScriptedMeter& meter, int count)
{
    const QDateTime start(QDate(2024, 8, 5), QTime(6, 30));
    for (int i = 0; i < count; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 90 + i * 3, 0x20);
    meter.SetSearchRepeatMs(200);   // the meter calls until the program answers
    meter.SetAnswerTimeoutMs(3000);
}

// The message boxes of the program's log, each with what follows it on the next lines.
QStringList MessageBoxes(const QByteArray& log)
{
    QStringList boxes;
    for (qsizetype at = log.indexOf("Message box:"); at >= 0; at = log.indexOf("Message box:", at + 1))
        boxes << QString::fromUtf8(log.mid(at, 600));
    return boxes;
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

// The meter's end of the cable is the test person's, as a desktop gives her a cable she plugs in,
// so that the program, started as her, may open it.
bool HerCable(const TScriptedMeter& meter)
{
    return TestPerson().Give(meter.SlavePath());
}

// The serial port's lock files that copies of the program killed by earlier tests left behind.
// The lock folder is sticky, so only their owner could take them away, and the tests' users
// differ from one test to the next: a later one, handed the same pseudo-terminal, would find its
// port locked. Root takes away those of copies no longer running, as the owner's copy would.
void RemoveLeftPortLocks()
{
    if (geteuid() != 0)
        return;
    const QDir folder(QStringLiteral("/run/lock"));
    for (const QString& name : folder.entryList({QStringLiteral("LCK..*")}, QDir::Files | QDir::Hidden)) {
        QFile lock(folder.filePath(name));
        if (!lock.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = lock.readAll().split('\n');
        bool number = false;
        const pid_t pid = lines.value(0).toInt(&number);
        const bool gone = number && pid > 0 && kill(pid, 0) != 0 && errno == ESRCH;
        if (gone && lines.value(1) == "VeltranaDMS")
            lock.remove();
    }
}

// The program runs as the test person, in a folder of hers; what its copies lay on the way to her
// lock is taken away after the test.
class ProgramDownload : public ::testing::Test
{
protected:
    ProgramDownload() { RemoveLeftPortLocks(); }

private:
    TTestPersonFolder FFolder;
    TPersonLockGuard FLock;
};

} // namespace

// A download into a data folder that cannot be written tells the person so in a message box and
// stores nothing; once the folder can be written, the next download stores the whole set, once.
TEST_F(ProgramDownload, ReadOnlyDataFolderIsToldAndTheNextDownloadStoresEverything)
{
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    ASSERT_TRUE(HerCable(meter));
    const QDateTime start(QDate(2024, 6, 3), QTime(7, 30));
    for (int i = 0; i < 5; ++i)
        meter.AddGlucose(start.addSecs(i * 3600), 95 + i * 9, 0x20);
    meter.SetSearchRepeatMs(200);
    meter.SetAnswerTimeoutMs(3000);

    const QString data = QDir::current().absoluteFilePath(QStringLiteral("appdata-readonly"));
    QDir().mkpath(data);
    const qint64 userID = AddPersonWithMeter(data, meter);
    ASSERT_GT(userID, 0);
    // Hers before it is made read-only: then even root can no longer give it.
    ASSERT_TRUE(TestPerson().GiveLaidByRoot(data));
    TReadOnlyFolder readOnly(data);
    if (!readOnly.ReadOnly()) {
        GTEST_SKIP() << "no way to make a folder read-only here";
    }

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
    ASSERT_TRUE(HerCable(meter));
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
    program.setProgram(TestProgram());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    TestPerson().Prepare(program);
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
    ASSERT_TRUE(HerCable(meter));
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

// A person outside the group that may open the cable's port (root:dialout 0660, as on Debian) is
// told once, with the port, the group and the command that adds her to it. Once the node is given
// to her (as a desktop's udev rule does), pulling the cable and plugging it in again downloads,
// without a restart.
TEST_F(ProgramDownload, APortThePersonMayNotOpenIsToldOnceAndDownloadsOnceItIsHers)
{
    TOtherUser her;
    if (!her.Made()) {
        GTEST_SKIP() << her.Why().toStdString();
    }
    const group* dialout = getgrnam("dialout");
    if (!dialout) {
        GTEST_SKIP() << "no group dialout here";
    }
    const gid_t dialoutGid = dialout->gr_gid;
    TScriptedMeter meter;
    ASSERT_TRUE(meter.IsOpen()) << meter.OpenError().toStdString();
    AddReadings(meter, 4);
    const QByteArray slave = QFile::encodeName(meter.SlavePath());
    ASSERT_EQ(chown(slave.constData(), 0, dialoutGid), 0);
    ASSERT_EQ(chmod(slave.constData(), 0660), 0);
    // The cable's device node, which goes when the cable is pulled.
    const QString node = her.Home() + QStringLiteral("/ttyUSB0");
    ASSERT_TRUE(QFile::link(meter.SlavePath(), node));

    // Her person is laid while the folder is still root's: the program refuses to work in a folder
    // of another user than the one it runs as.
    const QString data = her.Home() + QStringLiteral("/data");
    ASSERT_TRUE(QDir().mkpath(data));
    const qint64 userID = AddPersonWithMeter(data, meter);
    ASSERT_GT(userID, 0);
    for (const char* sub : {"/data", "/runtime", "/xdg"}) {
        const QString folder = her.Home() + QString::fromLatin1(sub);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(her.Give(folder));
        ASSERT_EQ(chmod(QFile::encodeName(folder).constData(), 0700), 0);
    }
    for (const QString& file : QDir(data).entryList(QDir::Files)) {
        ASSERT_TRUE(her.Give(data + "/" + file));
        ASSERT_EQ(chmod(QFile::encodeName(data + "/" + file).constData(), 0600), 0);
    }

    auto program = StartOnNode(data, node, &her);
    ASSERT_TRUE(program);
    QByteArray log;
    auto collect = [&] {
        log += program->readAllStandardError();
        return program->state() == QProcess::Running;
    };
    meter.StartTransaction();
    const bool told = QTest::qWaitFor([&] { return !collect() || log.contains("Message box:"); }, kTestRunWaitMs);
    ASSERT_TRUE(collect()) << "the program ended early: " << log.right(2000).toStdString();
    ASSERT_TRUE(told) << log.right(2000).toStdString();
    QTest::qWait(2500);   // the meter keeps calling; the port is looked at again
    ASSERT_TRUE(collect());
    const QStringList boxes = MessageBoxes(log);
    ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
    for (const QString& part : {node, QStringLiteral("group dialout"),
             QStringLiteral("sudo usermod -aG dialout \"$USER\""), QStringLiteral("log out and log in again")})
        EXPECT_TRUE(boxes[0].contains(part)) << boxes[0].toStdString() << "\nlacks " << part.toStdString();
    EXPECT_TRUE(meter.HostFrames().isEmpty()) << "the port was not opened";

    // Given to her, pulled and plugged in again.
    ASSERT_EQ(chown(slave.constData(), her.Uid(), dialoutGid), 0);
    ASSERT_TRUE(QFile::remove(node));
    const auto changes = [&] { return log.count("OnSocketDeviceChange"); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !collect() || changes() >= 1; }, kTestWaitMs)) << "the pull was not seen";
    ASSERT_TRUE(QFile::link(meter.SlavePath(), node));
    const bool stored = QTest::qWaitFor(
        [&] { return !collect() || (!meter.Busy() && StoredReadings(data, userID) == 4); }, kTestRunWaitMs);
    const bool running = collect();
    program->kill();
    program->waitForFinished(kTestWaitMs);

    ASSERT_TRUE(running) << "the program ended early: " << log.right(2000).toStdString();
    EXPECT_TRUE(stored) << log.right(3000).toStdString();
    EXPECT_TRUE(meter.Completed());
    EXPECT_EQ(StoredReadings(data, userID), 4);
    EXPECT_EQ(MessageBoxes(log).size(), 1) << "told once";
}

// A cable pulled out after 5 of 20 readings: the person is told within a few seconds that the meter
// went away and nothing was saved, and nothing is stored; the cable plugged in again downloads the
// 20 readings, once.
TEST_F(ProgramDownload, ACablePulledMidDownloadIsToldAndTheNextPlugDownloadsOnce)
{
    auto first = std::make_unique<TScriptedMeter>();
    ASSERT_TRUE(first->IsOpen()) << first->OpenError().toStdString();
    ASSERT_TRUE(HerCable(*first));
    AddReadings(*first, 20);
    first->SetStopInReading(5, 0);
    const QString data = QDir::current().absoluteFilePath(QStringLiteral("appdata-pulled"));
    QDir().mkpath(data);
    const qint64 userID = AddPersonWithMeter(data, *first);
    ASSERT_GT(userID, 0);
    const QString node = QDir::current().absoluteFilePath(QStringLiteral("ttyUSB0"));
    ASSERT_TRUE(QFile::link(first->SlavePath(), node));

    auto program = StartOnNode(data, node);
    ASSERT_TRUE(program);
    QByteArray log;
    auto collect = [&] {
        log += program->readAllStandardError();
        return program->state() == QProcess::Running;
    };
    first->StartTransaction();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !collect() || !first->Busy(); }, kTestRunWaitMs));
    ASSERT_TRUE(collect()) << "the program ended early: " << log.right(2000).toStdString();
    QTest::qWait(300);
    ASSERT_TRUE(collect());
    EXPECT_TRUE(MessageBoxes(log).isEmpty());

    first.reset();   // pulled: the pseudo-terminal and its node are gone
    QElapsedTimer clock;
    clock.start();
    const bool told = QTest::qWaitFor([&] { return !collect() || !MessageBoxes(log).isEmpty(); }, kTestWaitMs);
    ASSERT_TRUE(collect()) << "the program ended early: " << log.right(2000).toStdString();
    ASSERT_TRUE(told) << log.right(2000).toStdString();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(MessageBoxes(log)[0].contains("disconnected before the download ended"))
        << MessageBoxes(log)[0].toStdString();
    EXPECT_EQ(StoredReadings(data, userID), 0);

    TScriptedMeter second;
    ASSERT_TRUE(second.IsOpen()) << second.OpenError().toStdString();
    ASSERT_TRUE(HerCable(second));
    AddReadings(second, 20);
    ASSERT_TRUE(QFile::remove(node));
    ASSERT_TRUE(QFile::link(second.SlavePath(), node));
    second.StartTransaction();
    const bool stored = QTest::qWaitFor(
        [&] { return !collect() || (!second.Busy() && StoredReadings(data, userID) == 20); }, kTestRunWaitMs);
    EXPECT_TRUE(stored) << log.right(3000).toStdString();
    second.StartTransaction();   // the meter calls again: nothing new
    EXPECT_TRUE(QTest::qWaitFor([&] { return !collect() || !second.Busy(); }, kTestWaitMs));
    QTest::qWait(300);
    const bool running = collect();
    program->kill();
    program->waitForFinished(kTestWaitMs);

    ASSERT_TRUE(running) << "the program ended early: " << log.right(2000).toStdString();
    EXPECT_EQ(StoredReadings(data, userID), 20) << "stored once";
    EXPECT_EQ(MessageBoxes(log).size(), 1);
}
