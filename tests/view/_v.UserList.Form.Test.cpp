// The user list page on screen: the saved sort order and the sort menu, the search from the last
// match, hovering and clicking the icon cells, delete with its question, edit, and the card panel.
#include "view/_v.UserList.Form.h"

#include "Accessible.h"
#include "framework/mGrid.Model.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/m.db.h"
#include "platform/SQLite.h"
#include "support/DialogAnswer.h"
#include "support/FixtureSubscriptions.h"
#include "support/OtherProgram.h"
#include "support/UnitsFixture.h"
#include "support/UserFixture.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.PlainText.h"
#include "viewmodel/vm.UserList.Form.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>

namespace {


// Keys sent while it lives, with the Integer payload of the user messages. It listens before the
// subscribers, and takes its handlers off the router when it ends.
struct TSent
{
    // Each user key is logged as "Name ID" and the report keys by name alone; since these handlers
    // run before any other subscriber, the order of the list is the order of sending.
    TSent()
    {
        for (const auto& key : {enUserAssigned, enUserSelect, enUserDelted, enUserUpdated})
            FSubscriptions.OnBefore(key, [this, key](qint64 AID) { FKeys << key.Name() + ' ' + QString::number(AID); });
        for (const auto& key : {enGlucoseReportDlgBegin, enGlucoseReportDlgOpen})
            FSubscriptions.OnBefore(key, [this, key] { FKeys << key.Name(); });
        // The export is sent as an executor: heard as its pre-executor, which leaves the answer to it.
        FSubscriptions.OnBefore(enGlucoseExportDlgOpen, std::function<bool()>([this] {
                                    FKeys << enGlucoseExportDlgOpen.Name();
                                    return true;
                                }));
    }
    const QStringList& Keys() const { return FKeys; }
    // Without repeats: the controller answers "enUserSelect" with an "enUserAssigned" of its own.
    QStringList Distinct() const
    {
        // removeDuplicates keeps the first occurrence of each key, so the order of sending is
        // kept.
        QStringList d = FKeys;
        d.removeDuplicates();
        return d;
    }

private:
    QStringList FKeys;
    // Declared after FKeys, so it is destroyed first: the handlers leave the router before the
    // list they write into is gone.
    TFixtureSubscriptions FSubscriptions;
};

struct TPage
{
    TPage()
    {
        // Sorted by last update with the latest first, the rows run 2024, 2023, then 2022; by
        // reading count they run 40, 12, 3.
        Anna = StorePerson({"Anna", "Berg", 12, {EncodeDateTime(2023, 12, 1, 9, 0, 0, 0)}, ""});
        Bert = StorePerson({"Bert", "Nyman", 3, {EncodeDateTime(2024, 2, 3, 9, 0, 0, 0)}, ""});
        Hanna = StorePerson({"Hanna", "Lind", 40, {EncodeDateTime(2022, 11, 20, 9, 0, 0, 0)}, ""});
        Form = std::make_unique<TvUserListForm>();
        Form->resize(1020, 492);
        Form->show();
        // The form is shown and exposed before Load, so the grid lays out its columns at the real
        // width.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get(), kTestWaitMs));
        Form->Load(true);
    }
    TvUserGrid* Grid() const { return Form->Grid(); }
    int Col(const char* AField) const { return Form->ColumnOf(QString::fromLatin1(AField)); }
    // First names top to bottom.
    QStringList Shown() const
    {
        QStringList names;
        for (int r = 0; r < Grid()->model()->rowCount(); ++r)
            names << Grid()->model()->index(r, Col("Name")).data().toString().section(' ', 0, 0);
        return names;
    }
    // A first name that is not shown gives -1, and with that Cell gives an invalid index.
    int ItemOf(const QString& AFirst) const { return static_cast<int>(Shown().indexOf(AFirst)); }
    QModelIndex Cell(const QString& AFirst, const char* AField) const { return Grid()->model()->index(ItemOf(AFirst), Col(AField)); }
    QPoint Centre(const QModelIndex& AIndex) const { return Grid()->visualRect(AIndex).center(); }
    int DataRow(const QString& AFirst) const { return Cell(AFirst, "Name").data(TGridRole::DataRow).toInt(); }
    // In an icon cell the Value role is -1 at rest and 0 while hovered, as the hover test checks.
    int Icon(const QString& AFirst, const char* AField) const { return Cell(AFirst, AField).data(TGridRole::Value).toInt(); }
    template <class W> W* Child(const char* AName) const { return Form->findChild<W*>(QString::fromLatin1(AName)); }

