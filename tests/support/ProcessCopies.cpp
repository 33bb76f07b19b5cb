/*
 * Starts renamed copies of system programs and waits on them while serving events. StartCopyOf
 * finds the program on PATH, copies it into the current folder under the chosen name, makes it
 * owner-executable and returns the process only once it has started; Ended and StillRunning poll
 * the process state.
 */
#include "support/ProcessCopies.h"
#include "support/TestWait.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

std::unique_ptr<QProcess> StartCopyOf(const QString& program, const QString& asName, const QStringList& arguments,
    const QString& AInput, const std::function<void(QProcess&)>& APrepare)
{
    const QString source = QStandardPaths::findExecutable(program);
    const QString target = QDir::current().absoluteFilePath(asName);
    // A copy left by an earlier call is reused instead of copied again; a missing program or
    // failed copy gives nullptr.
    if (source.isEmpty() || !(QFile::exists(target) || QFile::copy(source, target)))
        return nullptr;
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto process = std::make_unique<QProcess>();
    process->setProgram(target);
    process->setArguments(arguments);
    if (!AInput.isEmpty())
        process->setStandardInputFile(AInput);
    if (APrepare)
        APrepare(*process);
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
