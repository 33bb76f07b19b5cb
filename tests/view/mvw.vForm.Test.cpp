/*
 * Tests the form base classes: Esc and the close box ending dialogs as Cancel, the registry of
 * forms by class name, callback binding to a view model, docking with PlaceOn and Undock, freeing
 * through TvFormOwner, the queued first-show work, and the OK/Cancel row. The fixture registers a
 * TvmProbe in VMList for each test and removes it afterwards. Each TvProbeDlg binds its Ping
 * counter to that model on construction, so a newly built dialog takes over the callback. The
 * probe forms count closes and first shows, so tests can read back how often each hook ran.
 */
#include "view/mvw.vForm.h"

#include "FormFixture.h"
#include "view/mvw.vForm.Owner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A view model with one callback property, as the forms bind them.
class TvmProbe : public TObject
{
public:
    std::function<void()> OnPing() const { return FOnPing; }
    void SetOnPing(std::function<void()> AValue) { FOnPing = std::move(AValue); }
    // Calls the callback only when one is bound, so Ping after a form cleared it does nothing.
    void Ping()
    {
        if (FOnPing)
            FOnPing();
    }

private:
    // Empty while no form is bound.
    std::function<void()> FOnPing;
};

class TvProbeDlg : public TvDlg<TvmProbe>
{
public:
    // Registered under the form name "TvProbeDlg", which the registry tests look up.
    explicit TvProbeDlg(QWidget* owner = nullptr) : TvDlg(owner, QStringLiteral("TvProbeDlg"))
    {
        auto* layout = new QVBoxLayout(this);
        Edit = new QLineEdit(this);
        Edit->setObjectName("Edit");
        layout->addWidget(Edit);
        Button = new QPushButton("Ok", this);
        Button->setObjectName("ButtonOk");
        layout->addWidget(Button);
        // Installs, through the getter and setter pair, a lambda that counts pings on this dialog.
        Bind(&TvmProbe::OnPing, &TvmProbe::SetOnPing, std::function<void()>([this] { ++Pings; }));
    }
    QLineEdit* Edit;
    QPushButton* Button;
    int Pings = 0;
    int Closes = 0;
    int FirstShows = 0;

protected:
    // Counted so tests can check that Esc and the close box each close the dialog exactly once.
    void FormClose() override { ++Closes; }
    void FormFirstShow() override { ++FirstShows; }
};

// A dialog with nothing in it yet.
class TvEmptyDlg : public TvDlg<TvmProbe>
{
public:
    // Has no layout, so the OK/Cancel test can set its own.
    TvEmptyDlg() : TvDlg(nullptr, QStringLiteral("TvEmptyDlg")) { }
};

class TvProbePage : public Tv<TvmProbe>
{
public:
    // The object name matches the form name, so the page can be told apart by name.
    explicit TvProbePage(const QString& name) : Tv(nullptr, name) { setObjectName(name); }
    std::function<void()> FirstShow;

protected:
    void FormFirstShow() override
    {
        if (FirstShow)
            FirstShow();
    }
};

class FormTest : public ::testing::Test
{
protected:
    // The Fixture member is built before this body adds the model, and destroyed after the
    // destructor removes it.
    FormTest() { VMList->Add(std::make_unique<TvmProbe>()); }
    ~FormTest() override { VMList->Remove<TvmProbe>(); }
    TvmProbe& Vm() { return *VMList->Get<TvmProbe>(); }
    TFormFixture Fixture;
};

