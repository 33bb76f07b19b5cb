#include "support/ProcessCopies.h"
#include "support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<QProcess> StartCopyOf(
    const QString& program, const QString& asName, const QStringList& arguments, const QString& AInput)
{
    const QString source = QStandardPaths::findExecutable(program);
    const QString target = QDir::current().absoluteFilePath(asName);
    if (source.isEmpty() || !(QFile::exists(target) || QFile::copy(source, target)))
        return nullptr;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto process = std::make_unique<QProcess>();
    process->setProgram(target);
    process->setArguments(arguments);
    if (!AInput.isEmpty())
        process->setStandardInputFile(AInput);
    process->start();
    if (!process->waitForStarted(kTestWaitMs))
        return nullptr;
    return process;
}

bool Ended(QProcess& process, int timeoutMs)
{
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
}

bool StillRunning(QProcess& process)
{
    return !Ended(process, 200);
}

QString PersonLockPath()
{
    const passwd* me = getpwuid(getuid());
    return me ? QFile::decodeName(me->pw_dir) + "/.cache/Veltrana/VeltranaDMS/VeltranaDMS1.3.lock" : QString();
}

TPersonLockGuard::TPersonLockGuard()
{
    for (QString path = PersonLockPath(); path.contains("/.cache"); path = QFileInfo(path).path()) {
        struct stat st;
        if (lstat(QFile::encodeName(path).constData(), &st) != 0)
            FMissing << path;
    }
}

TPersonLockGuard::~TPersonLockGuard()
{
    for (const QString& path : FMissing)
        if (!QDir().rmdir(path))
            QFile::remove(path);
}
