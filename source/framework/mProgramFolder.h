#pragma once

#include <QString>

// The one folder the program keeps its data in (database, mapping files, logs): the environment
// variable VELTRANA_DATA_DIR when set, else ~/.local/share/Veltrana/VeltranaDMS (the XDG data home).
QString ProgramDataFolder();

// Makes the missing folders of ProgramDataFolder() for this user alone. The default place, when it
// is this user's, is made this user's alone with the files in it: earlier versions left it
// readable by everyone. A folder named by VELTRANA_DATA_DIR keeps its modes. False, with the
// system's reason, when the folder cannot be made or its modes cannot be set.
bool ProgramDataFolderMake(QString& AReason);