// Modal rows queue the key with a zero timer, so it arrives once ShowModal's loop runs. The
// non-modal row sends it directly and reads result() afterwards. Every row must give mrCancel,
// hide the dialog, and call FormClose once.
TEST_F(FormTest, EscClosesEveryDialogAsCancel)
{
    // Whichever control has the focus, shown modally or not.
    struct TCase { const char* Title; bool Modal; bool FocusEdit; };
    for (const TCase& c : {TCase{"modal, edit focused", true, true}, TCase{"modal, button focused", true, false},
                           TCase{"non-modal, edit focused", false, true}}) {
        SCOPED_TRACE(c.Title);
        TvProbeDlg dlg;
        int result = -1;
        auto pressEsc = [&] {
            QWidget* target = c.FocusEdit ? static_cast<QWidget*>(dlg.Edit) : dlg.Button;
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Escape);
        };
        if (c.Modal) {
            QTimer::singleShot(0, &dlg, pressEsc);
            result = dlg.ShowModal();
        } else {
            dlg.show();
            pressEsc();
            result = dlg.result();
        }
        EXPECT_EQ(result, mrCancel);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_EQ(dlg.Closes, 1);
    }
}

TEST_F(FormTest, TheCloseBoxEndsADialogAsCancelToo)
{
    TvProbeDlg dlg;
    QTimer::singleShot(0, &dlg, [&] { dlg.close(); });
    EXPECT_EQ(dlg.ShowModal(), mrCancel);
    EXPECT_EQ(dlg.Closes, 1);
}

// Two live instances of one class share a single registry entry that points to the newer, so the
// count grows by one, not two.
TEST_F(FormTest, TheSameFormClassTwiceLeavesOneEntryTheNewer)
{
    const int before = TvForm::GetFormsCnt();
    auto first = std::make_unique<TvProbeDlg>();
    auto second = std::make_unique<TvProbeDlg>();
    EXPECT_EQ(TvForm::GetFormsCnt(), before + 1);
    EXPECT_EQ(TvForm::GetFormsFormName("TvProbeDlg"), second.get());
    // The older one going leaves the newer's entry; the newer going takes it out.
    first.reset();
    EXPECT_EQ(TvForm::GetFormsFormName("TvProbeDlg"), second.get());
    second.reset();
    EXPECT_FALSE(TvForm::ExistsForms("TvProbeDlg"));
    // Looking up a name with no entry throws EListError.
    EXPECT_THROW(TvForm::GetFormsFormName("TvProbeDlg"), EListError);
}

TEST_F(FormTest, AFormGoingClearsOnlyTheCallbacksItStillOwns)
{
    auto older = std::make_unique<TvProbeDlg>();
    auto newer = std::make_unique<TvProbeDlg>();   // takes the callback over
    Vm().Ping();
    EXPECT_EQ(older->Pings, 0);
    EXPECT_EQ(newer->Pings, 1);
    older.reset();
    Vm().Ping();
    EXPECT_EQ(newer->Pings, 2) << "the older form cleared the newer one's callback";
    newer.reset();
    EXPECT_FALSE(Vm().OnPing()) << "a freed form left its callback behind";
    // Ping with no callback bound must not fail.
    Vm().Ping();
}

// PlaceOn reparents a view into the host and shows it filling the host's rect. Docking another
// view into the same host hides the first, and docking the first again shows it. The SetOnPlaceOn
// handler counts the two placements of page into hostA. Docking into hostB takes the page out of
// hostA's layout.
TEST_F(FormTest, PlaceOnDocksFillsAndMovesAView)
{
    TvProbePage hostA("HostA"), hostB("HostB");
    auto* page = new TvProbePage("Page");
    auto* other = new TvProbePage("Other");
    int placed = 0;
    page->SetOnPlaceOn([&] { ++placed; });
    hostA.resize(400, 300);
    hostA.show();
    TvForm::PlaceOn(page, &hostA);
    TvForm::PlaceOn(other, &hostA);
    EXPECT_EQ(page->parentWidget(), &hostA);
    EXPECT_TRUE(other->isVisible());
    EXPECT_FALSE(page->isVisible()) << "the one docked last covers the other";
    TvForm::PlaceOn(page, &hostA);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(page->geometry(), hostA.rect());
    EXPECT_EQ(placed, 2);
    TvForm::PlaceOn(page, &hostB);   // moves it
    EXPECT_EQ(page->parentWidget(), &hostB);
    EXPECT_EQ(hostA.layout()->indexOf(page), -1);
    TvForm::Undock(page);
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_FALSE(page->isVisible());
    // After Undock the page has no parent, so it is deleted here; other is still a child of hostA.
    delete page;
    // `other` goes with its host.
}

