#include "platform/Format.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TEST(FormatTest, RunTimeLibraryRules)
{
    struct Case { const char* fmt; QVariantList args; const char* text; };
    const Case cases[] = {
        {"%.2x", {10}, "0A"},
        {"%x", {255}, "FF"},
        {"%s%0.8x", {QString("$"), 0x00D26C1A}, "$00D26C1A"},
        {"%.8x", {-1}, "FFFFFFFF"},
        {"[%s]Method ID is already exists", {QString("k")}, "[k]Method ID is already exists"},
        {"%d%%", {50}, "50%"},
        {"%.3d", {7}, "007"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.2f", {2.5}, "2.50"},
        {"%.1f", {-0.25}, "-0.3"},
        {"%n", {1234567.5}, "1,234,567.50"},
        {"%.3s", {QString("abcdef")}, "abc"},
        {"%1:s %0:s", {QString("a"), QString("b")}, "b a"},
        {"%s: %s", {QString("EConvertError"), QString("bad")}, "EConvertError: bad"},
        {"%*d|%-*d|", {4, 7, 3, 7}, "   7|7  |"},
        {"%.*f", {1, 2.25}, "2.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Format(c.fmt, c.args), c.text);
    }
    for (const Case& c : {Case{"%d", {QString("x")}, ""}, Case{"%s", {}, ""}, Case{"%s", {5}, ""}, Case{"%", {}, ""},
                          Case{"%q", {1}, ""}}) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(Format(c.fmt, c.args), EConvertError);
    }
}

} // namespace
