#include "view/mvw.Style.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

namespace {

TEST(StyleTest, LightIsFusionWithALightPaletteAndSheet)
{
    const QString folder = QStringLiteral(VELTRANA_SOURCE_DIR "/resources/style");
    EXPECT_FALSE(ApplyStyle("Dark", false, folder));
    EXPECT_FALSE(ApplyStyle("Light", false, "/nonexistent"));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    ASSERT_TRUE(ApplyStyle("Light", false, folder));
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

} // namespace
