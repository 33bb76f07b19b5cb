// The report's note dialog: OK hands the text back; Cancel, Esc in the note and the close box
// leave the note as it was.
#include "view/_v.Glucose.Report.MemoDlg.h"

#include "FormFixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

TEST(ReportNoteDialog, OkGivesTheTextAndEveryOtherWayLeavesTheNote)
{
    const TFormFixture fixture;
    struct TCase
    {
        const char* Name;
        // Closes the open dialog in one way; Ok says whether that way should accept the text.
        std::function<void(TvGlucoseReportNoteDlg&)> Close;
        bool Ok;
    };
    const auto button = [](const char* AName) {
        return [AName](TvGlucoseReportNoteDlg& ADialog) {
            ADialog.findChild<QPushButton*>(QString::fromLatin1(AName))->click();
        };
    };
    const TCase cases[] = {
        {"OK", button("ButtonOk"), true},
        {"Cancel", button("ButtonCancel"), false},
        {"Esc in the note", [](TvGlucoseReportNoteDlg& ADialog) { QTest::keyClick(ADialog.Memo(), Qt::Key_Escape); },
            false},
        {"the close box", [](TvGlucoseReportNoteDlg& ADialog) { ADialog.close(); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        bool seen = false;
        // Open blocks in the dialog's own event loop, so these steps run from a zero-delay timer
        // that fires once that loop is running and the dialog is the active modal widget.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TvGlucoseReportNoteDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            EXPECT_TRUE(dialog->Memo()->hasFocus()) << "the note has the focus at start";
            // Ctrl+End moves the caret to the end of "Fasting" so the typed text is appended.
            QTest::keyClick(dialog->Memo(), Qt::Key_End, Qt::ControlModifier);
            QTest::keyClicks(dialog->Memo(), QStringLiteral(" more"));
            c.Close(*dialog);
            // A way that leaves the dialog open would keep Open blocked, so it is closed with
            // mrCancel to let the loop end.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "still open";
                dialog->done(mrCancel);
            }
        });
        QString note = QStringLiteral("Fasting");
        EXPECT_EQ(TvGlucoseReportNoteDlg::Open(note), c.Ok);
        // Checks that the timer found the dialog; without this, the cases that keep the note could
        // pass even if the steps never ran.
        EXPECT_TRUE(seen);
        EXPECT_EQ(note, c.Ok ? QStringLiteral("Fasting more") : QStringLiteral("Fasting"));
    }
}
