#pragma once

#include <QString>

// The one folder the program keeps its data in (database, mapping files, logs): the environment
// variable VELTRANA_DATA_DIR when set, else ~/.local/share/Veltrana/VeltranaDMS (the XDG data home).
QString ProgramDataFolder();
