// The export dialog over the real units: validation on every change, the proposed name across a
// format change, the question before replacing a file, a failed write, the date swap.
#include "view/_v.Glucose.ExportDlg.h"
#include "framework/mMsgRouter.Keys.h"

#include "Accessible.h"
#include "FormFixture.h"
#include "TextsFit.h"
#include "ViewReadings.h"
#include "platform/mUtils.Desktop.h"
#include "support/FixtureSubscriptions.h"
#include "support/UnitsFixture.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.FileWorkCompleteDlg.h"
#include "viewmodel/vm.Glucose.ExportDlg.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {


// Every test starts with ten days of readings on show. Completion notices are recorded, and the
// dialog's two static hooks are replaced so no message box appears: AskReplace records the name
// and answers with Replace, and ShowError records the text.
class ExportDialog : public ::testing::Test
{
protected:
    ExportDialog()
    {
        InstallDialogOpeners();
        TViewReadings::Show(TViewReadings::TenDays());
        // Each completion notice's file name is collected, so a test can check that a write
        // produced exactly one notice, or none when it failed.
        FSubscriptions.On(enFileWorkCompleteDlgOpen, [this](const QString& AFileName) { Completed << AFileName; });
        // The file-complete dialog is not part of these tests.
        VMList->Get<TvmFileWorkCompleteDlg>()->SetOnOpen(nullptr);
        // The previous hooks are kept so the destructor can put them back. Without that, later
        // tests would call lambdas that capture a destroyed fixture.
        FAsk = TvGlucoseExportDlg::AskReplace;
        FError = TvGlucoseExportDlg::ShowError;
        // The answer is whatever the test put in Replace beforehand; every asked name lands in
        // Asked.
        TvGlucoseExportDlg::AskReplace = [this](QWidget*, const QString& AName) {
            Asked << AName;
            return Replace;
        };
        TvGlucoseExportDlg::ShowError = [this](QWidget*, const QString& AText) { Errors << AText; };
    }
    ~ExportDialog() override
    {
        // Hooks are restored first, then the subscriptions, openers and remaining top-level
        // widgets are released, the reverse of the setup.
        TvGlucoseExportDlg::AskReplace = FAsk;
        TvGlucoseExportDlg::ShowError = FError;
        FSubscriptions.End();
        RemoveDialogOpeners();
        TFormFixture::FreeTopLevels();
    }

    // Opens the export as a page does; ABody works the dialog, which then has ended or not.
    bool Run(TOutputFmt AFmt, const std::function<void(TvGlucoseExportDlg&)>& ABody)
    {
        auto* vm = VMList->Get<TvmGlucoseExportDlg>();
        // The open callback builds the dialog on the stack, shows it and runs ABody without a
        // modal loop, so the body drives it step by step. The callback answers true only if the
        // dialog ended with mrOk.
        vm->SetOnOpen([&] {
            TvGlucoseExportDlg dialog;
            dialog.show();
            ABody(dialog);
            return dialog.result() == mrOk;
        });
        // The export is opened through the router as a page opens it. The tests read the returned
        // value as the callback's answer, so false means the dialog did not end with mrOk.
        return MsgRouter->Excute(enGlucoseExportDlgOpen, TGlucoseExportInfo{AFmt, 0});
    }

    // Lookups go by object name; findChild gives null when no child has that name.
    static QLineEdit* Edit(QWidget& d) { return d.findChild<QLineEdit*>("EditOutput"); }
    static QPushButton* Ok(QWidget& d) { return d.findChild<QPushButton*>("ButtonOk"); }
    static QRadioButton* Radio(QWidget& d, const char* AName) { return d.findChild<QRadioButton*>(AName); }

    TUnitsFixture Fixture;
    QStringList Completed, Asked, Errors;
    // Starts at false, so an unprepared test answers No to a replace question.
    bool Replace = false;

private:
    TFixtureSubscriptions FSubscriptions;
    std::function<bool(QWidget*, const QString&)> FAsk;
    std::function<void(QWidget*, const QString&)> FError;
};

} // namespace