    qint64 Anna = 0, Bert = 0, Hanna = 0;
    std::unique_ptr<TvUserListForm> Form;
};

void MoveMouse(QWidget* AViewport, const QPoint& AAt)
{
    // The event is sent straight to the viewport and handled at once, without moving the real
    // cursor.
    QMouseEvent move(QEvent::MouseMove, AAt, AViewport->mapToGlobal(AAt), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(AViewport, &move);
}

// Answers the next question box with AButton once it is shown.
TDialogAnswer AnswerQuestion(QMessageBox::StandardButton AButton, QString* AText = nullptr, bool* ADefaultNo = nullptr)
{
    // The callback records the text and whether No is the default, then clicks AButton; tests keep
    // the returned object in a named variable for as long as the question may appear.
    return TDialogAnswer::Run<QMessageBox>([=](QMessageBox& box) {
        if (AText)
            *AText = box.text();
        if (ADefaultNo)
            *ADefaultNo = box.defaultButton() == box.button(QMessageBox::No);
        box.button(AButton)->click();
    });
}

} // namespace

TEST(UserListForm, SavedSortOrderIsAppliedAtLoadAndTheMenuChangesIt)
{
    TUnitsFixture fixture;
    TPage page;
    EXPECT_EQ(page.Shown(), (QStringList{"Bert", "Anna", "Hanna"})) << "by last update, the latest first, across years";
    EXPECT_TRUE(page.Child<QAction>("MenuItemLastUpdate")->isChecked());

    // Each sort item with the stored tag it must save and the row order it must give; data count
    // sorts from most readings to fewest.
    const struct
    {
        const char* Item;
        int Tag;
        QStringList Order;
    } items[] = {
        {"MenuItemName", TvmUserList::usbName, {"Anna", "Bert", "Hanna"}},
        {"MenuItemDataCount", TvmUserList::usbDataCount, {"Hanna", "Anna", "Bert"}},
        {"MenuItemLastUpdate", TvmUserList::usbLastUpdate, {"Bert", "Anna", "Hanna"}},
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.Item);
        page.Child<QAction>(i.Item)->trigger();
        EXPECT_EQ(page.Shown(), i.Order) << i.Item;
        EXPECT_EQ(DB->Option().UsersSortBy(), i.Tag) << "saved at once";
        // The tag is read back from option row 1 in the database as well as from the in-memory
        // option, so it is saved at once.
        EXPECT_EQ(TDB::Get<TOption>(1, false)->UsersSortBy(), i.Tag);
    }

    // A reload sorts by the stored order and ticks its item.
    DB->Option().SetUsersSortBy(TvmUserList::usbName);
    page.Form->Load(true);
    EXPECT_TRUE(page.Child<QAction>("MenuItemName")->isChecked());
    EXPECT_EQ(page.Shown(), (QStringList{"Anna", "Bert", "Hanna"}));
    // A new page with an unknown stored key sorts by last update.
    DB->Option().SetUsersSortBy(7);
    // Replacing the form destroys the old one; the new one reads the unknown key and falls back to
    // last update.
    page.Form = std::make_unique<TvUserListForm>();
    page.Form->show();
    page.Form->Load(true);
    EXPECT_EQ(page.Shown(), (QStringList{"Bert", "Anna", "Hanna"}));
}

