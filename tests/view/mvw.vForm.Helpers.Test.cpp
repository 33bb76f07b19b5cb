/*
 * Tests the form helpers: Tab ordering of hand-placed children, the number-field key filters, the
 * text pattern checks, and combo selection by text. Small local helpers build the inputs. Place
 * drops a line edit at fixed coordinates, FocusChain reads back the Tab sequence, and TypeText
 * replays characters into a filtered QLineEdit. Most tests are tables of cases run under
 * SCOPED_TRACE, so a failing row names itself. The filter tests share the application clipboard,
 * so each test that pastes sets it first. The last test needs the form fixture, whose header is
 * included just before it, to switch the interface language.
 */
#include "view/mvw.vForm.Helpers.h"

#include "Accessible.h"
#include "platform/Exception.h"
#include "support/TestWait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// Name and top-left corner of one hand-placed child.
struct TPlace { const char* Name; int X; int Y; };

// Children placed by hand (no layout), in creation order.
QWidget* Place(QWidget* parent, const TPlace& p)
{
    // Every child is a QLineEdit, so it takes Tab focus and shows up in FocusChain.
    auto* w = new QLineEdit(parent);
    w->setObjectName(QString::fromLatin1(p.Name));
    // The size is the same for all children, so only X and Y can decide the order.
    w->setGeometry(p.X, p.Y, 40, 20);
    return w;
}

// Walks nextInFocusChain from the form and collects the object names of the first n widgets that
// take Tab focus. Other widgets are skipped by undoing the count with --i. The walk stops when it
// wraps back to the form, so fewer than n names come back when fewer tab stops exist.
QStringList FocusChain(QWidget* form, int n)
{
    QStringList names;
    QWidget* w = form;
    for (int i = 0; i < n; ++i) {
        w = w->nextInFocusChain();
        if (w == form)
            break;
        if (w->focusPolicy() & Qt::TabFocus)
            names << w->objectName();
        else
            --i;
    }
    return names;
}

