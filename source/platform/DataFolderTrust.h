#pragma once
// Whether the files the program reads from its data folder are the ones its user meant: no one
// else may have laid them or be able to change them.
#include <QString>
#include <QStringList>

// Empty when the files AFileNames of the folder AFolder (missing ones included: the program lays
// them) may be relied on. Otherwise the reason, naming the folder or file and the command that
// mends it. Refused are a folder every user may write (sticky or not: anyone may lay a file before
// the first start there), a file every user may write, and a file or link of another user, unless
// the folder is shared through its group, whose members may lay its files anyway.
QString DataFolderRefusal(const QString& AFolder, const QStringList& AFileNames);
