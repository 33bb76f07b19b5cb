/*
 * Checks Format against a table of format strings, argument lists and expected texts, then checks
 * that bad formats or arguments raise EConvertError. Hex digits come out in upper case, and %u and
 * %x read the argument at its own width: a 32-bit -1 gives eight F digits, while a 64-bit one
 * gives sixteen.
 */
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
        {"%u", {-1}, "4294967295"},
        {"%u", {Q_UINT64_C(5000000000)}, "5000000000"},
        {"%x", {Q_INT64_C(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%*d|%-*d|", {4, 7, 3, 7}, "   7|7  |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"%m", {1234.5}, "1,234.50"},
        {"%.3e", {1234.5}, "1.23E+03"},
        {"%g", {0.5}, "0.5"},
        {"%.2g", {1234.5}, "1.2e+03"},
        {"%p", {255}, "00000000000000FF"},
        {"%8s|%-3s|", {QString("ab"), QString("c")}, "      ab|c  |"},
        {"%D %X %S", {5, 255, QString("t")}, "5 FF t"},
    };
    // SCOPED_TRACE names the failing format, since every case shares one assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(Format(c.fmt, c.args), c.text);
    }
    // Each of these raises instead of returning text: an argument of the wrong type, too few
    // arguments, an unknown or unfinished conversion, or a width taken by * from a string.
    for (const Case& c : {Case{"%d", {QString("x")}, ""}, Case{"%s", {}, ""}, Case{"%s", {5}, ""}, Case{"%", {}, ""},
                          Case{"%q", {1}, ""}, Case{"%f", {QString("1")}, ""},
                          Case{"%*d", {QString("4"), 1}, ""}, Case{"%5", {1}, ""}, Case{"%s %s", {QString("a")}, ""}}) {
        SCOPED_TRACE(c.fmt);
        EXPECT_THROW(Format(c.fmt, c.args), EConvertError);
    }
}

} // namespace