// Each row creates its children in the listed order and expects both the Tab chain and the
// TabOrder property, counted from 0, to run top first, then left. In the last row, r1c1 (10,10)
// and r1c2 (80,10) share top 10, so left decides between them; the row at top 40 follows.
TEST(ArrangeTabOrder, OrdersByTopThenLeftKeepingCreationOrderOnEqualPlaces)
{
    struct TCase { const char* Title; std::vector<TPlace> Places; QStringList Expected; };
    const std::vector<TCase> cases = {
        {"same top: left to right", {{"b", 100, 10}, {"a", 10, 10}}, {"a", "b"}},
        {"higher first whatever its left", {{"low", 0, 50}, {"high", 300, 5}}, {"high", "low"}},
        {"equal places keep their order", {{"first", 10, 10}, {"second", 10, 10}, {"third", 10, 10}}, {"first", "second", "third"}},
        {"rows then columns", {{"r2c2", 80, 40}, {"r1c2", 80, 10}, {"r2c1", 10, 40}, {"r1c1", 10, 10}}, {"r1c1", "r1c2", "r2c1", "r2c2"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        QWidget form;
        for (const TPlace& p : c.Places)
            Place(&form, p);
        ArrangeTabOrder(&form);
        EXPECT_EQ(FocusChain(&form, int(c.Expected.size())), c.Expected);
        // The TabOrder property of each child must equal its index in the expected list.
        for (int i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(form.findChild<QWidget*>(c.Expected[i])->property("TabOrder").toInt(), i);
    }
}

// The panel's top of 30 lies between "top" at 0 and "bottom" at 200, so the panel gets TabOrder 1.
// Its own children restart at 0 and are ordered inside the panel: inLeft at x 5 comes before
// inRight at x 100.
TEST(ArrangeTabOrder, APanelsChildrenAreNumberedWithinThePanelAndVisitedWhereItStands)
{
    QWidget form;
    Place(&form, {"top", 10, 0});
    auto* panel = new QWidget(&form);
    panel->setObjectName("panel");
    panel->setGeometry(0, 30, 200, 100);
    Place(panel, {"inRight", 100, 5});
    Place(panel, {"inLeft", 5, 5});
    Place(&form, {"bottom", 0, 200});
    ArrangeTabOrder(&form);
    // The plain panel widget takes no Tab focus, so FocusChain skips it and shows its children in
    // the panel's place.
    EXPECT_EQ(FocusChain(&form, 4), QStringList({"top", "inLeft", "inRight", "bottom"}));
    EXPECT_EQ(panel->property("TabOrder").toInt(), 1);
    EXPECT_EQ(form.findChild<QWidget*>("inLeft")->property("TabOrder").toInt(), 0);
    EXPECT_EQ(form.findChild<QWidget*>("inRight")->property("TabOrder").toInt(), 1);
}

// Types text into a fresh QLineEdit that starts with start and carries the filter of kind, then
// returns what the field holds. Character 8 is sent as the Backspace key, and 0x16 as a Ctrl+V
// press whose text is that control character. Every other character goes through keyClicks as
// typed text.
QString TypeText(TKeyFilterKind kind, const QString& start, const QString& text)
{
    QLineEdit edit;
    edit.setText(start);
    InstallKeyFilter(&edit, kind);
    for (QChar c : text) {
        if (c == QChar(8)) {
            QTest::keyClick(&edit, Qt::Key_Backspace);
        } else if (c == QChar(0x16)) {
            // Ctrl+V as the window system sends it: the control character as its text.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(c));
            // Only a press is sent, so the paste must happen on the press alone.
            QApplication::sendEvent(&edit, &press);
        } else
            QTest::keyClicks(&edit, QString(c));
    }
    return edit.text();
}

// With no interface language the separator is ".", so a typed "," enters as ".". In "1.5." the
// second "." is dropped, minus is dropped, and the integer field keeps only digits, so "-1.0"
// leaves "10".
TEST(KeyFilters, LetThroughWhatTheFieldTakesWithTheSeparatorShown)
{
    // No interface language here: the process table, whose separator is ".".
    struct TCase { const char* Title; TKeyFilterKind Kind; QString Start; QString Keys; QString Expected; };
    const QString bs(QChar(8));
    const std::vector<TCase> cases = {
        {"float: one separator only", TKeyFilterKind::Float, "", "1.5.", "1.5"},
        {"float: letters discarded", TKeyFilterKind::Float, "", "4a2", "42"},
        {"float: backspace works", TKeyFilterKind::Float, "12", bs, "1"},
        {"float: the other mark enters the separator", TKeyFilterKind::Float, "", "4,2", "4.2"},
        {"float: minus discarded", TKeyFilterKind::Float, "", "-3", "3"},
        {"integer: separator and minus discarded", TKeyFilterKind::Integer, "", "-1.0", "10"},
        {"integer: backspace works", TKeyFilterKind::Integer, "70", bs, "7"},
        {"integer: Ctrl+V of a paste holding other characters changes nothing", TKeyFilterKind::Integer, "5", QString(QChar(0x16)), "5"},
    };
    // All rows share this clipboard, and only the Ctrl+V row reads it. Because "9a.1" holds a
    // letter, that row must leave "5" unchanged.
    QApplication::clipboard()->setText("9a.1");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        EXPECT_EQ(TypeText(c.Kind, c.Start, c.Keys), c.Expected);
    }
}

// Each row replays whole key events through SendKey rather than typed text. This checks that
// editing keys and shortcuts still work under the filter, while pasted text is taken or refused as
// a whole.
TEST(KeyFilters, EditingKeysWorkAndOnlyCharactersAreFiltered)
{
    // Keys as X11 sends them: Delete and the Ctrl shortcuts carry control characters as their text.
    struct TKey { int Key; Qt::KeyboardModifiers Mods; QString Text; };
    const TKey del{Qt::Key_Delete, Qt::NoModifier, "\x7f"}, backspace{Qt::Key_Backspace, Qt::NoModifier, "\b"},
        all{Qt::Key_A, Qt::ControlModifier, "\x01"}, copy{Qt::Key_C, Qt::ControlModifier, "\x03"},
        cut{Qt::Key_X, Qt::ControlModifier, "\x18"}, paste{Qt::Key_V, Qt::ControlModifier, "\x16"},
        undo{Qt::Key_Z, Qt::ControlModifier, "\x1a"}, shiftInsert{Qt::Key_Insert, Qt::ShiftModifier, ""},
        home{Qt::Key_Home, Qt::NoModifier, ""}, end{Qt::Key_End, Qt::NoModifier, ""},
        left{Qt::Key_Left, Qt::NoModifier, ""}, right{Qt::Key_Right, Qt::NoModifier, ""},
        seven{Qt::Key_7, Qt::NoModifier, "7"}, two{Qt::Key_2, Qt::NoModifier, "2"}, dot{Qt::Key_Period, Qt::NoModifier, "."};
    struct TCase { const char* Title; TKeyFilterKind Kind; QString Start; QString Clipboard; std::vector<TKey> Keys; QString Expected; };
    const TKeyFilterKind f = TKeyFilterKind::Float, i = TKeyFilterKind::Integer;
    // For example, "1." plus a pasted "4.5" would hold two separators, so Shift+Insert leaves
    // "1."; pasting "45" instead gives "1.45".
    const std::vector<TCase> cases = {
        {"Delete removes the character after the cursor", f, "123", "", {home, del}, "23"},
        {"Delete in a whole-number field", i, "70", "", {home, del}, "0"},
        {"Ctrl+A then Delete empties the field", f, "5.5", "", {all, del}, ""},
        {"Ctrl+A then a digit replaces everything", i, "123", "", {all, seven}, "7"},
        {"a separator over a selection holding one", f, "1.5", "", {all, dot, two}, ".2"},
        {"Ctrl+X then Ctrl+V twice", f, "12", "", {all, cut, paste, paste}, "1212"},
        {"Ctrl+C, Home, Ctrl+V", i, "12", "", {all, copy, home, paste}, "1212"},
        {"Ctrl+Z takes typing back", i, "12", "", {seven, undo}, "12"},
        {"arrows and Backspace", i, "123", "", {left, backspace}, "13"},
        {"Home, Right, End and typing", i, "12", "", {home, right, seven, end, two}, "1722"},
        {"a paste holding a letter is refused whole", f, "7", "a1.2", {paste}, "7"},
        {"a paste holding a second separator is refused whole", f, "", "1.2,3", {paste}, ""},
        {"a paste beside a separator holding one is refused", f, "1.", "4.5", {shiftInsert}, "1."},
        {"a paste of digits beside a separator", f, "1.", "45", {shiftInsert}, "1.45"},
        {"a paste with the other mark enters the separator", f, "", "1,25", {paste}, "1.25"},
        {"a decimal paste into a whole-number field is refused", i, "", "1.5", {paste}, ""},
        {"a weight in kg with a decimal mark is refused", i, "60", "72.5", {all, paste}, "60"},
        {"a thousands mark is refused", i, "", "1,234", {paste}, ""},
        {"a paste with a unit is refused", i, "", "15 kg", {paste}, ""},
        {"a paste of digits is entered", i, "1", "234", {paste}, "1234"},
        {"a paste of digits over the selection", i, "70", "65", {all, paste}, "65"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        // Each row sets its own clipboard. Rows that cut or copy first start from an empty one and
        // paste what they put there.
        QApplication::clipboard()->setText(c.Clipboard);
        QLineEdit edit;
        edit.setText(c.Start);
        InstallKeyFilter(&edit, c.Kind);
        for (const TKey& k : c.Keys)
            SendKey(&edit, k.Key, k.Mods, k.Text);
        EXPECT_EQ(edit.text(), c.Expected);
    }
}

// The Paste action is found in the edit's own context menu by the translated prefix of QLineEdit's
// text, then triggered twice. "x4.5.6" is refused whole; then "4,5" is appended to "1" as "4.5".
TEST(KeyFilters, TheContextMenusPasteIsFilteredAsTyping)
{
    QApplication::clipboard()->setText("x4.5.6");
    QWidget window;
    auto* edit = new QLineEdit(&window);
    edit->setText("1");
    InstallKeyFilter(edit, TKeyFilterKind::Float);
    window.show();
    // The window must be exposed before the context menu event, so the menu pops up and becomes
    // the active popup read back below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kTestWaitMs));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(edit, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().startsWith(QLineEdit::tr("&Paste")))
            paste = a;
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    EXPECT_EQ(edit->text(), "1") << "a paste holding a letter and a second separator changes nothing";
    QApplication::clipboard()->setText("4,5");
    paste->trigger();
    menu->close();
    EXPECT_EQ(edit->text(), "14.5");
}

// Text dropped into a number field, or committed by an input method, goes in whole or not at all,
// as a paste does; a number it takes is entered with the separator shown.
TEST(KeyFilters, ADropOrAnInputMethodsCommitGoesInWholeOrNotAtAll)
{
    enum TWay { Drop, Commit };
    struct TCase { const char* Title; TWay Way; TKeyFilterKind Kind; QString Start; QString Text; QString Expected; };
    const TKeyFilterKind f = TKeyFilterKind::Float, i = TKeyFilterKind::Integer;
    const std::vector<TCase> cases = {
        {"a decimal dropped into a whole-number field", Drop, i, "", "72.5", ""},
        {"a thousands mark dropped", Drop, i, "1", "1,234", "1"},
        {"a minus dropped", Drop, i, "", "-5", ""},
        {"digits dropped", Drop, i, "1", "23", "123"},
        {"a decimal dropped beside a separator", Drop, f, "1.", "4.5", "1."},
        {"a decimal with the other mark dropped", Drop, f, "", "4,5", "4.5"},
        {"a decimal committed into a whole-number field", Commit, i, "", "3.9", ""},
        {"letters committed", Commit, i, "7", "kg", "7"},
        {"digits committed", Commit, i, "7", "25", "725"},
        {"a decimal with the other mark committed", Commit, f, "", "3,9", "3.9"},
        {"a second separator committed", Commit, f, "3.", "9.", "3."},
    };
    // Drop rows send a drag enter and then a drop. Commit rows send an input method event carrying
    // only a commit string. In both cases the text lands at the cursor, which setText leaves at
    // the end, so "7" and "25" give "725".
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        QLineEdit edit;
        edit.resize(120, 24);
        edit.setText(c.Start);
        InstallKeyFilter(&edit, c.Kind);
        if (c.Way == Drop) {
            QMimeData data;
            data.setText(c.Text);
            // A point near the right end of the field, so a drop lands after the start text.
            const QPoint end(edit.width() - 4, edit.height() / 2);
            QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &enter);
            // The enter is accepted exactly when the row expects the text to change.
            EXPECT_EQ(enter.isAccepted(), c.Expected != c.Start) << "the drop is shown as possible or not";
            QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&edit, &drop);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c.Text);
            QApplication::sendEvent(&edit, &commit);
        }
        EXPECT_EQ(edit.text(), c.Expected);
    }
}

