#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// Starts a system program (sleep, sh) under another file name, so tests can make processes whose
// executable name they choose. The copy lives in the test's own folder.
std::unique_ptr<QProcess> StartCopyOf(const QString& program, const QString& asName, const QStringList& arguments);

// Waits, serving events, until the process has ended (true) or the time is up (false).
bool Ended(QProcess& process, int timeoutMs);
// Still running a moment later.
bool StillRunning(QProcess& process);

