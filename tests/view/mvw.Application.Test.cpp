/*
 * Checks how the application object deals with failures and with the interface language.
 * Exceptions thrown from guarded slots, from event handlers and from queued calls are expected to
 * end in a critical message box named ExceptionMessageBox, and the program keeps running
 * afterwards. The message is translated only when it comes from the program's own exception type.
 * Other tests switch the language through the option store and the message router, then check that
 * the application font and Qt's own button texts follow, and that the main window and every
 * message box share one title. Each test builds a TFormFixture first and closes every box it
 * opens.
 */
#include "view/mvw.Application.h"

#include "FormFixture.h"
#include "ProgramWindows.h"
#include "framework/mMsgRouter.Keys.h"
#include "platform/Exception.h"
#include "platform/QtTranslations.h"
#include "view/_v.UserList.Grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <stdexcept>

namespace {

// Scans the top-level widgets for the visible box the default handler shows, recognised by its
// object name. Returns null when none is open, so tests can both find the box and check that one
// appeared.
QMessageBox* ShownErrorBox()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->objectName() == "ExceptionMessageBox")
            return box;
    return nullptr;
}

// A widget whose own event handler throws. (An input event is not used: Qt's own copy of it is
// not freed when an exception passes, which the leak check would report.)
class TThrowingWidget : public QWidget
{
protected:
    // Throwing from customEvent puts the exception inside Qt's event dispatch, where only a
    // handler around the event loop can catch it.
    void customEvent(QEvent*) override { throw EInvalidOperation("Cannot do that now"); }
};

TEST(DefaultErrorHandler, AnExceptionFromAButtonsHandlerIsShownAndTheProgramCarriesOn)
{
    TFormFixture fixture;
    // HandleException and the event-loop catch belong to TvApplication, so the test stops at once
    // if the running application is of another type.
    ASSERT_NE(qobject_cast<TvApplication*>(QCoreApplication::instance()), nullptr);
    QPushButton button("Go");
    int clicks = 0;
    // Guarded wraps the lambda so its exception is handled inside the slot; the counter shows the
    // slot really ran on each click.
    QObject::connect(&button, &QPushButton::clicked, &button, Guarded([&] {
        ++clicks;
        throw EConvertError("'abc' is not a valid integer value");
    }));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // No event processing happens between the click and the lookup, so the box must already be
    // visible when the click returns.
    QMessageBox* box = ShownErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "'abc' is not a valid integer value");
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    box->close();
    TFormFixture::Flush();
    // Still running: the next click is handled and shown again.
    QTest::mouseClick(&button, Qt::LeftButton);
    // The count reaches 2 only if the first exception left both the button and its connection
    // working.
    EXPECT_EQ(clicks, 2);
    ASSERT_NE(ShownErrorBox(), nullptr);
    ShownErrorBox()->close();
    TFormFixture::Flush();
}

// Emitted directly, not from an event: what the slot throws stays in the slot, the toggle it
// refused goes back, and the person reads the message as it is, markup-like text included.
TEST(DefaultErrorHandler, AGuardedSlotKeepsItsFailureOutOfTheSignalAndPutsTheToggleBack)
{
    TFormFixture fixture;
    QCheckBox check("Automatic");
    bool asked = false;
    // The second lambda given to Guarded puts the refused toggle back after the slot throws.
    QObject::connect(&check, &QCheckBox::toggled, &check,
        Guarded(
            [&](bool AOn) {
                asked = AOn;
                throw EInvalidOperation("<b>Ada</b> cannot be saved");
            },
            [&] {
                // The blocker keeps setChecked(false) from emitting toggled again, which would
                // re-enter the throwing slot.
                const QSignalBlocker quiet(check);
                check.setChecked(false);
            }));
    check.show();
    // click() emits toggled synchronously, so EXPECT_NO_THROW proves the exception never left the
    // guarded slot into the caller.
    EXPECT_NO_THROW(check.click());
    EXPECT_TRUE(asked) << "the slot had the signal's argument";
    EXPECT_FALSE(check.isChecked());
    QMessageBox* box = ShownErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "<b>Ada</b> cannot be saved");
    const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    // If the label rendered the text as rich text, the tags would vanish and its width hint would
    // fall below the advance of the full raw string. A hint at least that wide means the tags were
    // drawn as characters.
    EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(box->text())) << "not taken as markup";
    box->close();
    TFormFixture::Flush();
}