TEST_F(ExportDialog, OpensWithTheProposedNameAndCountsInTheCaptions)
{
    // The expected name is this path joined directly with the file name, so the path carries its
    // own trailing separator.
    const QString docs = SpecialFolderPath(CSIDL_PERSONAL);
    Run(TOutputFmt::ofExcel, [&](TvGlucoseExportDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Export glucose data");
        EXPECT_EQ(Edit(d)->text(), docs + "VeltranaDMS.xls");
        EXPECT_TRUE(Radio(d, "ButtonSaveToFile")->isChecked());
        EXPECT_TRUE(Radio(d, "ButtonExcel")->isChecked());
        EXPECT_TRUE(Radio(d, "ButtonComplete")->isChecked());
        // Both captions count the ten readings and give their first and last dates; the custom
        // period starts as the whole range.
        EXPECT_EQ(Radio(d, "ButtonComplete")->text(), "Complete Period (10, 03/01/2024 ~ 03/10/2024)");
        EXPECT_EQ(Radio(d, "ButtonCustom")->text(), "Custome Period (10, 03/01/2024 ~ 03/10/2024)");
        EXPECT_TRUE(Ok(d)->isEnabled());
    });
}

TEST_F(ExportDialog, EmptyingTheNameByTypingDisablesOk)
{
    Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        ASSERT_TRUE(Ok(d)->isEnabled());
        // Select-all plus a Delete key goes through real key events, so the validation on each
        // text change runs as it does for typing.
        Edit(d)->selectAll();
        QTest::keyClick(Edit(d), Qt::Key_Delete);
        EXPECT_TRUE(Edit(d)->text().isEmpty());
        EXPECT_FALSE(Ok(d)->isEnabled());
        QTest::keyClicks(Edit(d), "a.csv");
        EXPECT_TRUE(Ok(d)->isEnabled());
    });
}

TEST_F(ExportDialog, FormatChangeProposesAFreshNameInsteadOfAnExistingFile)
{
    const QString docs = SpecialFolderPath(CSIDL_PERSONAL);
    // A file already at the CSV name the dialog would propose forces it to number its proposal.
    QFile existing(docs + "VeltranaDMS.csv");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    const bool ok = Run(TOutputFmt::ofExcel, [&](TvGlucoseExportDlg& d) {
        QTest::mouseClick(Radio(d, "ButtonCsv"), Qt::LeftButton);
        // The proposal takes the numbered name (2) instead of the taken VeltranaDMS.csv.
        EXPECT_EQ(Edit(d)->text(), docs + "VeltranaDMS (2).csv");
        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    // A fresh name needs no replace question, and the older file keeps its bytes.
    EXPECT_TRUE(Asked.isEmpty());
    QFile kept(docs + "VeltranaDMS.csv");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "keep me");
    EXPECT_TRUE(QFileInfo::exists(docs + "VeltranaDMS (2).csv"));
    EXPECT_EQ(Completed, QStringList({docs + "VeltranaDMS (2).csv"}));
}

TEST_F(ExportDialog, FormatChangeSwapsTheExtensionOfAChosenName)
{
    Run(TOutputFmt::ofExcel, [&](TvGlucoseExportDlg& d) {
        // For a name the user set, the folder and stem stay; only the extension follows the
        // format.
        Edit(d)->setText("/tmp/x/readings.xls");
        QTest::mouseClick(Radio(d, "ButtonCsv"), Qt::LeftButton);
        EXPECT_EQ(Edit(d)->text(), "/tmp/x/readings.csv");
        Edit(d)->setText("/tmp/x/readings");
        QTest::mouseClick(Radio(d, "ButtonExcel"), Qt::LeftButton);
        // With no extension, the name is left exactly as it was.
        EXPECT_EQ(Edit(d)->text(), "/tmp/x/readings");
    });
}

TEST_F(ExportDialog, AnExistingFileIsReplacedOnlyAfterAYes)
{
    const QString target = QDir::currentPath() + "/mine.csv";
    {
        // Written before the dialog opens, so that Ok meets an existing file.
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // First pass: a No keeps the dialog open, so Run gives false and the file still reads "old".
    Replace = false;
    bool ok = Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        Edit(d)->setText(target);
        QTest::mouseClick(Ok(d), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible()) << "a No keeps the dialog open";
        EXPECT_TRUE(d.isEnabled());
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(Asked, QStringList({target}));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "old");
    f.close();

    // Second pass: a Yes lets the export overwrite the file, which now starts with the first
    // reading's quoted date.
    Replace = true;
    ok = Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        Edit(d)->setText(target);
        QTest::mouseClick(Ok(d), Qt::LeftButton);
    });
    EXPECT_TRUE(ok);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("\"03/01/2024\""));
}

