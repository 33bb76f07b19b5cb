#include "platform/SaveFileSet.h"

#include "platform/PrivateFiles.h"
#include "platform/SaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

struct TSaveFileSet::TEntry
{
    QString Name;
    QByteArray Bytes;
    bool Private = false;
    std::unique_ptr<QSaveFile> File;
    // A second name of the earlier file while the new one replaces it.
    QString Kept;
    bool Existed = false;
    // The earlier file could not be put back: its copy under Kept is all there is of it.
    bool Stranded = false;
};

namespace {

fs::path PathOf(const QString& AName) { return fs::path(QFile::encodeName(AName).toStdString()); }

// Keeps the earlier file under AKept: a second link costs no space, so a full disk cannot stop it;
// where links are not possible, a copy.
bool Keep(const QString& AName, const QString& AKept, QString& AReason)
{
    std::error_code ec;
    fs::remove(PathOf(AKept), ec);
    fs::create_hard_link(PathOf(AName), PathOf(AKept), ec);
    if (!ec)
        return true;
    if (fs::copy_file(PathOf(AName), PathOf(AKept), ec))
        return true;
    AReason = QString::fromStdString(ec.message());
    return false;
}

} // namespace

TSaveFileSet::TSaveFileSet() = default;

TSaveFileSet::~TSaveFileSet()
{
    for (auto& entry : FEntries)
        if (entry->File)
            entry->File->cancelWriting();
    DropKept();
}

void TSaveFileSet::Add(const QString& AFileName, const QByteArray& ABytes, bool APrivate)
{
    auto entry = std::make_unique<TEntry>();
    entry->Name = AFileName;
    entry->Bytes = ABytes;
    entry->Private = APrivate;
    FEntries.push_back(std::move(entry));
}

bool TSaveFileSet::Commit(QString& AFileName, QString& AReason)
{
    const auto fail = [&](const TEntry& AEntry, const QString& AWhy) {
        AFileName = AEntry.Name;
        AReason = AWhy;
        for (auto& entry : FEntries)
            if (entry->File)
                entry->File->cancelWriting();
        DropKept();
        return false;
    };
    // Every new file whole beside its own: a full disk shows here, before anything is replaced.
    for (auto& entry : FEntries) {
        entry->File = std::make_unique<QSaveFile>(entry->Name);
        QSaveFile& file = *entry->File;
        // QSaveFile makes a new file by the umask; an existing file's mode it copies itself.
        std::optional<TPrivateUmask> privately;
        if (entry->Private)
            privately.emplace();
        const bool opened = file.open(QIODevice::WriteOnly);
        privately.reset();
        if (!opened)
            return fail(*entry, file.errorString());
        // Another user's file may have been laid with a mode that lets him read what replaces it.
        const QFileInfo earlier(entry->Name);
        if (earlier.exists() && earlier.ownerId() != ::geteuid()
            && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return fail(*entry, file.errorString());
        QString why;
        if (!WriteSaveFile(file, entry->Bytes, why))
            return fail(*entry, why);
    }
    for (auto& entry : FEntries) {
        entry->Existed = QFile::exists(entry->Name);
        if (!entry->Existed)
            continue;
        QString why;
        entry->Kept = entry->Name + QStringLiteral(".old~");
        if (!Keep(entry->Name, entry->Kept, why)) {
            entry->Kept.clear();
            return fail(*entry, why);
        }
    }
    for (size_t i = 0; i < FEntries.size(); ++i) {
        TEntry& entry = *FEntries[i];
        QString why;
        const bool placed = CommitSaveFile(*entry.File, why);
        entry.File.reset();
        if (!placed) {
            PutBack(i);
            return fail(entry, why);
        }
    }
    return true;
}

void TSaveFileSet::Rollback()
{
    PutBack(FEntries.size());
    DropKept();
}

void TSaveFileSet::PutBack(size_t ACount)
{
    for (size_t i = 0; i < ACount && i < FEntries.size(); ++i) {
        TEntry& entry = *FEntries[i];
        std::error_code ec;
        if (!entry.Existed)
            fs::remove(PathOf(entry.Name), ec);
        else if (!entry.Kept.isEmpty()) {
            fs::rename(PathOf(entry.Kept), PathOf(entry.Name), ec);
            if (ec)
                entry.Stranded = true;
            else
                entry.Kept.clear();
        }
    }
}

void TSaveFileSet::DropKept()
{
    for (auto& entry : FEntries)
        if (!entry->Kept.isEmpty() && !entry->Stranded) {
            std::error_code ec;
            fs::remove(PathOf(entry->Kept), ec);
            entry->Kept.clear();
        }
}
