#pragma once

#include <QList>
#include <QString>

#include <sys/types.h>

// The name of the single-instance lock and the executable by which older instances are found.
inline constexpr const char kInstanceLockName[] = "VeltranaDMS1.3";
inline constexpr const char kProgramExecutableName[] = "VeltranaDMS";
inline constexpr int kKillWaitMs = 2000;

// Processes of the calling user whose executable's file name equals AName, ASCII letters compared
// without regard to case; the calling process only when AIncludeSelf.
QList<pid_t> FindProcessesByName(const QString& name, bool includeSelf);

// Ends every such process (the first one only unless AAll): SIGTERM, then up to 2000 ms for it to
// go. A process that cannot be signalled or does not end stays, silently. True when at least one
// process was ended.
bool KillProcessByName(const QString& name, bool all, bool includeSelf);

// Takes the per-user instance lock (in the user's runtime folder) and keeps it for the life of the
// process. When another instance holds it, every other instance of the program is ended and this
// one carries on: the newest start wins. True when this process holds the lock afterwards.
bool StartSingleInstance();

// The lock file used by StartSingleInstance; it holds the pid of its owner.
QString InstanceLockPath();
