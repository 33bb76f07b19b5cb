#include "view/mvw.vForm.Helpers.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

struct TPlace { const char* Name; int X; int Y; };

// Children placed by hand (no layout), in creation order.
QWidget* Place(QWidget* parent, const TPlace& p)
{
    auto* w = new QLineEdit(parent);
    w->setObjectName(QString::fromLatin1(p.Name));
    w->setGeometry(p.X, p.Y, 40, 20);
    return w;
}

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
        for (int i = 0; i < c.Expected.size(); ++i)
            EXPECT_EQ(form.findChild<QWidget*>(c.Expected[i])->property("TabOrder").toInt(), i);
    }
}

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
    EXPECT_EQ(FocusChain(&form, 4), QStringList({"top", "inLeft", "inRight", "bottom"}));
    EXPECT_EQ(panel->property("TabOrder").toInt(), 1);
    EXPECT_EQ(form.findChild<QWidget*>("inLeft")->property("TabOrder").toInt(), 0);
    EXPECT_EQ(form.findChild<QWidget*>("inRight")->property("TabOrder").toInt(), 1);
}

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
            QApplication::sendEvent(&edit, &press);
        } else
            QTest::keyClicks(&edit, QString(c));
    }
    return edit.text();
}

TEST(KeyFilters, LetThroughWhatTheFieldTakesWithTheSeparatorShown)
{
    // No interface language here: the process table, whose separator is ".".
    struct TCase { const char* Title; TKeyFilterKind Kind; QString Start; QString Keys; QString Expected; };
    const QString bs(QChar(8));
    const std::vector<TCase> cases = {
        {"float: one separator only", TKeyFilterKind::Float, "", "1.5.", "1.5"},
        {"float: letters discarded", TKeyFilterKind::Float, "", "4a2", "42"},
        {"float: backspace works", TKeyFilterKind::Float, "12", bs, "1"},
        {"float: another separator discarded", TKeyFilterKind::Float, "", "4,2", "42"},
        {"float: minus discarded", TKeyFilterKind::Float, "", "-3", "3"},
        {"integer: separator and minus discarded", TKeyFilterKind::Integer, "", "-1.0", "10"},
        {"integer: backspace works", TKeyFilterKind::Integer, "70", bs, "7"},
        {"integer: control characters discarded", TKeyFilterKind::Integer, "5", QString(QChar(0x16)), "5"},
    };
    QApplication::clipboard()->setText("9");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Title);
        EXPECT_EQ(TypeText(c.Kind, c.Start, c.Keys), c.Expected);
    }
}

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
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(EmailIsValid(text), c.Email);
        EXPECT_EQ(TextIsDecimal(text), c.Decimal);
        EXPECT_EQ(TextIsInteger(text), c.Integer);
    }
}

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

#include "FormBench.h"

namespace {

TEST(KeyFilters, FollowTheInterfaceLanguagesSeparatorAndParseWithIt)
{
    TFormBench bench(true);
    struct TCase { int Language; QString Keys; QString Typed; bool Parses; double Value; };
    const std::vector<TCase> cases = {
        {3, "4,2", "4,2", true, 4.2},   // Finnish: a decimal comma, whatever the machine uses
        {3, "4.2", "42", true, 42},
        {1, "4.2", "4.2", true, 4.2},
        {1, "4,2", "42", true, 42},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Language);
        DB->Option().SetLanguage(c.Language);
        i18n->LocalInfosAssign();
        const QString typed = TypeText(TKeyFilterKind::Float, "", c.Keys);
        EXPECT_EQ(typed, c.Typed);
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