TEST(UserListForm, HeaderClicksSortTextColumnsButNotIconColumns)
{
    TUnitsFixture fixture;
    TPage page;
    QHeaderView* header = page.Grid()->horizontalHeader();
    // Clicks 5 pixels inside the section, so the click is never on a border.
    const auto click = [&](int col) { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(col) + 5, 5)); };
    click(page.Col("Name"));
    EXPECT_EQ(page.Shown(), (QStringList{"Anna", "Bert", "Hanna"}));
    click(page.Col("Name"));
    EXPECT_EQ(page.Shown(), (QStringList{"Hanna", "Bert", "Anna"})) << "a second click turns the order round";
    // The Edit column is an icon column, so a header click there leaves the order as it was.
    click(page.Col("Edit"));
    EXPECT_EQ(page.Shown(), (QStringList{"Hanna", "Bert", "Anna"}));
}

TEST(UserListForm, SearchFindsTheNextMatchFromTheLastOneAndWraps)
{
    TUnitsFixture fixture;
    TPage page;   // shown: Bert, Anna, Hanna
    auto* edit = page.Child<QLineEdit>("EditSearch");
    edit->setFocus();
    // With rows shown as Bert, Anna, Hanna, "nna" matches rows 1 and 2: the first Return goes to
    // row 1, the second to row 2, and the magnifier then wraps back to row 1.
    QTest::keyClicks(edit, "nna");
    const auto current = [&] { return page.Grid()->currentIndex().row(); };
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(current(), page.ItemOf("Anna")) << "typing starts the search at the top";
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(current(), page.ItemOf("Hanna"));
    page.Child<QAction>("EditSearchRightButton")->trigger();
    EXPECT_EQ(current(), page.ItemOf("Anna")) << "the magnifier goes on from the last match and wraps";
    EXPECT_TRUE(edit->hasFocus());

    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "");
    page.Child<QAction>("EditSearchRightButton")->trigger();
    // The current row stays on the last match.
    EXPECT_EQ(current(), page.ItemOf("Anna")) << "an empty text searches nothing";
    QTest::keyClicks(edit, "Zed");
    QTest::keyClick(edit, Qt::Key_Return);
    // A text that matches nothing leaves the search index at -1.
    EXPECT_EQ(page.Form->GridUtil()->GetSearchIdx(), -1);
}

// A screen reader hears an icon cell by what a click on it does, in the interface language, not
// by the value behind its picture; the other cells by their text.
TEST(UserListForm, IconCellsAreAnnouncedByWhatTheyDo)
{
    TUnitsFixture fixture;
    TPage page;
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(page.Grid());
    ASSERT_TRUE(grid && grid->tableInterface());
    const auto heard = [&](const char* AField) {
        QAccessibleInterface* cell = grid->tableInterface()->cellAt(page.ItemOf("Anna"), page.Col(AField));
        // A missing cell gives an empty string, so the failure shows up as a text mismatch.
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    const struct
    {
        int Language;
        const char* Texts[4];
    } cases[] = {
        {1, {"Open logbook", "Print report", "Edit user", "Delete user"}},
        {3, {"Avaa päiväkirja", "Tulosta raportti", "Muokkaa käyttäjää", "Poista käyttäjä"}},
        {5, {"Apri diario", "Stampa report", "Modifica utente", "Elimina utente"}},
    };
    const char* const icons[] = {"Logbook", "Export", "Edit", "Delete"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        QApplication::processEvents();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(icons[i]);
            EXPECT_EQ(heard(icons[i]), QString::fromUtf8(c.Texts[i]));
        }
        // A text cell is heard as its display text, whatever the language.
        EXPECT_EQ(heard("Name"), page.Cell("Anna", "Name").data().toString());
    }
    // Puts the first language back, so tests that run later see the interface in it.
    DB->Option().SetLanguage(1);
    MsgRouter->Notify(enLanguageChanged);
}

