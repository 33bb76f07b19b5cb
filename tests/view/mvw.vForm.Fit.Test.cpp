// Every dialog of the program as it opens over the main window on a screen of 1024 × 768 and of
// 1280 × 800, in each interface language: it lies whole on that screen, centred, when it opens and
// after the language changes while it is open.
#include "ProgramDialogs.h"
#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.Export.h"
#include "support/DialogAnswer.h"
#include "support/TestScreens.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>

#include <functional>
#include <string>

namespace {


// Runs the event loop five times, so events posted while earlier ones were handled are handled
// too.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

std::string Rect(const QRect& R)
{
    // Formats as "x,y WxH" for failure messages, for example "10,20 300x200".
    return QStringLiteral("%1,%2 %3x%4").arg(R.x()).arg(R.y()).arg(R.width()).arg(R.height()).toStdString();
}

// Whole on the screen, and centred on it.
void ExpectWholeAndCentred(const QWidget* ADialog, const QScreen* AScreen, const char* AWhen)
{
    SCOPED_TRACE(AWhen);
    // Frame geometry includes the window frame, so the whole window must fit the available area.
    // Centres may differ by one pixel to allow for odd sizes.
    const QRect area = AScreen->availableGeometry();
    const QRect frame = ADialog->frameGeometry();
    EXPECT_EQ(ADialog->screen(), AScreen) << "opens on another screen";
    EXPECT_TRUE(area.contains(frame)) << Rect(frame) << " is not whole on " << Rect(area);
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1) << Rect(frame) << " is not centred on " << Rect(area);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1) << Rect(frame) << " is not centred on " << Rect(area);
}

class DialogsOnTheScreen : public ::testing::Test
{
protected:
    DialogsOnTheScreen()
    {
        // Printing goes to a source with no printers while the fixture lives; the destructor
        // clears the hooks again.
        TvGlucosePrintDlg::Hooks().Printers = [] { return std::make_shared<ProgramDialogs::TNoPrinters>(); };
        // One person is stored so that cases on the readings page have someone to show.
        PersonID = ProgramDialogs::StorePerson();
    }
    ~DialogsOnTheScreen() override
    {
        TvGlucosePrintDlg::Hooks() = {};
        // Switches back to language 1 so later tests start from it.
        TextsFit::SwitchLanguage(1);
    }

    // The main window centred on the screen, as the program places it.
    void PutMainOn(const QScreen* AScreen)
    {
        const QRect area = AScreen->availableGeometry();
        // Puts the frame's centre on the area's centre using QRect's inclusive centre. For an area
        // at 0,0 that is 1024 wide, the centre x is 511, so a frame 800 wide lands at x 111.
        W.Main->move(area.center() - QPoint(W.Main->frameGeometry().width() / 2, W.Main->frameGeometry().height() / 2));
        Settle();
    }

    void ShowPerson()
    {
        // Sends the stored person's ID as a selection notice, as cases on the readings page need.
        MsgRouter->Notify(enUserSelect, PersonID);
        Settle();
    }

    QToolButton* PageButton(const char* AName) const { return W.Page->findChild<QToolButton*>(QString::fromLatin1(AName)); }

    TProgramWindows W;
    const TvApplicationFont Font;   // each language in its own font, as the program has it
    qint64 PersonID = 0;
};

} // namespace