TEST_F(ExportDialog, FailedWriteIsShownAndNothingIsOffered)
{
    // A plain file named blocker means blocker/readings.csv cannot be created, because a file
    // cannot hold another file, so the write fails.
    QFile blocker(QDir::currentPath() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = QDir::currentPath() + "/blocker/readings.csv";
    const bool ok = Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        Edit(d)->setText(target);
        QTest::mouseClick(Ok(d), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.isEnabled());
    });
    EXPECT_FALSE(ok);
    // Exactly one error, and it names the path; no completion notice and no file follow.
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.first().contains("blocker")) << Errors.first().toStdString();
    EXPECT_TRUE(Completed.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ExportDialog, BeginAfterEndIsSwappedAndCounted)
{
    Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        auto* begin = d.findChild<QDateEdit*>("DatePickerBegin");
        auto* end = d.findChild<QDateEdit*>("DatePickerEnd");
        // Changing either date selects the custom period by itself.
        end->setDate(QDate(2024, 3, 3));
        EXPECT_TRUE(Radio(d, "ButtonCustom")->isChecked());
        // A begin after the end swaps the two: 03/08 and 03/03 become 03/03 ~ 03/08, counted as
        // six readings, one per day from the 3rd to the 8th.
        begin->setDate(QDate(2024, 3, 8));
        EXPECT_EQ(begin->date(), QDate(2024, 3, 3));
        EXPECT_EQ(end->date(), QDate(2024, 3, 8));
        EXPECT_EQ(Radio(d, "ButtonCustom")->text(), "Custome Period (6, 03/03/2024 ~ 03/08/2024)");
    });
}

TEST_F(ExportDialog, MailDestinationKeepsTheNameAndLocksTheFileBox)
{
    Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        auto* mail = Radio(d, "ButtonSendToEmail");
        mail->setEnabled(true);   // whether a mail program exists is the machine's
        mail->click();
        // Mail disables the file box but keeps its name, so switching back to a file finds the
        // name unchanged.
        EXPECT_FALSE(Edit(d)->isEnabled());
        EXPECT_FALSE(Edit(d)->text().isEmpty());
        Radio(d, "ButtonSaveToFile")->click();
        EXPECT_TRUE(Edit(d)->isEnabled());
    });
}

TEST_F(ExportDialog, ScreenReaderActionsChooseTheFormatAndTheDestination)
{
    // Each toggle action offered to screen readers must act like a click on the same buttons.
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        Run(TOutputFmt::ofExcel, [&](TvGlucoseExportDlg& d) {
            Edit(d)->setText("/tmp/x/readings.xls");
            // An ASSERT inside the lambda leaves only the lambda; the loop goes on with the next
            // action.
            ASSERT_TRUE(DoAccessibleAction(Radio(d, "ButtonCsv"), action));
            EXPECT_EQ(Edit(d)->text(), "/tmp/x/readings.csv");
            auto* mail = Radio(d, "ButtonSendToEmail");
            mail->setEnabled(true);
            ASSERT_TRUE(DoAccessibleAction(mail, action));
            EXPECT_FALSE(Edit(d)->isEnabled());
            ASSERT_TRUE(DoAccessibleAction(Radio(d, "ButtonSaveToFile"), action));
            EXPECT_TRUE(Edit(d)->isEnabled());
        });
    }
}