TEST(UserListForm, HoveringAnIconCellShowsItsOtherPicture)
{
    TUnitsFixture fixture;
    TPage page;
    QWidget* viewport = page.Grid()->viewport();
    const QPoint edit = page.Centre(page.Cell("Anna", "Edit"));
    const QPoint name = page.Centre(page.Cell("Anna", "Name"));

    MoveMouse(viewport, edit);
    // Hovering does nothing until the grid has focus and a current row.
    EXPECT_EQ(page.Icon("Anna", "Edit"), -1) << "the grid has neither focus nor a current row";

    page.Grid()->setCurrentIndex(page.Cell("Bert", "Name"));
    page.Grid()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.Grid()->hasFocus(); }, kTestWaitMs));
    MoveMouse(viewport, edit);
    EXPECT_EQ(page.Icon("Anna", "Edit"), 0);
    MoveMouse(viewport, page.Centre(page.Cell("Hanna", "Delete")));
    // Moving to another icon cell sets the old one back to -1.
    EXPECT_EQ(page.Icon("Anna", "Edit"), -1);
    EXPECT_EQ(page.Icon("Hanna", "Delete"), 0);
    MoveMouse(viewport, name);
    EXPECT_EQ(page.Icon("Hanna", "Delete"), -1) << "not an icon cell";

    // The picture follows the value.
    MoveMouse(viewport, edit);
    // visualRect is in viewport coordinates, while grab takes grid coordinates, so the rectangle
    // is moved by the viewport's position.
    const QImage shown = page.Grid()->grab(page.Grid()->visualRect(page.Cell("Anna", "Edit")).translated(viewport->pos())).toImage();
    const QImage hovered = UserListIcon(5).toImage(), resting = UserListIcon(4).toImage();
    // The hovered and resting pictures must differ, or hovering could not be seen.
    EXPECT_NE(hovered, resting);
    const QColor centre = shown.pixelColor(shown.width() / 2 - 4, shown.height() / 2);
    EXPECT_NE(centre, QColor(Qt::white)) << "a picture is drawn in the cell";
}

TEST(UserListForm, ExportIconOpensTheReportOfTheClickedPerson)
{
    TUnitsFixture fixture;
    TPage page;
    const QString bert = QString::number(page.Bert);
    const QStringList expected{"enUserAssigned " + bert, "enUserSelect " + bert, "enGlucoseReportDlgBegin", "enGlucoseReportDlgOpen"};

    // Another person current, and no current row at all.
    for (const bool anotherCurrent : {true, false}) {
        SCOPED_TRACE(anotherCurrent ? "another row current" : "no current row");
        // An empty QModelIndex leaves the grid with no current row.
        page.Grid()->setCurrentIndex(anotherCurrent ? page.Cell("Hanna", "Name") : QModelIndex());
        TSent sent;
        // Emitting clicked directly sends the click through the grid's handler without any mouse
        // events.
        Q_EMIT page.Grid()->clicked(page.Cell("Bert", "Export"));
        // Distinct is used because the controller answers enUserSelect with an enUserAssigned of
        // its own.
        EXPECT_EQ(sent.Distinct(), expected);
    }
    // And by the mouse.
    TSent sent;
    QTest::mouseClick(page.Grid()->viewport(), Qt::LeftButton, {}, page.Centre(page.Cell("Bert", "Export")));
    EXPECT_EQ(sent.Distinct(), expected);
}

