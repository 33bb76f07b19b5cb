#pragma once
// The test main (TestMain.cpp) runs each test program offscreen and gives every test a fresh
// temporary folder: HOME and the XDG folders are inside it and it is the current folder. After each
// test it frees what the test left in the process (registries, log sink, reader library state).
// QCoreApplication::instance() is a QApplication, made once for the whole program.

#include <QString>

// Makes AROOT the test's folder as the test main does: HOME and the XDG folders inside it, the
// current folder, and no VELTRANA_DATA_DIR.
void UseTestFolder(const QString& ARoot);
