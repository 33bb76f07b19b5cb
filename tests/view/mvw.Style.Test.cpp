/*
 * Checks the program's styles. ApplyStyle must reject an unknown style name and a missing style
 * folder without setting a sheet, and the Light style must give a light window palette and a
 * non-empty sheet. A second test renders a spin box and a combo box under the program style, then
 * counts dark pixels in their button areas through Dark and InkIn. This shows that arrows are
 * drawn and that no dark border is.
 */
#include "view/mvw.Style.h"

#include <gtest/gtest.h>

#include "TextsFit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPalette>
#include <QSpinBox>
#include <QStyleOption>

namespace {

TEST(StyleTest, LightIsFusionWithALightPaletteAndSheet)
{
    const QString folder = QStringLiteral(VELTRANA_SOURCE_DIR "/resources/style");
    EXPECT_FALSE(ApplyStyle("Dark", false, folder));
    EXPECT_FALSE(ApplyStyle("Light", false, "/nonexistent"));
    // Both failed calls return false and leave the application's sheet empty.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    ASSERT_TRUE(ApplyStyle("Light", false, folder));
    // A lightness above 200 of 255 marks the window colour as light.
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 200);
    EXPECT_FALSE(qApp->styleSheet().isEmpty());
}

// Lightness below 160 counts as ink.
bool Dark(const QImage& AImage, int AX, int AY) { return QColor(AImage.pixel(AX, AY)).lightness() < 160; }

// The dark pixels inside ARect of the picture: how many, and how many of them lie on its edge.
struct TInk
{
    int Inside = 0;
    int OnEdge = 0;
};
TInk InkIn(const QImage& AImage, const QRect& ARect)
{
    TInk ink;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            if (Dark(AImage, x, y))
                ++(x == ARect.left() || x == ARect.right() || y == ARect.top() || y == ARect.bottom() ? ink.OnEdge : ink.Inside);
    return ink;
}

// In the Light style a spin box draws an arrow on each of its two buttons (not lines along their
// edges), and a combo box draws its drop-down arrow without a dark edge around the button.
TEST(StyleTest, SpinBoxesShowArrowsAndComboBoxesNoDarkEdge)
{
    const TextsFit::TProgramStyle style;
    QWidget form;
    auto* spin = new QSpinBox(&form);
    spin->setValue(1);
    auto* combo = new QComboBox(&form);
    combo->addItems({QStringLiteral("cm"), QStringLiteral("ft")});
    auto* row = new QHBoxLayout(&form);
    row->addWidget(spin);
    row->addWidget(combo);
    form.show();
    // One pass of events after show lets the widgets be laid out before they are grabbed.
    QCoreApplication::processEvents();

    const QImage spinShot = spin->grab().toImage();
    // The option is filled by hand as the spin box itself would fill it, so subControlRect returns
    // the same button rectangles the style drew into the grab.
    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(spin);
    spinOption.subControls = QStyle::SC_All;
    spinOption.frame = true;
    spinOption.buttonSymbols = spin->buttonSymbols();
    spinOption.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    for (const QStyle::SubControl button : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
        SCOPED_TRACE(button == QStyle::SC_SpinBoxUp ? "up" : "down");
        const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &spinOption, button, spin);
        const TInk ink = InkIn(spinShot, r);
        EXPECT_GE(ink.Inside, 4) << "no arrow on the button";
        EXPECT_EQ(ink.OnEdge, 0) << "dark lines along the button's edges";
    }

    const QImage comboShot = combo->grab().toImage();
    QStyleOptionComboBox comboOption;
    comboOption.initFrom(combo);
    comboOption.subControls = QStyle::SC_All;
    comboOption.frame = true;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &comboOption, QStyle::SC_ComboBoxArrow, combo);
    // The arrow rectangle is shrunk by 2 on each side, so only the glyph is counted and not the
    // button's edges.
    EXPECT_GE(InkIn(comboShot, arrow.adjusted(2, 2, -2, -2)).Inside, 4) << "no drop-down arrow";
    int edge = 0;
    // Scans the three rightmost columns over the full height, then the three bottom rows from the
    // arrow's left edge: the places a border around the drop-down button would lie.
    for (int y = 0; y < comboShot.height(); ++y)
        for (int x = comboShot.width() - 3; x < comboShot.width(); ++x)
            edge += Dark(comboShot, x, y);
    for (int x = arrow.left(); x < comboShot.width(); ++x)
        for (int y = comboShot.height() - 3; y < comboShot.height(); ++y)
            edge += Dark(comboShot, x, y);
    EXPECT_EQ(edge, 0) << "a dark edge along the drop-down button";
}

} // namespace