TEST(UserListForm, LogbookPlainAndDoubleClicks)
{
    TUnitsFixture fixture;
    TPage page;
    const QString anna = QString::number(page.Anna), hanna = QString::number(page.Hanna);
    {
        TSent sent;
        page.Grid()->setCurrentIndex(page.Cell("Bert", "Name"));
        Q_EMIT page.Grid()->clicked(page.Cell("Anna", "Logbook"));
        EXPECT_EQ(sent.Distinct(), (QStringList{"enUserAssigned " + anna, "enUserSelect " + anna}));
    }
    {
        TSent sent;
        QTest::mouseClick(page.Grid()->viewport(), Qt::LeftButton, {}, page.Centre(page.Cell("Hanna", "GlucoseCnt")));
        // Keys, not Distinct: a plain cell sends exactly one enUserAssigned.
        EXPECT_EQ(sent.Keys(), QStringList{"enUserAssigned " + hanna}) << "a plain cell selects the user, nothing more";
    }
    {
        TSent sent;
        const QPoint at = page.Centre(page.Cell("Hanna", "Name"));
        QTest::mouseClick(page.Grid()->viewport(), Qt::LeftButton, {}, at);
        // The single click comes first, as a real double click would begin.
        QTest::mouseDClick(page.Grid()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(sent.Keys().contains("enUserSelect " + hanna)) << "a double click opens the logbook";
    }
}

TEST(UserListForm, DeleteAsksThenRemovesThePersonWithMetersAndReadings)
{
    TUnitsFixture fixture;
    TPage page;
    QString question;
    bool defaultNo = false;
    {
        TSent sent;
        // Answering No: the question must default to No, nothing may be sent, and all three people
        // stay in the database and in the list.
        const TDialogAnswer no = AnswerQuestion(QMessageBox::No, &question, &defaultNo);
        Q_EMIT page.Grid()->clicked(page.Cell("Hanna", "Delete"));
        EXPECT_EQ(question, "Are you sure you want to delete ?");
        EXPECT_TRUE(defaultNo);
        EXPECT_TRUE(sent.Keys().isEmpty());
        EXPECT_EQ(StoredUserCount(), 3);
        EXPECT_EQ(page.Shown().size(), 3);
    }
    TSent sent;
    // Yes removes the row at once and sends a single enUserDelted.
    const TDialogAnswer yes = TDialogAnswer::Press(QMessageBox::Yes);
    Q_EMIT page.Grid()->clicked(page.Cell("Hanna", "Delete"));
    EXPECT_EQ(sent.Keys(), QStringList{"enUserDelted " + QString::number(page.Hanna)});
    EXPECT_EQ(page.Shown(), (QStringList{"Bert", "Anna"})) << "gone from the list at once";
    EXPECT_EQ(StoredUserCount(), 2);
    // The person's meters and readings are deleted with them, while another person's 12 readings
    // stay.
    EXPECT_EQ(StoredDeviceCount(page.Hanna), 0);
    EXPECT_EQ(StoredGlucoseCount(page.Hanna), 0);
    EXPECT_EQ(StoredGlucoseCount(page.Anna), 12);
}

TEST(UserListForm, EditRefreshesThatRowOnOk)
{
    TUnitsFixture fixture;
    TPage page;
    bool confirm = true;
    // A stand-in for the edit dialog's view model, which answers the key in the program.
    TFixtureSubscriptions standIn;
    standIn.StandIn(enUserEditDlgOpen, [&](TUser* user) {
        user->SetFirstName(QStringLiteral("Berta"));
        if (confirm) {
            DB->UserUpdate(*user);
            MsgRouter->Notify(enUserUpdated, user->ID());
        }
        return confirm;
    });
    {
        TSent sent;
        Q_EMIT page.Grid()->clicked(page.Cell("Bert", "Edit"));
        const QString bert = "enUserUpdated " + QString::number(page.Bert);
        // On OK the list refreshes that row, so the new first name is shown in the same place.
        EXPECT_EQ(sent.Keys(), (QStringList{bert, bert})) << "once by the dialog's save, once by the list";
        EXPECT_EQ(page.Shown(), (QStringList{"Berta", "Anna", "Hanna"}));
    }
    confirm = false;
    TSent sent;
    // On cancel nothing is sent and the rows stay as they were, still showing the earlier rename.
    Q_EMIT page.Grid()->clicked(page.Cell("Anna", "Edit"));
    EXPECT_TRUE(sent.Keys().isEmpty());
    EXPECT_EQ(page.Shown(), (QStringList{"Berta", "Anna", "Hanna"}));
}

// The messages the default handler put up, closed: their texts.
QStringList TakeShownErrors()
{
    QStringList texts;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == "ExceptionMessageBox") {
            texts << box->text();
            box->close();
        }
    return texts;
}

