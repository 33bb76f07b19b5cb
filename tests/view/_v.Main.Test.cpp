#include "view/_v.Main.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowTest, MainWindowIsATopLevelWindowWithTheProgramsTitle)
{
    {
        TvMain main;
        EXPECT_EQ(vMain, &main);
        EXPECT_TRUE(main.isWindow());
        EXPECT_EQ(main.windowTitle(), "VeltranaDMS");
        EXPECT_EQ(main.windowType(), Qt::Window);   // not a tool window, which would stay off the task bar
    }
    EXPECT_EQ(vMain, nullptr);
}

} // namespace
