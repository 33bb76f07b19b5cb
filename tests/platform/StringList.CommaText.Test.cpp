/*
 * Tests SetCommaText against the format CommaText writes, and checks that text written by
 * CommaText reads back to the same lines.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

TEST(StringListCommaText, ReadsWhatCommaTextWrites)
{
    const struct { const char* text; QStringList lines; } cases[] = {
        {"AutoRangeX=False,ChartLayout=clSingle", {"AutoRangeX=False", "ChartLayout=clSingle"}},
        {"\"a b\",\"say \"\"hi\"\"\",c", {"a b", "say \"hi\"", "c"}},
        {"  x , y", {"x", "y"}},
        {"a b", {"a", "b"}},          // an unquoted blank ends an item
        {"a,", {"a", ""}},            // a comma at the end adds an empty item
        {"a,,b", {"a", "", "b"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList list;
        list.SetCommaText(QString::fromUtf8(c.text));
        EXPECT_EQ(list.Lines(), c.lines);
    }
    // Values holding a blank, a comma or a lone quote must be quoted by CommaText to survive the
    // round trip.
    TStringList list(QStringList{"Name=Mario Rossi", "Note=a,b", "Quote=\"", "Plain=1"});
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.Lines(), list.Lines());
}
