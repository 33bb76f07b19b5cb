#include "platform/mUtils.Desktop.h"

#include "platform/Exception.h"
#include "platform/SaveFile.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <mutex>

namespace {

std::mutex GPublicLock;
QString GPublicFolder;

QString WithDelimiter(QString path)
{
    if (!path.endsWith('/'))
        path += '/';
    return path;
}

QString EnsuredFolder(const QString& path)
{
    if (path.isEmpty())
        return QString();
    QDir().mkpath(path);
    return WithDelimiter(path);
}

QString DocumentsFolder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (path.isEmpty())
        path = QDir::homePath();
    return path;
}

// A web address keeps its scheme; anything else is a local path. A one-letter scheme is not taken
// as one, so "c:..." style text stays a path.
QUrl UrlOf(const QString& target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (url.isValid() && url.scheme().size() > 1)
        return url;
    return QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
}

QString XdgEmail() { return QStandardPaths::findExecutable(QStringLiteral("xdg-email")); }

std::mutex GMailFoundLock;
std::function<bool()> GMailFound;

// The program to hand a mail to; "" when no mail program is there.
QString MailProgram()
{
    return MailProgramFound() ? XdgEmail() : QString();
}

// The program's own folder for mail attachments: private to the user, made at the first mail,
// removed with its contents when the application ends.
std::mutex GMailLock;
std::unique_ptr<QTemporaryDir> GMailFolder;
bool GMailRoutineAdded = false;

QString MailFolderLocked()
{
    if (!GMailFolder) {
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/VeltranaDMS-mail-XXXXXX"));
        if (!folder->isValid())
            return QString();
        GMailFolder = std::move(folder);
        if (!GMailRoutineAdded && QCoreApplication::instance()) {
            qAddPostRoutine(RemoveMailAttachments);
            GMailRoutineAdded = true;
        }
    }
    return GMailFolder->path();
}

// A folder of its own for each mail inside the program's folder, so a second mail with the same
// file name never overwrites an attachment the mail program has yet to read.
QString NewMailSubfolder()
{
    std::lock_guard lock(GMailLock);
    const QString root = MailFolderLocked();
    if (root.isEmpty())
        return QString();
    QTemporaryDir mail(root + QStringLiteral("/XXXXXX"));
    if (!mail.isValid())
        return QString();
    mail.setAutoRemove(false);
    return mail.path();
}

// The attachment as a private copy under its own name, written whole: a copy cut short by a full
// disk would go out as a damaged attachment. Raises Exception with the system's reason.
QString AttachmentCopy(const QString& AFile)
{
    const auto fail = [&AFile](const QString& AReason) {
        return Exception(QStringLiteral("The attachment %1 could not be prepared: %2"), {AFile, AReason});
    };
    const QString holder = NewMailSubfolder();
    if (holder.isEmpty())
        throw fail(QStringLiteral("no private folder could be made"));
    QFile source(AFile);
    if (!source.open(QIODevice::ReadOnly))
        throw fail(source.errorString());
    const QByteArray bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw fail(source.errorString());
    const QString copy = holder + '/' + QFileInfo(AFile).fileName();
    QString reason;
    if (!WriteWholeFile(copy, bytes, reason)) {
        QDir(holder).removeRecursively();
        throw fail(reason);
    }
    return copy;
}

} // namespace

QString PublicDocumentsFolder()
{
    {
        std::lock_guard lock(GPublicLock);
        if (!GPublicFolder.isEmpty())
            return GPublicFolder;
    }
    const QString fromEnv = qEnvironmentVariable("VELTRANA_PUBLIC_DOCUMENTS");
    return fromEnv.isEmpty() ? DocumentsFolder() : fromEnv;
}

void SetPublicDocumentsFolder(const QString& folder)
{
    std::lock_guard lock(GPublicLock);
    GPublicFolder = folder;
}

QString SpecialFolderPath(int ACSIDL)
{
    switch (ACSIDL) {
    case CSIDL_PERSONAL:
        return EnsuredFolder(DocumentsFolder());
    case CSIDL_COMMON_DOCUMENTS:
        return EnsuredFolder(PublicDocumentsFolder());
    default:
        return QString();
    }
}

void ShellOpen(const QString& AFile, const QString& AParams, const QString& ADir)
{
    Q_UNUSED(AParams);
    Q_UNUSED(ADir);
    if (AFile.isEmpty())
        return;
    QDesktopServices::openUrl(UrlOf(AFile));
}

void ExplorerSelect(const QString& AFile)
{
    const QFileInfo info(AFile);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Asynchronous, so a desktop without a file manager service never stalls the GUI thread.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* w) {
        if (w->isError())
            QDesktopServices::openUrl(folder);
        w->deleteLater();
    });
}