TEST_F(DialogsOnTheScreen, EveryDialogIsWholeAndCentredOnTheScreenItOpensOnInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    // When VELTRANA_SHOT_DIR is set, each dialog is also saved there as a PNG; otherwise no files
    // are written.
    const QString shots = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
        const QScreen* screen = TestScreen(size.width(), size.height());
        // A null screen means the platform offers no screen of that size, and the test stops.
        ASSERT_TRUE(screen) << "the test platform has no screen of " << size.width() << "x" << size.height();
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        // Each dialog opens over the main window, so the main window is placed on this screen
        // first.
        PutMainOn(screen);
        for (int language = 0; language < 6; ++language) {
            SCOPED_TRACE(TextsFit::kLanguages[language]);
            for (const ProgramDialogs::TDialogCase& c : ProgramDialogs::Cases(W, PersonID)) {
                SCOPED_TRACE(c.Name);
                // The language is set again before each case, so a language left by the previous
                // case does not carry over.
                TextsFit::SwitchLanguage(language);
                if (c.OnReadings)
                    ShowPerson();
                bool seen = false;
                // The QPointer turns null if the dialog is destroyed, for instance by closing or
                // by a language switch, so every later use checks it first.
                QPointer<QWidget> dialog;
                const auto look = [&](QWidget& AShown) {
                    dialog = &AShown;
                    seen = true;
                    Settle();
                    ExpectWholeAndCentred(dialog, screen, "as it opens");
                    if (!shots.isEmpty()) {
                        QDir().mkpath(shots);
                        dialog->grab().save(QStringLiteral("%1/%2-%3x%4-%5.png")
                                                .arg(shots, QString::fromLatin1(c.Name)).arg(size.width()).arg(size.height())
                                                .arg(QString::fromLatin1(TextsFit::kLanguages[language])));
                    }
                    // Another language while it is open lays it out anew.
                    TextsFit::SwitchLanguage(language == 3 ? 5 : 3);
                    // Switching to 3, or to 5 when the language already is 3, makes sure a real
                    // change happens.
                    Settle();
                    if (dialog)
                        ExpectWholeAndCentred(dialog, screen, "after a change of language");
                    TextsFit::SwitchLanguage(language);
                    Settle();
                    if (dialog)
                        ExpectWholeAndCentred(dialog, screen, "after a change back");
                    if (dialog)
                        dialog->close();
                };
                // A modal dialog blocks inside Open, so the answer object is set up first to run
                // look once the dialog shows. A modeless one returns at once and is looked up
                // afterwards.
                if (c.Modal) {
                    const TDialogAnswer answer = TDialogAnswer::Run(look);
                    c.Open();
                } else {
                    c.Open();   // a window that does not wait for its answer
                    Settle();
                    if (QWidget* shown = ProgramDialogs::OpenDialog())
                        look(*shown);
                }
                Settle();
                // seen stays false when no dialog appeared, whichever way the case opened it.
                EXPECT_TRUE(seen) << "no dialog opened";
                if (dialog)
                    dialog->close();
                Settle();
                // A user-list notice is sent after every case, so each case starts from the same
                // page.
                MsgRouter->Notify(enUserListFormOpen);
                Settle();
            }
        }
    }
}

// The report dialog as the readings page opens it on a screen of 1024 × 768: its headings and its
// zoom choices lie on the screen, in the side panel's view, where a person can click them.
TEST_F(DialogsOnTheScreen, PrintDialogShowsItsHeadingsAndZoomChoicesOnTheScreen)
{
    const TextsFit::TProgramStyle style;
    const QScreen* screen = TestScreen(1024, 768);
    ASSERT_TRUE(screen);
    PutMainOn(screen);
    for (int language = 0; language < 6; ++language) {
        SCOPED_TRACE(TextsFit::kLanguages[language]);
        TextsFit::SwitchLanguage(language);
        ShowPerson();
        bool seen = false;
        // Run waits for a TvGlucosePrintDlg to show; the button click below opens it, and the
        // lambda checks it before closing it.
        const TDialogAnswer answer = TDialogAnswer::Run<TvGlucosePrintDlg>([&](TvGlucosePrintDlg& opened) {
            TvGlucosePrintDlg* dialog = &opened;
            seen = true;
            Settle();
            auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("ScrollBox"));
            ASSERT_TRUE(scroll);
            // The viewport's rectangle in global coordinates. A control must lie inside it, not
            // merely inside the scroll area, to be visible without scrolling.
            const QRect view(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size());
            for (const char* name : {"LabelReport", "LabelReportSetting", "LabelPrevieSetting", "RadioButtonTrackBar", "TrackBar",
                                     "RadioButtonPageWidth", "LabelPageWidth", "RadioButtonWholePage", "LabelWholePage"}) {
                SCOPED_TRACE(name);
                const QWidget* w = dialog->findChild<QWidget*>(QString::fromLatin1(name));
                ASSERT_TRUE(w) << name;
                const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
                // Each widget's own global rectangle must lie both on the screen's available area
                // and inside the viewport.
                EXPECT_TRUE(screen->availableGeometry().contains(at)) << name << " " << Rect(at) << " is off the screen";
                EXPECT_TRUE(view.contains(at)) << name << " " << Rect(at) << " is cut by the side panel " << Rect(view);
            }
            dialog->close();
        });
        // The export report button on the readings page opens the dialog awaited above.
        PageButton("ButtonExportReport")->click();
        Settle();
        EXPECT_TRUE(seen);
        MsgRouter->Notify(enUserListFormOpen);
        Settle();
    }
}
