/*
 * Wraps one sqlite3 connection that the program under test does not own. The constructor opens it
 * read-write and the destructor closes it. Exec fails the test on any error, Hold and Release
 * bracket a write lock, and SetBusyTimeout edits db.conf.
 */
#include "support/OtherProgram.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>
#include <sqlite3.h>

TOtherProgram::TOtherProgram(const QString& AFileName)
{
    // Without SQLITE_OPEN_CREATE, the file must already exist. A failed open only fails the
    // expectation, and sqlite3_errmsg is used when a handle came back.
    const int rc = sqlite3_open_v2(QFile::encodeName(AFileName).constData(), &FDB, SQLITE_OPEN_READWRITE, nullptr);
    EXPECT_EQ(rc, SQLITE_OK) << (FDB ? sqlite3_errmsg(FDB) : "no connection");
}

// sqlite3_close_v2 accepts a null handle.
TOtherProgram::~TOtherProgram() { sqlite3_close_v2(FDB); }

void TOtherProgram::Exec(const QString& ASql)
{
    char* error = nullptr;
    const int rc = sqlite3_exec(FDB, ASql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << ASql.toStdString() << ": " << (error ? error : "");
    sqlite3_free(error);
}

// BEGIN IMMEDIATE takes the write lock at once. The UPDATE with WHERE 0 changes no row, and the
// lock holds until Release commits.
void TOtherProgram::Hold() { Exec(QStringLiteral("BEGIN IMMEDIATE; UPDATE users SET ID = ID WHERE 0")); }

void TOtherProgram::Release() { Exec(QStringLiteral("COMMIT")); }

void TOtherProgram::SetBusyTimeout(int AMilliseconds)
{
    QFile f(QStringLiteral("db.conf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole JSON is read and written back with only persistence.release.busy_timeout changed.
    QJsonObject root = QJsonDocument::fromJson(f.readAll()).object();
    f.close();
    QJsonObject persistence = root.value(QStringLiteral("persistence")).toObject();
    QJsonObject release = persistence.value(QStringLiteral("release")).toObject();
    release.insert(QStringLiteral("busy_timeout"), AMilliseconds);
    persistence.insert(QStringLiteral("release"), release);
    root.insert(QStringLiteral("persistence"), persistence);
    // Truncate ensures that a shorter document leaves no old tail behind.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QJsonDocument(root).toJson());
}
