// The "Add to existing user" dialog opened through its router key: OK only with a current row, the
// chosen ID left in the slot on OK, nothing on Cancel, Enter and double-click, and the search box.
#include "view/_v.UserList.SelectDlg.h"

#include "TextsFit.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/DialogAnswer.h"
#include "support/OtherProgram.h"
#include "support/ScreenSize.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.Openers.h"
#include "viewmodel/vm.UserList.Provider.h"
#include "viewmodel/vm.UserList.SelectDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {


// The program's start-up with the view layer's openers.
struct TFixture
{
    // Units is constructed before this body runs and destroyed after the destructor's body, so the
    // dialog openers exist only while the unit fixture does. Each test builds its own TFixture, so
    // the openers are removed again when that test ends.
    TFixture() { InstallDialogOpeners(); }
    ~TFixture() { RemoveDialogOpeners(); }
    TUnitsFixture Units;
};

// Runs AWork on the dialog once it is shown, then the router's answer.
bool OpenWith(const std::function<void(TvUserListSelectDlg&)>& AWork)
{
    // The object Run returns is held in a local, so it stays alive across the Excute call below
    // while the dialog is open.
    const TDialogAnswer answer = TDialogAnswer::Run<TvUserListSelectDlg>([AWork](TvUserListSelectDlg& dialog) {
        AWork(dialog);
        // If AWork left the dialog open and it is still the active modal window, Button1 is
        // clicked so that Excute can return. The empty-list test shows this path gives a false
        // answer with the slot unchanged, the way Cancel does.
        if (dialog.isVisible() && QApplication::activeModalWidget() == &dialog)
            dialog.findChild<QPushButton*>("Button1")->click();
    });
    // Excute opens the dialog through its router key and returns true when the choice was
    // confirmed; the tests read the chosen ID afterwards with Answer.
    return MsgRouter->Excute(enUserListSelectDlgOpen);
}

// Finds the first row whose column 2 text, the full name such as "Bert Nyman", starts with AFirst,
// and returns that cell's index. The match is a case-sensitive prefix, so "Anna" does not pick
// "Hanna Lind". Returns an invalid index when no row matches.
QModelIndex RowOf(TvUserListSelectDlg& ADialog, const QString& AFirst)
{
    QAbstractItemModel* model = ADialog.Grid()->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->index(r, 2).data().toString().startsWith(AFirst))
            return model->index(r, 2);
    return QModelIndex();
}

} // namespace

TEST(UserListSelectDlg, EmptyListKeepsOkDisabledAndCancelLeavesTheSlot)
{
    TFixture fixture;
    // The slot is seeded with 42 so that a dialog that writes nothing can be told apart from one
    // that writes any ID.
    MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{42});
    QString caption, empty;
    bool okEnabled = true;
    const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
        caption = d.windowTitle();
        empty = d.Grid()->EmptyText();
        okEnabled = d.findChild<QPushButton*>("ButtonOk")->isEnabled();
    });
    EXPECT_FALSE(answer);
    EXPECT_EQ(caption, "Add to existing user");
    EXPECT_EQ(empty, "There is no data to display.");
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), 42) << "Cancel leaves the payload untouched";
}

TEST(UserListSelectDlg, OkLeavesTheChosenUsersID)
{
    TFixture fixture;
    // Anna is stored first and with data, so the stored ID only matches if RowOf picked Bert
    // rather than the first row.
    StorePerson({"Anna", "Berg", 2, {}, "1980-01-02 00:00:00.000"});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});

    // Each entry is one way to confirm. All three first make Bert's row current, then confirm
    // through the button, the Return key sent to the grid, or the grid's doubleClicked signal
    // emitted directly.
    const struct
    {
        const char* Name;
        std::function<void(TvUserListSelectDlg&, const QModelIndex&)> Confirm;
    } ways[] = {
        {"OK button", [](TvUserListSelectDlg& d, const QModelIndex& i) {
             d.Grid()->setCurrentIndex(i);
             d.findChild<QPushButton*>("ButtonOk")->click();
         }},
        {"Enter in the grid", [](TvUserListSelectDlg& d, const QModelIndex& i) {
             d.Grid()->setCurrentIndex(i);
             QTest::keyClick(d.Grid(), Qt::Key_Return);
         }},
        {"double click", [](TvUserListSelectDlg& d, const QModelIndex& i) {
             d.Grid()->setCurrentIndex(i);
             Q_EMIT d.Grid()->doubleClicked(i);
         }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.Name);
        // Reseeded to -5 on each pass. Without this, the previous pass's bert would already be in
        // the slot, and the check below would pass even if this way wrote nothing.
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{-5});
        bool disabledFirst = false;
        const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
            // Read before Confirm sets a row, so it records OK's state as the dialog opened, which
            // must be disabled.
            disabledFirst = !d.findChild<QPushButton*>("ButtonOk")->isEnabled();
            w.Confirm(d, RowOf(d, "Bert"));
        });
        EXPECT_TRUE(answer);
        EXPECT_TRUE(disabledFirst);
        EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), bert);
    }
}