TEST_F(ExportDialog, ThePeriodButtonsAreAnnouncedByTheirCaptions)
{
    Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
        d.findChild<QDateEdit*>("DatePickerEnd")->setDate(QDate(2024, 3, 3));
        QRadioButton* custom = Radio(d, "ButtonCustom");
        EXPECT_TRUE(custom->text().contains("03/03/2024"));
        // The announced name is the whole caption, count and dates included.
        EXPECT_EQ(AccessibleName(custom), custom->text());
    });
}

TEST_F(ExportDialog, MailIsOfferedOnlyWithAMailProgramAndAFailedHandOverIsShown)
{
    // Puts the mail-program check back on every way out of the test, including a failed ASSERT.
    const auto restore = qScopeGuard([] { SetMailProgramFound(nullptr); });
    auto* vm = VMList->Get<TvmGlucoseExportDlg>();
    int handedOver = 0;
    // The hand-over is made to fail every time, so a mail choice must end in an error while the
    // dialog stays open.
    vm->SetOnMail([&](const QString&) {
        ++handedOver;
        return TMailHandOver::Failed;
    });
    // Without a mail program, the mail choice is disabled and the body returns at once. The dialog
    // then never ends with mrOk, so Run gives false in both passes.
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found);
        SetMailProgramFound([found] { return found; });
        const bool ok = Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
            EXPECT_EQ(Radio(d, "ButtonSendToEmail")->isEnabled(), found);
            if (!found)
                return;
            Radio(d, "ButtonSendToEmail")->click();
            QTest::mouseClick(Ok(d), Qt::LeftButton);
            EXPECT_TRUE(d.isVisible()) << "the dialog stays for another choice";
            EXPECT_TRUE(d.isEnabled());
        });
        EXPECT_FALSE(ok);
    }
    // Only the pass that has a mail program reaches the hand-over.
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(Errors, QStringList{"The mail program did not take the export."});
    EXPECT_TRUE(Completed.isEmpty());
}

// Esc closes the dialog as Cancel, also once a calendar has dropped down and gone again; nothing
// is written.
TEST_F(ExportDialog, EscClosesAsCancelAlsoAfterTheCalendarHasDroppedDown)
{
    enum class TCalendar { None, ClosedByEsc, ClosedByEnter };
    for (const TCalendar calendar : {TCalendar::None, TCalendar::ClosedByEsc, TCalendar::ClosedByEnter}) {
        SCOPED_TRACE(static_cast<int>(calendar));
        bool closed = false;
        const bool answer = Run(TOutputFmt::ofCsv, [&](TvGlucoseExportDlg& d) {
            Radio(d, "ButtonCustom")->click();
            auto* picker = d.findChild<QDateEdit*>("DatePickerBegin");
            ASSERT_TRUE(picker);
            if (calendar != TCalendar::None) {
                picker->setFocus();
                // A click 8 pixels in from the right edge hits the drop-down arrow and opens the
                // calendar popup.
                QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
                QCoreApplication::processEvents();
                QWidget* popup = picker->calendarWidget()->window();
                ASSERT_TRUE(popup->isVisible()) << "the calendar did not drop down";
                auto* view =
                    picker->calendarWidget()->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
                ASSERT_TRUE(view);
                // The key goes to the calendar's table view, where the popup takes Escape and
                // Return.
                QTest::keyClick(view, calendar == TCalendar::ClosedByEsc ? Qt::Key_Escape : Qt::Key_Return);
                QCoreApplication::processEvents();
                ASSERT_FALSE(popup->isVisible()) << "the calendar stayed";
                // The calendar must consume its key; the dialog itself is still shown.
                ASSERT_TRUE(d.isVisible()) << "the calendar's key closed the dialog";
            } else {
                Edit(d)->setFocus();
            }
            // Where the dialog's keys go (the offscreen platform activates no window).
            QWidget* focus = d.focusWidget();
            ASSERT_TRUE(focus);
            if (calendar != TCalendar::None) {
                // After the popup closes, focus must return to the picker, or the next Escape
                // would go elsewhere.
                EXPECT_EQ(focus, picker) << "the focus is not back on the picker";
            }
            // Escape must close the dialog from the picker as well as from the name box.
            QTest::keyClick(focus, Qt::Key_Escape);
            QCoreApplication::processEvents();
            // Counts as closed only if the dialog is hidden and its result is mrCancel.
            closed = !d.isVisible() && d.result() == mrCancel;
        });
        EXPECT_TRUE(closed);
        EXPECT_FALSE(answer);
        EXPECT_TRUE(Completed.isEmpty());
    }
}

