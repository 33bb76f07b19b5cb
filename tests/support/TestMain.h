#pragma once
// The test main (TestMain.cpp) runs each test program offscreen in its own temporary folder,
// which is also the current directory; QCoreApplication::instance() is a QApplication.
