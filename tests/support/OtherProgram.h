#pragma once
// Another program that has the program's database file open, as sqlite3, a backup tool or a second
// copy on a shared data folder would: a connection of its own, open for as long as it lives.
#include <QString>

struct sqlite3;

class TOtherProgram
{
public:
    explicit TOtherProgram(const QString& AFileName = QStringLiteral("db.s3db"));
    ~TOtherProgram();
    TOtherProgram(const TOtherProgram&) = delete;
    TOtherProgram& operator=(const TOtherProgram&) = delete;

    // Runs the statements; an error fails the test that called it.
    void Exec(const QString& ASql);
    // Holds the database as "BEGIN IMMEDIATE; UPDATE users ..." does until Release.
    void Hold();
    void Release();

    // How long the program waits for a held database ("busy_timeout" of db.conf in the current
    // folder), so that a test need not wait the shipped five seconds.
    static void SetBusyTimeout(int AMilliseconds);

private:
    sqlite3* FDB = nullptr;
};
