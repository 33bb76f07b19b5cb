#include "support/OtherUser.h"

#include <QFile>
#include <QProcess>
#include <QThread>

#include <atomic>

#include <pwd.h>
#include <unistd.h>

namespace {

// useradd and userdel lock /etc/passwd; another test program may hold it for a moment.
bool Run(const QString& AProgram, const QStringList& AArguments, QString& AWhy)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        QProcess p;
        p.start(AProgram, AArguments);
        if (!p.waitForFinished(30000)) {
            AWhy = AProgram + QStringLiteral(" did not run: ") + p.errorString();
            return false;
        }
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        AWhy = AProgram + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        QThread::msleep(100);
    }
    return false;
}

}   // namespace

TOtherUser::TOtherUser()
{
    if (geteuid() != 0) {
        FWhy = QStringLiteral("making another user needs root");
        return;
    }
    static std::atomic<int> count {0};
    FName = QStringLiteral("vtst%1x%2").arg(getpid()).arg(count++);
    if (!Run(QStringLiteral("useradd"),
            {QStringLiteral("--no-create-home"), QStringLiteral("--user-group"), QStringLiteral("--shell"),
                QStringLiteral("/usr/sbin/nologin"), FName},
            FWhy))
        return;
    const passwd* entry = getpwnam(QFile::encodeName(FName).constData());
    if (!entry) {
        FWhy = QStringLiteral("useradd made no user ") + FName;
        return;
    }
    FUid = entry->pw_uid;
    FGid = entry->pw_gid;
    FMade = true;
}

TOtherUser::~TOtherUser()
{
    if (!FMade)
        return;
    QString why;
    if (!Run(QStringLiteral("userdel"), {FName}, why))
        qWarning("%s", qPrintable(why));
}

bool TOtherUser::Give(const QString& APath) const
{
    return FMade && lchown(QFile::encodeName(APath).constData(), FUid, FGid) == 0;
}