TEST_F(FormTest, ExitAfterDockingAndUndockingFreesEveryFormOnce)
{
    // Pages that dock each other and into the main one; the owner frees each exactly once,
    // newest first, whoever their host is at the end (the sanitizers watch).
    {
        // Docks and undocks in a mixed order, so at scope end some forms are children of others
        // that the owner also frees.
        TvFormOwner owner;
        auto* main = owner.Add(std::make_unique<TvProbePage>("Main"));
        auto* list = owner.Add(std::make_unique<TvProbePage>("List"));
        auto* readings = owner.Add(std::make_unique<TvProbePage>("Readings"));
        auto* chart = owner.Add(std::make_unique<TvProbePage>("Chart"));
        main->show();
        TvForm::PlaceOn(list, main);
        TvForm::PlaceOn(chart, readings);
        TvForm::PlaceOn(readings, main);
        TvForm::Undock(list);
        TvForm::PlaceOn(list, main);
        TvForm::PlaceOn(chart, list);
        EXPECT_EQ(owner.Count(), 4);
    }
    {
        // A host created after its page, freed first by the reverse order, takes the page along.
        TvFormOwner owner;
        auto* page = owner.Add(std::make_unique<TvProbePage>("Early"));
        auto* host = owner.Add(std::make_unique<TvProbePage>("Late"));
        TvForm::PlaceOn(page, host);
    }
}