TEST(DefaultErrorHandler, AnExceptionThatReachesTheEventLoopIsCaughtThere)
{
    TFormFixture fixture;
    TThrowingWidget widget;
    widget.resize(50, 50);
    widget.show();
    // A posted User event reaches customEvent only when the loop runs, so the throw happens inside
    // processEvents rather than in the test's own frame.
    QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    QMessageBox* box = ShownErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "Cannot do that now");
    box->close();
    // And from a queued call, a std::exception as well.
    QTimer::singleShot(0, &widget, [] { throw std::runtime_error("queued failure"); });
    QCoreApplication::processEvents();
    box = ShownErrorBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "queued failure");
    box->close();
    TFormFixture::Flush();
}

TEST(DefaultErrorHandler, TheProgramsOwnTextsAreShownTranslated)
{
    TFormFixture fixture(true);
    DB->Option().SetLanguage(3);   // Finnish
    // The localizer is refreshed after the option changes, so Translate then gives the text the
    // program's own exception is shown with.
    i18n->LocalInfosAssign();
    const QString english = "Total";
    const QString finnish = i18n->Localizer().Translate(english);
    TvApplication::HandleException(std::make_exception_ptr(EInvalidOperation(english)));
    ASSERT_NE(ShownErrorBox(), nullptr);
    // Guards against a vacuous pass: if the localizer had no different text for this word, the
    // next check would prove nothing.
    ASSERT_NE(finnish, english);
    EXPECT_EQ(ShownErrorBox()->text(), finnish);
    ShownErrorBox()->close();
    // The same word inside a std::runtime_error must stay untranslated, because only the program's
    // own exception type goes through the localizer.
    TvApplication::HandleException(std::make_exception_ptr(std::runtime_error("Total")));
    ASSERT_NE(ShownErrorBox(), nullptr);
    EXPECT_EQ(ShownErrorBox()->text(), "Total") << "a library's text is not the program's own";
    ShownErrorBox()->close();
    TFormFixture::Flush();
}

TEST(ApplicationFont, FollowsTheInterfaceLanguage)
{
    TFormFixture fixture(true);
    // The font is saved here and restored after the block, because each language change sets the
    // application-wide font that later tests would inherit.
    const QFont saved = QApplication::font();
    {
        // The font object lives only inside this block. While it lives, each enLanguageChanged
        // notice sets the application font for the language held in the option store.
        TvApplicationFont font;
        struct TCase { int Language; const char* Family; };
        for (const TCase& c : {TCase{0, "Noto Sans CJK KR"}, TCase{2, "Noto Sans CJK SC"}, TCase{1, "DejaVu Sans"},
                               TCase{3, "DejaVu Sans"}}) {
            SCOPED_TRACE(c.Language);
            DB->Option().SetLanguage(c.Language);
            MsgRouter->Notify(enLanguageChanged);
            EXPECT_EQ(QApplication::font().family(), c.Family);
        }
    }
    QApplication::setFont(saved);
}