TEST_F(ExportDialog, EveryTextIsWholeInEachLanguage)
{
    Run(TOutputFmt::ofExcel, [](TvGlucoseExportDlg&) {});   // takes the readings of the views
    // The factory gives a fresh dialog for each language that is checked.
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvGlucoseExportDlg>(); });
}

// The calendar that drops down from each date picker names its months and weekdays in the
// interface language, and shows every one of its six week rows whole.
TEST_F(ExportDialog, CalendarsSpeakTheInterfaceLanguageAndShowEveryWeekWhole)
{
    const TextsFit::TProgramStyle style;
    Run(TOutputFmt::ofExcel, [](TvGlucoseExportDlg&) {});   // takes the readings of the views
    struct TCase { int Language; const char* March; const char* Culture; };
    // Each case pairs a language index with its name for March and the locale whose weekday names
    // the calendar should use.
    for (const TCase& c : {TCase{0, "3월", "ko-KR"}, TCase{1, "March", "en-US"}, TCase{2, "三月", "zh-CN"},
                           TCase{3, "maaliskuu", "fi-FI"}, TCase{4, "mars", "sv-SE"}, TCase{5, "marzo", "it-IT"}}) {
        SCOPED_TRACE(TextsFit::kLanguages[c.Language]);
        TextsFit::SwitchLanguage(c.Language);
        TvGlucoseExportDlg dialog;
        dialog.show();
        QCoreApplication::processEvents();
        for (const char* name : {"DatePickerBegin", "DatePickerEnd"}) {
            SCOPED_TRACE(name);
            auto* picker = dialog.findChild<QDateEdit*>(name);
            ASSERT_TRUE(picker);
            // A click on the drop-down button drops the calendar down.
            QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));
            QCoreApplication::processEvents();
            QCalendarWidget* calendar = picker->calendarWidget();
            ASSERT_TRUE(calendar->isVisible()) << "the calendar did not drop down";
            auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
            ASSERT_TRUE(month);
            // Compared in lower case, because the locales differ in whether they capitalise month
            // names.
            EXPECT_EQ(month->text().toLower(), QString::fromUtf8(c.March).toLower());
            auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_TRUE(view);
            const QLocale locale(QString::fromLatin1(c.Culture));
            // The last seven columns are the weekdays; any leading column before them holds week
            // numbers.
            const int firstColumn = view->model()->columnCount() - 7;
            EXPECT_EQ(view->model()->index(0, firstColumn).data().toString(),
                      locale.dayName(locale.firstDayOfWeek(), QLocale::ShortFormat)) << "the weekday names";
            const int rows = view->model()->rowCount();
            // Row 0 is the weekday header and rows 1 to 6 are the weeks.
            ASSERT_EQ(rows, 7) << "a header row and six weeks";
            // Each row's bottom must lie inside the viewport, whose last pixel row is its height
            // minus one.
            for (int r = 0; r < rows; ++r)
                EXPECT_LE(view->visualRect(view->model()->index(r, firstColumn)).bottom(), view->viewport()->height() - 1)
                    << "row " << r << " is cut";
            // Pictures are saved only when the variable names a folder.
            if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
                calendar->window()->grab().save(QStringLiteral("%1/calendar-%2.png").arg(folder, QString::fromLatin1(TextsFit::kLanguages[c.Language])));
            // The popup is hidden before the next picker, so that picker's click opens its own
            // calendar.
            calendar->window()->hide();
        }
    }
    // Back to English, index 1 in the cases above, so later tests read English texts.
    TextsFit::SwitchLanguage(1);
}
