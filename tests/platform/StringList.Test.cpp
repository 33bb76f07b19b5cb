/*
 * Tests TStringList as a list of Name=Value lines: typed reads and writes of booleans, integers,
 * colours and dates, key checks, the sorted-insert lookup SequentialIdx, and conversion to and
 * from text. Names match without regard to case throughout, while values keep their case.
 */
#include "platform/StringList.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Builds a list from plain lines, so each test can start from literal Name=Value text.
TStringList Lines(const QStringList& lines) { return TStringList(lines); }

TEST(StringListTest, TypedReads)
{
    // GetB is true only for the exact value True. GetI and Integers give 0 for text that is not
    // wholly a number, for an empty value and for an absent name.
    const TStringList list = Lines({"Flag=True", "Low=true", "Cnt=12", "Neg=-3", "Bad=12a", "Empty=",
                                    "Color=clRed", "Hex=$00102030", "Dec=255", "SysColor=CLBTNFACE"});
    struct BCase { const char* name; bool value; };
    for (const BCase& c : {BCase{"Flag", true}, BCase{"flag", true}, BCase{"Low", false}, BCase{"Absent", false}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.GetB(c.name), c.value);
    }
    struct ICase { const char* name; int value; };
    for (const ICase& c : {ICase{"Cnt", 12}, ICase{"Neg", -3}, ICase{"Bad", 0}, ICase{"Empty", 0}, ICase{"Absent", 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.GetI(c.name), c.value);
        EXPECT_EQ(list.Integers(c.name), c.value);
    }
    struct CCase { const char* name; TColor value; };
    // Colours are read from a cl name in any case, from a $ hex value or from a decimal number,
    // and CLBTNFACE comes back in the system-colour range.
    for (const CCase& c : {CCase{"Color", 0x000000FF}, CCase{"Hex", 0x00102030}, CCase{"Dec", 255},
                           CCase{"SysColor", static_cast<TColor>(0xFF00000F)}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list.GetColor(c.name), c.value);
    }
    // Unlike the other reads, GetColor raises on an empty, absent or unreadable value instead of
    // returning a default.
    for (const char* name : {"Empty", "Absent", "Bad", "Flag"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(list.GetColor(name), EConvertError);
    }
    EXPECT_EQ(list.GetS("CNT"), "12");
    EXPECT_EQ(list.GetS("Absent"), "");
}

TEST(StringListTest, ColorText)
{
    struct Case { TColor color; const char* text; };
    // ColorToString and StringToColor undo each other in every case. Colours with a name use that
    // name, and the others become $ and eight hex digits, including a system-range value with no
    // name.
    const Case cases[] = {
        {0x00000000, "clBlack"}, {0x00FFFFFF, "clWhite"}, {0x00F0CAA6, "clSkyBlue"}, {0x00A4A0A0, "clMedGray"},
        {static_cast<TColor>(0xFF000005), "clWindow"}, {static_cast<TColor>(0xFF00001E), "clMenuBar"},
        {0x1FFFFFFF, "clNone"}, {0x20000000, "clDefault"},
        {0x00D26C1A, "$00D26C1A"}, {0x00000001, "$00000001"}, {static_cast<TColor>(0xFF000019), "$FF000019"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColorToString(c.color), c.text);
        EXPECT_EQ(StringToColor(c.text), c.color);
        TStringList list;
        list.SetColor("C", c.color);
        EXPECT_EQ(list.GetS("C"), c.text);
        EXPECT_EQ(list.GetColor("C"), c.color);
    }
}

TEST(StringListTest, DateRead)
{
    const TDateTime instant = EncodeDateTime(2015, 9, 4, 7, 5, 9, 42);
    struct Case { const char* name; const char* value; bool readable; };
    // GetD reads a fixed layout of digit groups with any single separator between them and ignores
    // text after the milliseconds. A short, out-of-range or absent value gives the current time.
    const Case cases[] = {
        {"stored text", "2015-09-04 07:05:09.042", true},
        {"longer text", "2015-09-04 07:05:09.042 extra", true},
        {"other separators", "2015/09/04T07.05.09,042", true},
        {"month 13", "2015-13-04 07:05:09.042", false},
        {"hour 24", "2015-09-04 24:05:09.042", false},
        {"too short", "2015-09-04 07:05:09.04", false},
        {"not a number", "2015-09-04 07:0x:09.042", false},
        {"empty", "", false},
        {"absent", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list;
        if (c.value)
            list.Add(QString("Date=") + c.value);
        // The current time is bracketed by two Now calls, since the exact fallback value cannot be
        // known.
        const TDateTime before = Now();
        const TDateTime read = list.GetD("Date");
        const TDateTime after = Now();
        if (c.readable) {
            EXPECT_EQ(read, instant);
        } else {
            EXPECT_TRUE(read >= before && read <= after) << DateTimeToText(read).toStdString();
        }
    }
}

TEST(StringListTest, Writes)
{
    struct Case
    {
        const char* name;
        QStringList start;
        std::function<void(TStringList&)> write;
        QStringList result;
    };
    // SetS with an empty value deletes the line, while PriorityS keeps or appends the name with
    // nothing after =. A replaced line takes the case of the new name.
    const Case cases[] = {
        {"S adds", {"A=1"}, [](TStringList& l) { l.SetS("B", "2"); }, {"A=1", "B=2"}},
        {"S replaces in place, any case", {"A=1", "B=2"}, [](TStringList& l) { l.SetS("a", "3"); }, {"a=3", "B=2"}},
        {"S empty removes the line", {"A=1", "B=2"}, [](TStringList& l) { l.SetS("A", ""); }, {"B=2"}},
        {"S empty of an absent name", {"A=1"}, [](TStringList& l) { l.SetS("X", ""); }, {"A=1"}},
        {"PriorityS empty keeps the name", {"A=1", "B=2"}, [](TStringList& l) { l.PriorityS("A", ""); }, {"A=", "B=2"}},
        {"PriorityS empty adds the name", {"B=2"}, [](TStringList& l) { l.PriorityS("A", ""); }, {"B=2", "A="}},
        {"PriorityS with a value", {"A="}, [](TStringList& l) { l.PriorityS("A", "5"); }, {"A=5"}},
        {"B", {}, [](TStringList& l) { l.SetB("X", true); l.SetB("Y", false); }, {"X=True", "Y=False"}},
        {"I", {}, [](TStringList& l) { l.SetI("Cnt", -12); }, {"Cnt=-12"}},
        {"D", {}, [](TStringList& l) { l.SetD("Date", EncodeDateTime(2015, 9, 4, 7, 5, 9, 42)); },
         {"Date=2015-09-04 07:05:09.042"}},
        {"AddFmt", {}, [](TStringList& l) { EXPECT_EQ(l.AddFmt("%s=%.2x", {QString("H"), 10}), 0); }, {"H=0A"}},
        {"TryDelete", {"A=1", "B=2"}, [](TStringList& l) { l.TryDelete("B=2"); l.TryDelete("C=3"); }, {"A=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TStringList list(c.start);
        c.write(list);
        EXPECT_EQ(list.Lines(), c.result);
    }
}

TEST(StringListTest, KeysExists)
{
    const TStringList list = Lines({"Model=1", "ID=x", "Flag="});
    struct Case { QStringList keys; bool all; QStringList missing; };
    // The out list is overwritten, not appended to, and lists the missing keys in the order asked.
    // An empty key list counts as all present.
    const Case cases[] = {
        {{"Model", "Cnt", "IDCode"}, false, {"Cnt", "IDCode"}},
        {{"model", "id", "flag"}, true, {}},
        {{}, true, {}},
        {{"Cnt", "Model"}, false, {"Cnt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.join(',').toStdString());
        QStringList missing{"stale"};
        EXPECT_EQ(list.KeysExists(c.keys), c.all);
        EXPECT_EQ(list.KeysExists(c.keys, missing), c.all);
        EXPECT_EQ(missing, c.missing);
    }
}

TEST(StringListTest, SequentialIdx)
{
    struct Case { QStringList lines; const char* s; TSequentialIdx result; int index; };
    // The result tells whether s is present, belongs before an existing line or goes at the end;
    // index gives the match, the insert place or the count. In ordinal order upper case sorts
    // first, so a goes between B and b.
    const Case cases[] = {
        {{}, "a", TSequentialIdx::siAdd, 0},
        {{"b", "d"}, "c", TSequentialIdx::siInsert, 1},
        {{"b", "d"}, "d", TSequentialIdx::siExist, 1},
        {{"b", "d"}, "e", TSequentialIdx::siAdd, 2},
        {{"b", "d"}, "a", TSequentialIdx::siInsert, 0},
        {{"b", "d"}, "b", TSequentialIdx::siExist, 0},
        {{"B", "b"}, "a", TSequentialIdx::siInsert, 1},   // case-sensitive ordinal order
        {{"a", "c", "e", "g"}, "f", TSequentialIdx::siInsert, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        int index = -1;
        EXPECT_EQ(TStringList(c.lines).SequentialIdx(c.s, index), c.result);
        EXPECT_EQ(index, c.index);
    }
}

TEST(StringListTest, TextAndMerge)
{
    TStringList list;
    // Lines split on CRLF, LF or a lone CR. Text ends every line with CRLF, the last one too, and
    // index 4 of four lines raises EListError.
    list.SetText("A=1\r\nB=2\nC=3\rD=4");
    EXPECT_EQ(list.Lines(), QStringList({"A=1", "B=2", "C=3", "D=4"}));
    EXPECT_EQ(list.Text(), "A=1\r\nB=2\r\nC=3\r\nD=4\r\n");
    EXPECT_EQ(list.MergeString(), "A=1B=2C=3D=4");
    EXPECT_THROW(list[4], EListError);
}

} // namespace
