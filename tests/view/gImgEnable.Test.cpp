/*
 * Exercises TgImgEnable on real widgets. A click hands its modal result to the dialog the toggle
 * sits on and flips the value only when clicking is enabled; a non-zero result ends a modal
 * dialog. Auto-size follows the picture last painted, and the widget draws the picture of its
 * current value, or only its caption when it has no pictures. Picture makes solid-colour pixmaps,
 * so size and colour show which picture was used.
 */
#include "view/gImgEnable.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

QPixmap Picture(int w, int h, Qt::GlobalColor color)
{
    QPixmap p(w, h);
    p.fill(color);
    return p;
}

TEST(TgImgEnable, AClickHandsItsModalResultToTheDialogAndTogglesOnlyWhenEnabled)
{
    // The form's result is set to 99 first, so both the disabled case's 7 and the enabled case's 0
    // show up as written. The value starts false and becomes true only in the enabled case.
    struct TCase { const char* Title; bool ClickEnabled; int ModalResult; bool ValueAfter; int Clicks; };
    for (const TCase& c : {TCase{"disabled: no toggle, no OnClick", false, 7, false, 0},
                           TCase{"enabled: toggles and fires", true, 0, true, 1}}) {
        SCOPED_TRACE(c.Title);
        QDialog form;
        auto* toggle = new TgImgEnable(&form);
        toggle->resize(24, 24);
        toggle->SetClickEanbled(c.ClickEnabled);
        toggle->SetModalResult(c.ModalResult);
        form.setResult(99);
        form.show();
        QSignalSpy clicks(toggle, &TgImgEnable::OnClick);
        QTest::mouseClick(toggle, Qt::LeftButton);
        EXPECT_EQ(toggle->Value(), c.ValueAfter);
        EXPECT_EQ(clicks.count(), c.Clicks);
        EXPECT_EQ(form.result(), c.ModalResult) << "also a result of 0 is handed on";
    }
}

TEST(TgImgEnable, AResultOfZeroDoesNotCloseAModalDialogAnotherDoes)
{
    QDialog form;
    auto* none = new TgImgEnable(&form);
    none->setGeometry(0, 0, 24, 24);
    auto* ok = new TgImgEnable(&form);
    ok->setGeometry(30, 0, 24, 24);
    ok->SetModalResult(1);
    bool stillOpenAfterNone = false;
    // Posted to run inside exec's event loop. Clicking the toggle with result 0 must leave the
    // dialog open; the toggle with result 1 then ends exec with 1.
    QTimer::singleShot(0, &form, [&] {
        QTest::mouseClick(none, Qt::LeftButton);
        stillOpenAfterNone = form.isVisible();
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    // If the clicks do not close the dialog, the guard ends it with 55 after three seconds, so the
    // test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &form, [&] { form.done(55); });
    guard.start(3000);
    EXPECT_EQ(form.exec(), 1);
    EXPECT_TRUE(stillOpenAfterNone);
}

TEST(TgImgEnable, AutoSizeTakesTheSizeOfThePictureItDraws)
{
    QWidget host;
    auto* toggle = new TgImgEnable(&host);
    toggle->SetImgTrue(Picture(24, 24, Qt::green));
    toggle->SetImgFalse(Picture(16, 10, Qt::red));
    // With auto-size on and nothing painted yet, the toggle measures 24 by 24, the True picture's
    // size. Once painted with value false it is 16 by 10, the False picture's size, and it returns
    // to 24 by 24 after the True picture is painted.
    toggle->SetAutoSize(true);
    EXPECT_EQ(toggle->size(), QSize(24, 24));
    host.show();
    toggle->grab();   // paints the False picture
    EXPECT_EQ(toggle->size(), QSize(16, 10));
    toggle->SetValue(true);
    toggle->grab();
    EXPECT_EQ(toggle->size(), QSize(24, 24));
}

TEST(TgImgEnable, DrawsThePictureOfItsValueAndOnlyTheCaptionWithoutPictures)
{
    QWidget host;
    host.setAutoFillBackground(true);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Window, Qt::white);
    host.setPalette(pal);
    host.resize(40, 40);
    auto* toggle = new TgImgEnable(&host);
    toggle->setGeometry(0, 0, 24, 24);
    toggle->SetImgTrue(Picture(24, 24, Qt::green));
    toggle->SetImgFalse(Picture(24, 24, Qt::red));
    host.show();
    // Pixel 12,12 lies inside the 24-pixel toggle at 0,0, so its colour shows which picture was
    // painted: red for false, green after SetValue(true).
    EXPECT_EQ(host.grab().toImage().pixelColor(12, 12), QColor(Qt::red));
    toggle->SetValue(true);
    EXPECT_EQ(host.grab().toImage().pixelColor(12, 12), QColor(Qt::green));

    // A toggle with no pictures is grabbed on its own; any pixel with lightness under 128 counts
    // as caption ink.
    auto* bare = new TgImgEnable(&host);
    bare->setGeometry(0, 0, 40, 40);
    bare->SetCaption("X");
    const QImage shot = bare->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += shot.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 0) << "the caption is drawn";
}

} // namespace