// Another program holds the database while the list loads: the rows shown before stay, each with
// its person, and the next action that needs the list loads it again.
TEST(UserListForm, AReloadUnderALockKeepsTheRowsAndTheNextActionLoadsAgain)
{
    TUnitsFixture fixture;
    TPage page;
    TOtherProgram::SetBusyTimeout(50);
    TOtherProgram other;
    QHeaderView* header = page.Grid()->horizontalHeader();
    const struct
    {
        const char* name;
        std::function<void()> act;
    } actions[] = {
        {"a header click", [&] { QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(page.Col("Name")) + 5, 5)); }},
        {"the sort menu", [&] { page.Child<QAction>("MenuItemDataCount")->trigger(); }},
        {"a search", [&] {
             auto* edit = page.Child<QLineEdit>("EditSearch");
             edit->setText("Anna");
             QTest::keyClick(edit, Qt::Key_Return);
         }},
        {"the card toggle", [&] { page.Child<QToolButton>("ButtonUserInfo")->click(); }},
        {"a plain click", [&] {
             page.Grid()->setCurrentIndex(page.Cell("Anna", "GlucoseCnt"));
             Q_EMIT page.Grid()->clicked(page.Cell("Anna", "GlucoseCnt"));
         }},
    };
    int n = 0;
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        const QStringList before = page.Shown();
        ASSERT_EQ(before.size(), 3);
        // While the other program holds the database, Load must throw an ESQLiteException that
        // says the database is locked.
        other.Hold();
        try {
            page.Form->Load(true);
            ADD_FAILURE() << "a locked database is told";
        } catch (const ESQLiteException& e) {
            EXPECT_TRUE(e.Message().contains("database is locked")) << e.Message().toStdString();
        }
        EXPECT_EQ(page.Shown(), before) << "the rows shown before, each with its person";
        // The grid's row count still matches the view model's count, so every row keeps its
        // person.
        EXPECT_EQ(page.Grid()->model()->rowCount(), VMList->Get<TvmUserListForm>()->Count());
        // A new name on each pass, so each check can only pass after a fresh load.
        const QString renamed = QStringLiteral("Bert%1").arg(++n);
        // The rename is run by the other program while it holds the database, so this form cannot
        // yet see it.
        other.Exec(QStringLiteral("UPDATE users SET FirstName = '%1' WHERE ID = %2").arg(renamed).arg(page.Bert));
        other.Release();
        // Each action must load the list again on its own, which shows the new name with no error
        // box.
        a.act();
        EXPECT_TRUE(page.Shown().contains(renamed)) << page.Shown().join(",").toStdString();
        EXPECT_EQ(page.Shown().size(), 3);
        EXPECT_TRUE(TakeShownErrors().isEmpty());
    }
}

