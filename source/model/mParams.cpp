/*
 * Answers questions about the command line from Qt's application object: the program's full path,
 * its file name and folder, and its arguments, where index 0 is the program.
 */
#include "model/mParams.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString TParams::FullPath() { return QCoreApplication::applicationFilePath(); }
QString TParams::ExeName() { return QFileInfo(FullPath()).fileName(); }
QString TParams::ExePath() { return QDir(QCoreApplication::applicationDirPath()).absolutePath() + QLatin1Char('/'); }
// The program name is left out of the count, and qMax keeps an empty argument list at zero.
int TParams::GetCount() { return qMax(0, static_cast<int>(QCoreApplication::arguments().size()) - 1); }

QString TParams::GetItems(int Index)
{
    const QStringList args = QCoreApplication::arguments();
    return Index >= 0 && Index < args.size() ? args[Index] : QString();
}
