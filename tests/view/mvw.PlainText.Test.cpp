// Stored text as the windows show it: on one line whatever breaks it holds, and in a tooltip as
// the text itself, however much it looks like markup.
#include "view/mvw.PlainText.h"

#include "view/mvw.ElidedLabel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTextDocument>

TEST(PlainText, EveryKindOfLineBreakBecomesOneSpace)
{
    const struct
    {
        const char* Case;
        QString Text;
        QString Line;
    } cases[] = {
        {"no break", QStringLiteral("Anna  Berg"), QStringLiteral("Anna  Berg")},
        {"LF", QStringLiteral("Anna\nBerg"), QStringLiteral("Anna Berg")},
        {"CR", QStringLiteral("Anna\rBerg"), QStringLiteral("Anna Berg")},
        {"CR LF", QStringLiteral("Anna\r\nBerg"), QStringLiteral("Anna Berg")},
        {"two lines apart", QStringLiteral("Anna\r\n\r\nBerg"), QStringLiteral("Anna Berg")},
        {"line separator", QStringLiteral("Anna\u2028Berg"), QStringLiteral("Anna Berg")},
        {"paragraph separator", QStringLiteral("Anna\u2029Berg"), QStringLiteral("Anna Berg")},
        {"next line", QStringLiteral("Anna\u0085Berg"), QStringLiteral("Anna Berg")},
        {"tab", QStringLiteral("Anna\tBerg"), QStringLiteral("Anna Berg")},
        {"vertical tab and form feed", QStringLiteral("Anna\v\fBerg"), QStringLiteral("Anna Berg")},
        {"at the ends", QStringLiteral("\nAnna\n"), QStringLiteral(" Anna ")},
        {"markup stays", QStringLiteral("<b>Ada</b>\n&lt;"), QStringLiteral("<b>Ada</b> &lt;")},
        {"empty", QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(OneLine(c.Text), c.Line);
    }
}

// Qt reads a tooltip as markup when Qt::mightBeRichText says so; what it shows of the tooltip
// text is the text as typed, spaces and all.
TEST(PlainText, ATooltipShowsTheTextItself)
{
    for (const QString& text : {QStringLiteral("<font color=red size=7>RED</font><b>BOLD</b><img src=\"/dev/zero\">"),
             QStringLiteral("Tom &lt;3"), QStringLiteral("a  <  b & c > \"d\""), QStringLiteral("Anna Berg")}) {
        SCOPED_TRACE(text.toStdString());
        const QString tip = PlainToolTip(text);
        ASSERT_TRUE(Qt::mightBeRichText(tip));
        QTextDocument shown;
        shown.setHtml(tip);
        EXPECT_EQ(shown.toPlainText(), text);
        EXPECT_FALSE(tip.contains(QStringLiteral("<img"))) << "an element of the text's own";
    }
    EXPECT_EQ(PlainToolTip(QString()), QString()) << "no tooltip for no text";
}

// A cell's text is shown on one line; the cell keeps what it holds.
TEST(PlainText, ACellShowsItsTextOnOneLine)
{
    const TOneLineDelegate delegate;
    EXPECT_EQ(delegate.displayText(QStringLiteral("SN\r\n12"), QLocale()), QStringLiteral("SN 12"));
    EXPECT_EQ(delegate.displayText(42, QLocale()), QStringLiteral("42"));
}

// A name with a line break asks for the room of one line, as the same name on one line does, and
// is drawn on one line.
TEST(PlainText, AnElidedLabelLaysOutALineBreakAsASpace)
{
    TElidedLabel broken, plain;
    broken.setText(QStringLiteral("Anna\r\nBerg"));
    plain.setText(QStringLiteral("Anna Berg"));
    EXPECT_EQ(broken.sizeHint(), plain.sizeHint());
    EXPECT_EQ(broken.minimumSizeHint(), plain.minimumSizeHint());
    broken.resize(plain.sizeHint());
    EXPECT_EQ(broken.ShownText(), QStringLiteral("Anna Berg"));
    EXPECT_FALSE(broken.Elided());
    EXPECT_EQ(broken.text(), QStringLiteral("Anna\r\nBerg")) << "the text stays as it was set";
}