// A paste the field cannot hold whole is refused, not cut to the field's length.
TEST(KeyFilters, APastePastTheFieldsLengthIsRefused)
{
    // With a max length of 4, adding "1234" to "5" would need five characters, so the paste is
    // refused and "5" stays rather than becoming a cut "5123". After select all, the paste
    // replaces the whole text and fits.
    QApplication::clipboard()->setText("1234");
    QLineEdit edit;
    edit.setMaxLength(4);
    edit.setText("5");
    InstallKeyFilter(&edit, TKeyFilterKind::Integer);
    SendKey(&edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(edit.text(), "5");
    SendSelectAll(&edit);
    SendKey(&edit, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(edit.text(), "1234") << "over the selection it fits";
}

// The per-character functions take the key by reference and mark a discarded key by setting it to
// the null QChar. A "." into "1.2", which already holds a separator, becomes null; a digit passes
// unchanged. A widget that is no line edit makes both throw EInvalidCast.
TEST(KeyFilters, TheFunctionsDiscardByZeroAndRefuseWhatIsNoEdit)
{
    QLineEdit edit;
    edit.setText("1.2");
    QChar key('.');
    EditKeyPressFloat(&edit, key);
    EXPECT_TRUE(key.isNull());
    key = QChar('7');
    EditKeyPressInteger(&edit, key);
    EXPECT_EQ(key, QChar('7'));
    QPushButton button;
    QChar any('1');
    EXPECT_THROW(EditKeyPressFloat(&button, any), EInvalidCast);
    EXPECT_THROW(EditKeyPressInteger(&button, any), EInvalidCast);
}

// Each row gives the expected result of all three checks on one text. For example, "abc12" counts
// as decimal but not integer, "1.0" and "12." count as neither, and the empty text fails all
// three.
TEST(Patterns, MatchExactlyAsWritten)
{
    struct TCase { const char* Text; bool Email; bool Decimal; bool Integer; };
    const std::vector<TCase> cases = {
        {"anna.virtanen@example.fi", true, false, false},
        {"anna@Example.fi", false, false, false},          // upper case right after the at sign
        {"Anna@example.fi", true, false, false},           // found after the capital: unanchored
        {"see anna@example.fi please", true, false, false},
        {".5", false, true, false},
        {"12", false, true, true},
        {"abc12", false, true, false},                     // anchored at the end only
        {"1.0", false, true, false},
        {"12.", false, false, false},
        {"", false, false, false},
        {"007", false, true, true},
        {"\xd9\xa3", false, false, false},                 // an Arabic-Indic digit is no \d
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Texts are read as UTF-8, so a multi-byte row becomes its characters.
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(EmailIsValid(text), c.Email);
        EXPECT_EQ(TextIsDecimal(text), c.Decimal);
        EXPECT_EQ(TextIsInteger(text), c.Integer);
    }
}

// Selection is by exact, case-sensitive text and takes the first match. "Tahoma" picks index 1 of
// the two equal items, "TAHOMA" matches none and gives -1, and so does any text in an empty box.
TEST(ComboBoxTextSelect, SelectsTheFirstEqualItemOrNone)
{
    QComboBox combo;
    combo.addItems({"Arial", "Tahoma", "tahoma", "Tahoma"});
    ComboBoxTextSelect(&combo, "Tahoma");
    EXPECT_EQ(combo.currentIndex(), 1);
    ComboBoxTextSelect(&combo, "TAHOMA");
    EXPECT_EQ(combo.currentIndex(), -1);
    QComboBox empty;
    ComboBoxTextSelect(&empty, "x");
    EXPECT_EQ(empty.currentIndex(), -1);
}

} // namespace

#include "FormFixture.h"

namespace {

// With the fixture, the interface language decides the separator. Each row sets a language, types
// through the float filter, and parses the result with TryTextToDecimal. Under language 3 either
// mark typed becomes "," and a second separator is dropped; under language 1 either mark becomes
// ".".
TEST(KeyFilters, FollowTheInterfaceLanguagesSeparatorAndParseWithIt)
{
    TFormFixture fixture(true);
    struct TCase { int Language; QString Keys; QString Typed; bool Parses; double Value; };
    const std::vector<TCase> cases = {
        {3, "4,2", "4,2", true, 4.2},   // Finnish: a decimal comma, whatever the machine uses
        {3, "4.2", "4,2", true, 4.2},   // either mark enters the language's
        {1, "4.2", "4.2", true, 4.2},
        {1, "4,2", "4.2", true, 4.2},
        {3, "4,2,", "4,2", true, 4.2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        DB->Option().SetLanguage(c.Language);
        // Called after SetLanguage, so the filter and the parser read the new language's
        // separator.
        i18n->LocalInfosAssign();
        const QString typed = TypeText(TKeyFilterKind::Float, "", c.Keys);
        EXPECT_EQ(typed, c.Typed);
        // Reset for each row, so a failed parse cannot pass on the previous row's value.
        double value = 0;
        EXPECT_EQ(TryTextToDecimal(typed, value), c.Parses);
        EXPECT_DOUBLE_EQ(value, c.Value);
    }
    // What the filter refuses is refused by the check too: validation parses.
    DB->Option().SetLanguage(3);
    i18n->LocalInfosAssign();
    double value = 0;
    EXPECT_FALSE(TryTextToDecimal("4.2", value));
    EXPECT_FALSE(TryTextToDecimal("", value));
}

} // namespace
