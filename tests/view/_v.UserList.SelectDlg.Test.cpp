// The "Add to existing user" dialog opened through its router key: OK only with a current row, the
// chosen ID left in the slot on OK, nothing on Cancel, Enter and double-click, and the search box.
#include "view/_v.UserList.SelectDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "support/OtherProgram.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "TextsFit.h"
#include "viewmodel/vm.UserList.SelectDlg.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.Openers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {


// The program's start-up with the view layer's openers.
struct TFixture
{
    TFixture() { InstallDialogOpeners(); }
    ~TFixture() { RemoveDialogOpeners(); }
    TUnitsFixture Units;
};

// Runs AWork on the dialog once it is shown, then the router's answer.
bool OpenWith(const std::function<void(TvUserListSelectDlg&)>& AWork)
{
    QTimer::singleShot(0, [AWork] {
        auto* dialog = qobject_cast<TvUserListSelectDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        AWork(*dialog);
        if (dialog->isVisible() && QApplication::activeModalWidget() == dialog)
            dialog->findChild<QPushButton*>("Button1")->click();
    });
    return MsgRouter->Excute(enUserListSelectDlgOpen);
}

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
    StorePerson({"Anna", "Berg", 2, {}, "1980-01-02 00:00:00.000"});
    const qint64 bert = StorePerson({"Bert", "Nyman", 0, {}, ""});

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
        MsgRouter->SetAnswer(enUserListSelectDlgOpen, qint64{-5});
        bool disabledFirst = false;
        const bool answer = OpenWith([&](TvUserListSelectDlg& d) {
            disabledFirst = !d.findChild<QPushButton*>("ButtonOk")->isEnabled();
            w.Confirm(d, RowOf(d, "Bert"));
        });
        EXPECT_TRUE(answer);
        EXPECT_TRUE(disabledFirst);
        EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), bert);
    }
}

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
        found = d.Grid()->currentIndex().siblingAtColumn(2).data().toString();
        QTest::keyClick(edit, Qt::Key_Escape);
        stillOpen = stillOpen && d.isVisible() && edit->text().isEmpty();
        d.findChild<QPushButton*>("ButtonOk")->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(found, "Bert Nyman");
    EXPECT_TRUE(answer);
    EXPECT_EQ(MsgRouter->Answer(enUserListSelectDlgOpen), bert);
}

// The chosen person was deleted by another program while the dialog was open: OK says so, names the
// person, and the dialog stays with the list as stored now, to choose again.
TEST(UserListSelectDlg, OkOnAPersonDeletedMeanwhileSaysSoAndShowsTheListAgain)
{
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
        other.Exec(QStringLiteral("DELETE FROM glucoses WHERE UserID = %1; DELETE FROM devices WHERE UserID = %1;"
                                  "DELETE FROM users WHERE ID = %1").arg(bert));
        d.findChild<QPushButton*>("ButtonOk")->click();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                told = box->text();
                box->close();
            }
        stillOpen = d.isVisible();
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
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    TFixture fixture;
    TOtherProgram other;
    StorePerson({"Anna", "Berg", 0, {}, ""});
    for (const auto& [language, name] : {std::pair{0, "ko"}, std::pair{3, "fi"}, std::pair{5, "it"}}) {
        DB->Option().SetLanguage(language);
        MsgRouter->Notify(enLanguageChanged);
        const qint64 gone = StorePerson({"Bertil", "Nyman", 0, {}, ""});
        OpenWith([&, name = name](TvUserListSelectDlg& d) {
            d.Grid()->setCurrentIndex(RowOf(d, "Bertil"));
            other.Exec(QStringLiteral("DELETE FROM users WHERE ID = %1").arg(gone));
            d.findChild<QPushButton*>("ButtonOk")->click();
            QCoreApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    box->grab().save(folder + "/userlist-select-gone-" + name + ".png");
                    box->close();
                }
            d.grab().save(folder + "/userlist-select-after-" + name + ".png");
        });
    }
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST(UserListSelectDlg, Screenshot)
{
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    TFixture fixture;
    StorePerson({"Anna", "Berg", 12, {EncodeDateTime(2023, 12, 1, 9, 0, 0, 0)}, "1980-07-14 00:00:00.000"});
    StorePerson({"Bert", "Nyman", 3, {EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)}, "1975-02-01 00:00:00.000"});
    StorePerson({"Hanna", "Lind", 140, {}, ""});
    OpenWith([&](TvUserListSelectDlg& d) {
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
    VMList->Get<TvmUserListSelectDlg>()->LoadList();
    TextsFit::ExpectFitsInEveryLanguage([] { return std::make_unique<TvUserListSelectDlg>(); });
}