QString UniqueFileName(const QString& ADir, const QString& AName)
{
    // Any entry takes the name: a link that leads nowhere too, which a save would otherwise follow.
    const auto taken = [](const QString& AFile) {
        const QFileInfo info(AFile);
        return info.exists() || info.isSymLink();
    };
    const QString dir = WithDelimiter(ADir);
    const QString first = dir + AName;
    if (!taken(first))
        return first;
    const qsizetype dot = AName.lastIndexOf('.');
    const QString base = dot > 0 ? AName.left(dot) : AName;
    const QString ext = dot > 0 ? AName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = dir + base + QStringLiteral(" (%1)").arg(n) + ext;
        if (!taken(candidate))
            return candidate;
    }
}

bool ProgIDExists(const QString& AProgID)
{
    if (AProgID.compare(QStringLiteral("Outlook.Application"), Qt::CaseInsensitive) != 0)
        return false;
    return MailProgramFound();
}

bool MailProgramFound()
{
    std::function<bool()> found;
    {
        std::lock_guard lock(GMailFoundLock);
        found = GMailFound;
    }
    return found ? found() : !XdgEmail().isEmpty();
}

void SetMailProgramFound(std::function<bool()> AFound)
{
    std::lock_guard lock(GMailFoundLock);
    GMailFound = std::move(AFound);
}

void OutlookMail(const QString& ASubject, const QString& ABody, const QString& AFile)
{
    const QString program = MailProgram();
    if (program.isEmpty())
        return;
    QStringList args{QStringLiteral("--subject"), ASubject, QStringLiteral("--body"), ABody};
    // The mail program reads the attachment later, while the caller deletes its file right after
    // the hand-over; a private copy under the same name keeps the attachment intact.
    if (!AFile.isEmpty())
        args << QStringLiteral("--attach") << AttachmentCopy(AFile);
    if (!QProcess::startDetached(program, args))
        throw Exception(QStringLiteral("The mail program could not be started"));
}

TMailHandOver OutlookMailChecked(const QString& ASubject, const QString& ABody, const QString& AFile, int ATimeoutMs)
{
    const QString program = MailProgram();
    if (program.isEmpty())
        return TMailHandOver::NoMailProgram;
    QStringList args{QStringLiteral("--subject"), ASubject, QStringLiteral("--body"), ABody};
    if (!AFile.isEmpty())
        args << QStringLiteral("--attach") << AttachmentCopy(AFile);
    // Not parented: a mail program still starting outlives the wait and reaps itself.
    auto* process = new QProcess;
    process->setProgram(program);
    process->setArguments(args);
    process->setStandardOutputFile(QProcess::nullDevice());
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool finished = false;
    bool ok = false;
    QObject::connect(process, &QProcess::finished, &loop, [&](int code, QProcess::ExitStatus status) {
        finished = true;
        ok = status == QProcess::NormalExit && code == 0;
        loop.quit();
    });
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        finished = true;
        loop.quit();
    });
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    timer.start(ATimeoutMs);
    if (!finished)
        loop.exec();
    if (!finished)
        return TMailHandOver::Ok;
    if (process->state() == QProcess::NotRunning && process->error() == QProcess::FailedToStart)
        process->deleteLater();
    return ok ? TMailHandOver::Ok : TMailHandOver::Failed;
}

QString MailAttachmentFolder()
{
    std::lock_guard lock(GMailLock);
    return GMailFolder ? GMailFolder->path() : QString();
}

void RemoveMailAttachments()
{
    std::unique_ptr<QTemporaryDir> folder;
    {
        std::lock_guard lock(GMailLock);
        folder = std::move(GMailFolder);
    }
    if (folder)
        folder->remove();
}

QString ModuleFileName()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return exe;
    return QCoreApplication::applicationFilePath();
}

TExeFileVerInfo ExeFileVerInfo()
{
    TExeFileVerInfo info;
    info.Translation = QStringLiteral("040904B0");
    info.FileDescription = QStringLiteral("Veltrana DMS");
    info.FileVersion = QStringLiteral(VELTRANA_VERSION);
    info.InternalName = QStringLiteral("VeltranaDMS");
    info.OriginalFileName = QStringLiteral("VeltranaDMS");
    info.ProductName = QStringLiteral("Veltrana DMS");
    info.ProductVersion = QStringLiteral(VELTRANA_VERSION);
    return info;
}

QString ExeFileVersion(const QString& AFileName)
{
    if (!AFileName.isEmpty()) {
        const QFileInfo given(AFileName);
        if (!given.exists() || given.canonicalFilePath() != QFileInfo(ModuleFileName()).canonicalFilePath())
            return QString();
    }
    return ExeFileVerInfo().FileVersion;
}