// show() must not run the first-show work. The work runs from the event loop, where closing the
// form and calling exit(0) end exec with code 0. The timer exits with 99 after 5000 ms, so a lost
// quit becomes a wrong code instead of a hang.
TEST_F(FormTest, FirstShowWorkRunsQueuedSoThatItCanEndTheProgram)
{
    // A refused login ends the loop from the first-show work: the loop must already run.
    auto* form = new TvProbePage("Login");
    int ran = 0;
    form->FirstShow = [&] {
        ++ran;
        form->close();
        QCoreApplication::exit(0);
    };
    form->show();
    EXPECT_EQ(ran, 0) << "the first-show work ran inside show(), before the loop";
    QTimer lost;   // a lost quit would leave the loop running
    lost.setSingleShot(true);
    QObject::connect(&lost, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    lost.start(5000);
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(form->isVisible());
    delete form;
    // No top-level widget may be left visible for the tests that follow.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// Show, hide and show again before events run still gives one FirstShow. A form deleted after show
// but before the events are processed must not run its work.
TEST_F(FormTest, FirstShowWorkRunsOnceAndNotForAFormGoneBeforeTheLoop)
{
    TvProbeDlg dlg;
    dlg.show();
    dlg.hide();
    dlg.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(dlg.FirstShows, 1);
    auto* gone = new TvProbePage("Gone");
    bool ran = false;
    gone->FirstShow = [&] { ran = true; };
    gone->show();
    delete gone;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Lookup matches the end of an object name, case-sensitively. "Ok" finds the button named
// ButtonOk, while "ok" and an unknown ending give null.
TEST_F(FormTest, FindTargetWinControlFindsByTheEndOfTheName)
{
    TvProbeDlg dlg;
    EXPECT_EQ(dlg.FindTargetWinControl("Ok"), dlg.Button);
    EXPECT_EQ(dlg.FindTargetWinControl("ok"), nullptr);
    EXPECT_EQ(dlg.FindTargetWinControl("Missing"), nullptr);
}

// The OK/Cancel row: OK left of Cancel under their names; Enter presses OK or nothing as the
// dialog chose, while the focus is in a field; Cancel and Esc end the dialog as Cancel (a plain
// Qt dialog as rejected); OK ends it as OK, or runs the dialog's own handler instead.
TEST_F(FormTest, TheOkCancelRowPressesWhatTheDialogChose)
{
    enum class TPress { Enter, Ok, Cancel, Esc };
    struct TCase
    {
        const char* Title;
        bool FormDialog;   // a TvDlg, else a plain QDialog
        TEnterButton Enter;
        bool OwnOk;   // OK runs the dialog's handler
        TPress Press;
        int Result;   // the dialog's result; -1: still open
        int OkRuns;
    };
    // A Result of -1 means the dialog stays open. A handler on OK replaces ending the dialog, so
    // those rows expect -1 with one run. Cancel and Esc end the dialog as Cancel even when a
    // handler is set.
    const TCase cases[] = {
        {"Enter, the focused choice", true, TEnterButton::Focused, false, TPress::Enter, mrOk, 0},
        {"Enter, OK", true, TEnterButton::Ok, false, TPress::Enter, mrOk, 0},
        {"Enter, none", true, TEnterButton::None, false, TPress::Enter, -1, 0},
        {"Enter, OK with a handler", true, TEnterButton::Ok, true, TPress::Enter, -1, 1},
        {"OK clicked", true, TEnterButton::None, false, TPress::Ok, mrOk, 0},
        {"OK clicked, a handler", true, TEnterButton::None, true, TPress::Ok, -1, 1},
        {"Cancel clicked", true, TEnterButton::Ok, true, TPress::Cancel, mrCancel, 0},
        {"Esc", true, TEnterButton::Ok, true, TPress::Esc, mrCancel, 0},
        {"Cancel of a plain dialog", false, TEnterButton::None, false, TPress::Cancel, QDialog::Rejected, 0},
        {"OK of a plain dialog", false, TEnterButton::None, false, TPress::Ok, QDialog::Accepted, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        std::unique_ptr<QDialog> dlg;
        if (c.FormDialog)
            dlg = std::make_unique<TvEmptyDlg>();
        else
            dlg = std::make_unique<QDialog>();
        auto* edit = new QLineEdit(dlg.get());
        int okRuns = 0;
        // An empty function is passed when the row has no handler of its own.
        const TOkCancelRow row = OkCancelRowCreate(
            dlg.get(), c.Enter, c.OwnOk ? std::function<void()>([&] { ++okRuns; }) : std::function<void()>());
        row.Ok->setText(QStringLiteral("OK"));
        row.Cancel->setText(QStringLiteral("Cancel"));
        auto* form = new QVBoxLayout;
        form->addWidget(edit);
        form->addLayout(row.Layout);
        dlg->setLayout(form);
        // Set to -1, so a press that ends nothing leaves -1 to compare against.
        dlg->setResult(-1);
        dlg->show();
        // Waiting for exposure makes the layout's geometry and the key events real.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        EXPECT_EQ(row.Ok->objectName(), QStringLiteral("ButtonOk"));
        EXPECT_EQ(row.Cancel->objectName(), QStringLiteral("ButtonCancel"));
        EXPECT_LT(row.Ok->geometry().right(), row.Cancel->geometry().left()) << "OK stands left of Cancel";
        // The focus is put in the field, so Enter and Esc come from an edit, as the row's rules
        // describe.
        edit->setFocus();
        switch (c.Press) {
        case TPress::Enter: QTest::keyClick(edit, Qt::Key_Return); break;
        case TPress::Ok: row.Ok->click(); break;
        case TPress::Cancel: row.Cancel->click(); break;
        case TPress::Esc: QTest::keyClick(edit, Qt::Key_Escape); break;
        }
        EXPECT_EQ(dlg->result(), c.Result);
        EXPECT_EQ(dlg->isVisible(), c.Result == -1);
        EXPECT_EQ(okRuns, c.OkRuns);
    }
}

} // namespace