// Return in the search box must search rather than confirm. After typing "Bert" and Return, the
// dialog is still open with Bert Nyman's row current. Esc then only empties the box, and OK
// confirms the row the search left current, so the slot holds bert.
TEST(UserListSelectDlg, EnterInTheSearchBoxSearchesAndDoesNotClose)
{
    TFixture fixture;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    StorePerson({"Hanna", "Lind", 0, {}, ""});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});
    MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{0});
    QString found;
    bool stillOpen = false;
    const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
        auto* edit = d.findChild<QLineEdit*>("EditSearch");
        edit->setFocus();
        QTest::keyClicks(edit, "Bert");
        QTest::keyClick(edit, Qt::Key_Return);
        stillOpen = d.isVisible();
        // siblingAtColumn(2) reads the name column whichever column the search made current.
        found = d.Grid()->currentIndex().siblingAtColumn(2).data().toString();
        QTest::keyClick(edit, Qt::Key_Escape);
        // Folds three checks into one: the dialog was open after Return, is still open after this
        // first Esc, and the search text was emptied by it.
        stillOpen = stillOpen && d.isVisible() && edit->text().isEmpty();
        d.findChild<QPushButton*>("ButtonOk")->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(found, "Bert Nyman");
    EXPECT_TRUE(answer);
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), bert);
}

// Esc closes the dialog as Cancel wherever the focus is; in the search box a first Esc empties a
// typed text and the next one closes.
TEST(UserListSelectDlg, EscClosesAsCancelFromTheSearchBoxAndTheList)
{
    TFixture fixture;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    struct TCase
    {
        const char* Focus;
        const char* Typed;
        int Escapes;
    };
    // Cases: with an empty search box, one Esc closes; with "Ann" typed, the first Esc empties the
    // box and the second closes; with focus in the grid, one Esc closes.
    for (const TCase& c : {TCase {"EditSearch", "", 1}, TCase {"EditSearch", "Ann", 2}, TCase {"Grid", "", 1}}) {
        SCOPED_TRACE(std::string(c.Focus) + " \"" + c.Typed + "\"");
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{42});
        bool closed = false;
        const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
            auto* edit = d.findChild<QLineEdit*>("EditSearch");
            QTest::keyClicks(edit, c.Typed);
            // A row is made current first, so a close that wrote that row's ID into the slot would
            // show up as a change from 42.
            d.Grid()->setCurrentIndex(RowOf(d, "Anna"));
            QWidget* focus = d.findChild<QWidget*>(c.Focus);
            focus->setFocus();
            for (int i = 0; i < c.Escapes; ++i) {
                // Checked before each press, so if the dialog closes on the first Esc while "Ann"
                // is typed, this fails and reports how many presses it took.
                EXPECT_TRUE(d.isVisible()) << "closed after " << i << " Esc";
                QTest::keyClick(focus, Qt::Key_Escape);
            }
            // Once the dialog is hidden, OpenWith's fallback click on Button1 is skipped because
            // the dialog is no longer visible.
            closed = !d.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_FALSE(answer);
        EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), 42);
    }
}