// Qt's own buttons speak the interface language: switched with the program's texts, and English
// again after switching back. Qt has no base catalogue for Swedish; its older one has the buttons.
TEST(QtOwnTexts, QuestionButtonsFollowTheInterfaceLanguage)
{
    TFormFixture fixture(true);
    struct TCase { int Language; const char* Yes; const char* No; const char* Catalogue; };
    const TCase cases[] = {
        {0, "예(&Y)", "아니요(&N)", "qtbase_ko.qm"}, {3, "&Kyllä", "&Ei", "qtbase_fi.qm"},
        {5, "&Sì", "&No", "qtbase_it.qm"},          {2, "是(&Y)", "否(&N)", "qtbase_zh_CN.qm"},
        {4, "&Ja", "&Nej", "qt_sv.qm"},             {1, "&Yes", "&No", ""},
    };
    // Each case sets the language and sends the notice, then builds a fresh box, so its standard
    // buttons get their texts under the translation just installed.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        DB->Option().SetLanguage(c.Language);
        MsgRouter->Notify(enLanguageChanged);
        QMessageBox question(QMessageBox::Question, QStringLiteral("Delete"), QStringLiteral("?"),
                             QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QString::fromUtf8(c.Yes));
        EXPECT_EQ(question.button(QMessageBox::No)->text(), QString::fromUtf8(c.No));
        // Also checks which Qt catalogue file the culture maps to; the last case expects an empty
        // file name.
        EXPECT_EQ(QFileInfo(TQtTranslations::CatalogueFileName(i18n->Localizer().Culture())).fileName(),
                  QString::fromLatin1(c.Catalogue));
    }
}

// The program speaks under one title, whatever its application name (its settings and files go
// by "VeltranaDMS"): the main window's caption, its pages' questions and the errors the default
// handler shows.
TEST(ApplicationTitle, TheMainWindowAndEveryMessageOfTheProgramShareIt)
{
    const QString name = QCoreApplication::applicationName();
    // The application name is process-wide, so it is replaced for this test and restored at the
    // end. The expected title differs from it.
    QCoreApplication::setApplicationName(QStringLiteral("VeltranaDMS"));
    {
        TProgramWindows windows;
        EXPECT_EQ(windows.Main->windowTitle(), "Veltrana DMS");
        EXPECT_EQ(ApplicationTitle(), "Veltrana DMS");

        TUser user;
        user.SetFirstName(QStringLiteral("Anna"));
        // A stored user gives the list a first row, so the delete column of row 0 exists to click.
        DB->UserUpdate(user);
        windows.List->Load(true);
        // Each asks a question or reports a failure; the box is answered No (or closed) once read.
        const struct
        {
            const char* Name;
            std::function<void()> Ask;
        } cases[] = {
            {"the delete question of the user list",
                [&] {
                    Q_EMIT windows.List->Grid()->clicked(
                        windows.List->Grid()->model()->index(0, windows.List->ColumnOf(QStringLiteral("Delete"))));
                }},
            {"leaving a download on the readings page",
                [&] { windows.Page->findChild<QToolButton*>(QStringLiteral("ButtonDeleteData"))->click(); }},
            {"an error the default handler shows",
                [] {
                    TvApplication::HandleException(std::make_exception_ptr(EInvalidOperation("Cannot do that now")));
                }},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.Name);
            QString title;
            // A modal question blocks inside Ask, so its answer is queued beforehand. The
            // zero-delay timer fires inside the box's own event loop, records the box's title, and
            // presses No, or closes a box that has no No button.
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    title = box->windowTitle();
                    if (QAbstractButton* no = box->button(QMessageBox::No))
                        no->click();
                    else
                        box->close();
                }
            });
            c.Ask();
            QApplication::processEvents();
            // Whatever the timer did not answer is picked up here: a shown error box gives the
            // title and is closed.
            if (QMessageBox* box = ShownErrorBox()) {
                title = box->windowTitle();
                box->close();
            }
            // An empty title fails this check, so a case that raised no box at all is caught too.
            EXPECT_EQ(title, windows.Main->windowTitle());
        }
        // The delete question was answered No, so the user must still be stored.
        EXPECT_NE(DB->Get<TUser>(user.ID(), false), nullptr) << "answered No";
        TFormFixture::Flush();
    }
    QCoreApplication::setApplicationName(name);
}

} // namespace
