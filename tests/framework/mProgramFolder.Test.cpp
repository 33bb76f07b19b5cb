#include "framework/mProgramFolder.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

TEST(ProgramFolderTest, EnvironmentOrTheUsersDataHome)
{
    const QByteArray saved = qgetenv("VELTRANA_DATA_DIR");
    qputenv("VELTRANA_DATA_DIR", "/srv/veltrana");
    EXPECT_EQ(ProgramDataFolder(), "/srv/veltrana");
    qunsetenv("VELTRANA_DATA_DIR");
    // The test main points XDG_DATA_HOME into the test's folder.
    EXPECT_EQ(ProgramDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + "/Veltrana/VeltranaDMS");
    qputenv("VELTRANA_DATA_DIR", "");
    EXPECT_TRUE(ProgramDataFolder().endsWith("/Veltrana/VeltranaDMS"));
    if (!saved.isNull())
        qputenv("VELTRANA_DATA_DIR", saved);
}

} // namespace