// The chosen person was deleted by another program while the dialog was open: OK says so, names the
// person, and the dialog stays with the list as stored now, to choose again.
TEST(UserListSelectDlg, OkOnAPersonDeletedMeanwhileSaysSoAndShowsTheListAgain)
{
    // Bert's row is made current before the other connection deletes him, so the first OK meets a
    // missing person. A second OK on Anna afterwards shows the dialog still confirms and writes
    // her ID.
    TFixture fixture;
    const qint64 anna = StorePerson({"Anna", "Berg", 0, {}, ""});
    const qint64 bert = StorePerson({"Bert", "Nyman", 2, {EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)}, ""});
    TOtherProgram other;
    MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{-5});
    QString told;
    bool stillOpen = false;
    QStringList listed;
    const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
        d.Grid()->setCurrentIndex(RowOf(d, "Bert"));
        // Bert's glucoses and devices rows are deleted before his users row, matched by UserID and
        // by ID respectively.
        other.Exec(QStringLiteral("DELETE FROM glucoses WHERE UserID = %1; DELETE FROM devices WHERE UserID = %1;"
                                  "DELETE FROM users WHERE ID = %1").arg(bert));
        d.findChild<QPushButton*>("ButtonOk")->click();
        // After the click returns, the visible message box is found among the top-level widgets;
        // its text is kept and the box is closed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                told = box->text();
                box->close();
            }
        stillOpen = d.isVisible();
        // Column 2 of every row is collected to show that the list was reloaded without Bert.
        for (int r = 0; r < d.Grid()->model()->rowCount(); ++r)
            listed << d.Grid()->model()->index(r, 2).data().toString();
        d.Grid()->setCurrentIndex(RowOf(d, "Anna"));
        d.findChild<QPushButton*>("ButtonOk")->click();
    });
    EXPECT_EQ(told, "The user \"Bert Nyman\" no longer exists in the database.");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(listed, QStringList{"Anna Berg"});
    EXPECT_TRUE(answer);
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), anna) << "the person chosen next";
}

// The message over the dialog for a person deleted meanwhile, in Korean, Finnish and Italian.
TEST(UserListSelectDlg, ScreenshotOfAPersonDeletedMeanwhile)
{
    // Skipped unless VELTRANA_SHOT_DIR names a folder for the images.
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TFixture fixture;
    TOtherProgram other;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    // Each pair is a language number and the suffix used in the file names. The language is set
    // and announced through the router before the dialog opens.
    for (const auto& [language, name] : {std::pair{0, "ko"}, std::pair{3, "fi"}, std::pair{5, "it"}}) {
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        // A new Bertil is stored in each pass because the previous pass deleted its own; RowOf
        // finds him by the prefix "Bertil".
        const qint64 gone = StorePerson({"Bertil", "Nyman", 0, {}, ""});
        OpenWith([&, name = name](TvUserListSelectDlg& d) {
            d.Grid()->setCurrentIndex(RowOf(d, "Bertil"));
            other.Exec(QStringLiteral("DELETE FROM users WHERE ID = %1").arg(gone));
            d.findChild<QPushButton*>("ButtonOk")->click();
            // Lets pending events run, so the message box is shown before the top-level widgets
            // are searched and grabbed.
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    box->grab().save(folder + "/userlist-select-gone-" + name + ".png");
                    box->close();
                }
            d.grab().save(folder + "/userlist-select-after-" + name + ".png");
        });
    }
    // Sets language 1 back and announces it, so later tests do not run in the loop's last
    // language.
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST(UserListSelectDlg, Screenshot)
{
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TFixture fixture;
    // Three persons with different counts and dates; Hanna is stored without an update time or a
    // birthdate.
    StorePerson({"Anna", "Berg", 12, {EncodeDateTime(2023, 12, 1, 9, 0, 0, 0)}, "1980-07-14 00:00:00.000"});
    StorePerson({"Bert", "Nyman", 3, {EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)}, "1975-02-01 00:00:00.000"});
    StorePerson({"Hanna", "Lind", 140, {}, ""});
    OpenWith([&](TvUserListSelectDlg& d) {
        // Bert's row is made current before the picture is taken.
        d.Grid()->setCurrentIndex(RowOf(d, "Bert"));
        QCoreApplication::processEvents();
        d.grab().save(folder + "/userlist-select.png");
    });
}