// A listed person that another program deleted: every way of opening them says so by name and loads
// the list again, and no row is left without a person, also after an edit of someone else.
TEST(UserListForm, APersonDeletedByAnotherProgramIsNamedAndTheListLoadsAgain)
{
    TUnitsFixture fixture;
    TPage page;
    TOtherProgram other;
    int edits = 0;
    TFixtureSubscriptions standIn;
    standIn.StandIn(enUserEditDlgOpen, [&](TUser* user) {
        ++edits;
        user->SetLastName(QStringLiteral("Edited"));
        DB->UserUpdate(*user);
        return true;
    });
    // Removes the person's readings, meters and user row through the other program, so this form's
    // rows go stale.
    const auto deleteOutside = [&](qint64 AID) {
        other.Exec(QStringLiteral("DELETE FROM glucoses WHERE UserID = %1; DELETE FROM devices WHERE UserID = %1;"
                                  "DELETE FROM users WHERE ID = %1").arg(AID));
    };
    const struct
    {
        const char* name;
        std::function<void()> act;
    } actions[] = {
        {"the logbook icon", [&] { Q_EMIT page.Grid()->clicked(page.Cell("Greta", "Logbook")); }},
        {"the export icon", [&] { Q_EMIT page.Grid()->clicked(page.Cell("Greta", "Export")); }},
        {"the edit icon", [&] { Q_EMIT page.Grid()->clicked(page.Cell("Greta", "Edit")); }},
        {"a plain click", [&] {
             page.Grid()->setCurrentIndex(page.Cell("Greta", "Name"));
             Q_EMIT page.Grid()->clicked(page.Cell("Greta", "Name"));
         }},
        {"a double click", [&] {
             page.Grid()->setCurrentIndex(page.Cell("Greta", "Name"));
             Q_EMIT page.Grid()->doubleClicked(page.Cell("Greta", "Name"));
         }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        // A new person is stored on each pass, because the pass before deleted the last one; Load
        // lists her.
        const qint64 greta = StorePerson({"Greta", "Gone", 2, {EncodeDateTime(2024, 1, 5, 9, 0, 0, 0)}, ""});
        page.Form->Load(true);
        ASSERT_TRUE(page.Shown().contains("Greta"));
        deleteOutside(greta);
        TSent sent;
        a.act();
        // Exactly one error names the person; no key is sent, and the list is loaded again without
        // her.
        EXPECT_EQ(TakeShownErrors(), QStringList{"The user \"Greta Gone\" no longer exists in the database."});
        EXPECT_TRUE(sent.Keys().isEmpty()) << sent.Keys().join(",").toStdString();
        EXPECT_EQ(page.Shown(), (QStringList{"Bert", "Anna", "Hanna"}));
    }
    EXPECT_EQ(edits, 0);

    deleteOutside(page.Hanna);
    // Editing someone else still reloads the list, which drops the row deleted outside.
    Q_EMIT page.Grid()->clicked(page.Cell("Anna", "Edit"));
    EXPECT_EQ(edits, 1);
    EXPECT_EQ(page.Shown(), (QStringList{"Bert", "Anna"})) << "no row without a person";
    // Every remaining Name cell has text, so no row is left without a person.
    for (int r = 0; r < page.Grid()->model()->rowCount(); ++r)
        EXPECT_FALSE(page.Grid()->model()->index(r, page.Col("Name")).data().toString().isEmpty());
    EXPECT_TRUE(TakeShownErrors().isEmpty());
}

TEST(UserListForm, EmptyListShowsItsText)
{
    TUnitsFixture fixture;
    TvUserListForm form;
    form.resize(1020, 492);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, kTestWaitMs));
    form.Load(true);
    EXPECT_EQ(form.Grid()->model()->rowCount(), 0);
    EXPECT_EQ(form.Grid()->EmptyText(), "There is no data to display. Please sync between glucose devcie and this application");
    const QImage picture = form.Grid()->viewport()->grab().toImage();
    bool text = false;
    // Scans the top 60 pixel rows for any pixel darker than lightness 180, which shows the empty
    // text was drawn.
    for (int y = 0; y < 60 && !text; ++y)
        for (int x = 0; x < picture.width() && !text; ++x)
            text = picture.pixelColor(x, y).lightness() < 180;
    EXPECT_TRUE(text) << "the empty text is drawn";
}

// The page with its person card's toggle and panel, and the width of the name column beside them.
struct TCardPage : TPage
{
    // Initialised after the TPage constructor has run, so the form exists when the children are
    // looked up.
    QToolButton* Toggle = Child<QToolButton>("ButtonUserInfo");
    QFrame* Panel = Child<QFrame>("PanelUserInfo");
    int NameWidth() const { return Grid()->horizontalHeader()->sectionSize(Col("Name")); }
};

TEST(UserListForm, CardToggleShrinksTheNameColumnButNotBelow100)
{
    TUnitsFixture fixture;
    TCardPage page;
    EXPECT_FALSE(page.Panel->isVisible());
    const int wide = page.NameWidth();
    // The name column takes whatever width is left after the fixed widths subtracted here.
    EXPECT_EQ(wide, page.Grid()->width() - 21 - 4 * 24 - 2 * 160);

    page.Toggle->click();
    EXPECT_TRUE(page.Panel->isVisible());
    EXPECT_EQ(page.Panel->width(), 300);
    // The 300-pixel panel takes all of its width from the name column.
    EXPECT_EQ(page.NameWidth(), wide - 300);

    page.Form->resize(600, 492);
    QCoreApplication::processEvents();
    // At a form width of 600 the name column would shrink below 100, so it is held at 100.
    EXPECT_EQ(page.NameWidth(), 100) << "never below 100 pixels";

    page.Toggle->click();
    EXPECT_FALSE(page.Panel->isVisible());
    EXPECT_GT(page.NameWidth(), 100);
}