// Every column caption is whole in every language ("Data di nascita" in Italian), with a person
// in the list.
TEST(UserListSelectDlg, EveryColumnCaptionIsWholeInEveryLanguage)
{
    TFixture fixture;
    StorePerson({"Maija", "Virtanen", 12, {EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)}, "1980-07-14 00:00:00.000"});
    // The list is loaded into the view model before the factory builds any dialog.
    VMList->Get<TvmUserListSelectDlg>()->LoadList();
    // The factory builds a new dialog on each call, one per language tried.
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvUserListSelectDlg>(); });
}

// On each screen and in every language, a name is never cut while the list has room to its right:
// the list is filled from edge to edge, Data Count and Last Update keep their designed widths (or
// what their captions ask), and Name and Birthdate share the rest, so that "Maija Meikäläinen" and
// "Maija Meikäläinen-Virtanen" can be told apart.
TEST(UserListSelectDlg, NamesAreWholeWhileTheListHasRoomOnEachScreenInEveryLanguage)
{
    const TextsFit::TProgramStyle style;
    for (const QSize& size : kSmallScreens) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const TScreenSize screen(size, 40);
        // Built inside the loop, so the openers are installed and removed once per screen size,
        // and the two persons are stored again for each size.
        TFixture fixture;
        StorePerson({"Maija", "Meikäläinen", 12, {EncodeDateTime(2026, 12, 8, 9, 0, 0, 0)}, "1980-07-14 00:00:00.000"});
        // The second name begins with the whole first name, so a cut second name could read as the
        // first one. Its count of 2000 is also wider than 12.
        StorePerson({"Maija", "Meikäläinen-Virtanen", 2000, {EncodeDateTime(2026, 12, 8, 9, 0, 0, 0)},
            "1975-02-01 00:00:00.000"});
        // Six languages are tried on each screen; SwitchLanguage sets each one before the dialog
        // opens.
        for (int language = 0; language < 6; ++language) {
            SCOPED_TRACE(TextsFit::kLanguages[language]);
            TextsFit::SwitchLanguage(language);
            OpenWith([&](TvUserListSelectDlg& d) {
                QCoreApplication::processEvents();
                if (const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR"); !folder.isEmpty())
                    d.grab().save(QStringLiteral("%1/userlist-select-%2x%3-%4.png")
                                      .arg(folder)
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(QString::fromLatin1(TextsFit::kLanguages[language])));
                TvUserGrid* grid = d.Grid();
                QHeaderView* header = grid->horizontalHeader();
                // Columns are found by field name in the dialog's field list, so the checks hold
                // whatever order DialogFields returns.
                const QStringList fields = TUserListProvider::DialogFields();
                const auto column = [&](const char* AField) {
                    return static_cast<int>(fields.indexOf(QString::fromLatin1(AField)));
                };
                // The header's total length must equal the viewport width: no gap on the right and
                // nothing running past it.
                EXPECT_EQ(header->length(), grid->viewport()->width()) << "the list is not filled to its right edge";
                // GlucoseCnt and LastUpdate take the larger of their designed width and their
                // caption's size hint. For example, if LastUpdate's caption needed 150 pixels, its
                // column would have to be 150, not 130.
                for (const auto& [field, designed] : {std::pair {"GlucoseCnt", 80}, std::pair {"LastUpdate", 130}})
                    EXPECT_EQ(
                        header->sectionSize(column(field)), std::max(designed, header->sectionSizeHint(column(field))))
                        << field;
                // Name and Birthdate share what the fixed columns leave. Every row's text in them
                // is measured with the grid's own font.
                const int name = column("Name");
                const int birth = column("Birthdate");
                const QFontMetrics metrics(grid->font());
                const QAbstractItemModel* model = grid->model();
                for (int r = 0; r < model->rowCount(); ++r) {
                    for (const int c : {name, birth}) {
                        const QString text = model->index(r, c).data().toString();
                        // The cell's text margins (the focus frame's, either side) and its grid line.
                        EXPECT_LE(metrics.horizontalAdvance(text) + 8, header->sectionSize(c))
                            << "\"" << text.toStdString() << "\" is cut";
                    }
                }
                // Besides the cell texts, the Birthdate column must also reach its caption's size
                // hint.
                EXPECT_GE(header->sectionSize(birth), header->sectionSizeHint(birth)) << "the Birthdate caption is cut";
            });
        }
        // Switches back to language 1 after each screen size, so the next size and later tests
        // start from it.
        TextsFit::SwitchLanguage(1);
    }
}