TEST(UserListForm, ScreenReaderActionsShowAndHideTheCard)
{
    TUnitsFixture fixture;
    TCardPage page;
    const int wide = page.NameWidth();
    // Each action must open the card and then close it again, bringing the name column back to its
    // exact first width.
    for (const QString& action : ToggleActions()) {
        SCOPED_TRACE(action.toStdString());
        ASSERT_TRUE(DoAccessibleAction(page.Toggle, action));
        EXPECT_TRUE(page.Panel->isVisible());
        EXPECT_EQ(page.NameWidth(), wide - 300);
        ASSERT_TRUE(DoAccessibleAction(page.Toggle, action));
        EXPECT_FALSE(page.Panel->isVisible());
        EXPECT_EQ(page.NameWidth(), wide);
    }
}

// A name too long for its column is cut by the grid and shown whole as the cell's tooltip; a name
// that fits has none. With the card open the page keeps its width.
TEST(UserListForm, ALongNameShowsWholeInItsTooltip)
{
    TUnitsFixture fixture;
    // A first name of 200 characters, too long for the name column.
    const QString longName = QStringLiteral("Maria").repeated(40);
    StorePerson({longName, "Berg", 5, {EncodeDateTime(2024, 3, 1, 9, 0, 0, 0)}, ""});
    TPage page;
    const auto tip = [&](const QString& AFirst) {
        const QModelIndex cell = page.Cell(AFirst, "Name");
        const QPoint at = page.Centre(cell);
        QHelpEvent help(QEvent::ToolTip, at, page.Grid()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(page.Grid()->viewport(), &help);
        // Returns empty when no tooltip is shown, so a name that fits compares equal to an empty
        // string.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tip(QStringLiteral("Anna")), QString());
    EXPECT_EQ(tip(longName), PlainToolTip(longName + QStringLiteral(" Berg")));
    page.Child<QToolButton>("ButtonUserInfo")->click();
    QCoreApplication::processEvents();
    // Opening the card must not widen the page.
    EXPECT_EQ(page.Form->width(), 1020);
    // Hides the tooltip, so it does not stay up for later tests.
    QToolTip::hideText();
}

TEST(UserListForm, PreferencesChangeReloadsTheList)
{
    TUnitsFixture fixture;
    TPage page;
    StorePerson({"Cleo", "Dahl", 0, {}, ""});
    // The person stored after the page loaded is not listed until the list is loaded again.
    EXPECT_EQ(page.Shown().size(), 3);
    MsgRouter->Notify(enPreferencesChanged);
    // The preferences notification reloads the list, so the fourth person appears.
    EXPECT_EQ(page.Shown().size(), 4);
}

TEST(UserListForm, Screenshot)
{
    // Pictures for a person to look at, only when asked for.
    const QString folder = qEnvironmentVariable("VELTRANA_SHOT_DIR");
    // Skipped unless a folder is named, so ordinary runs write no pictures.
    if (folder.isEmpty()) {
        GTEST_SKIP() << "VELTRANA_SHOT_DIR not set";
    }
    TUnitsFixture fixture;
    TPage page;
    StorePerson({"Cleo", "Dahl", 120, {EncodeDateTime(2024, 6, 30, 9, 0, 0, 0), EncodeDateTime(2024, 5, 1, 9, 0, 0, 0)}, ""});
    page.Form->Load(true);
    page.Grid()->setCurrentIndex(page.Cell("Anna", "Name"));
    page.Grid()->setFocus();
    QCoreApplication::processEvents();
    MoveMouse(page.Grid()->viewport(), page.Centre(page.Cell("Hanna", "Export")));
    page.Form->grab().save(folder + "/userlist-page.png");
    page.Child<QToolButton>("ButtonUserInfo")->click();
    QCoreApplication::processEvents();
    page.Form->grab().save(folder + "/userlist-page-card.png");
    TvUserListForm empty;
    empty.resize(1020, 300);
    empty.show();
    (void)QTest::qWaitForWindowExposed(&empty, kTestWaitMs);
    DB->UserDelete(page.Anna);
    DB->UserDelete(page.Bert);
    DB->UserDelete(page.Hanna);
    // Deletes any user still stored, so the empty page has no rows.
    for (const auto& u : TDB::List<TUser>(false))
        DB->UserDelete(u->ID());
    empty.Load(true);
    empty.grab().save(folder + "/userlist-page-empty.png");
}
