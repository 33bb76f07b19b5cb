// Text into the desktop's code pages: what a page holds is converted, what it cannot hold becomes
// "?" and the rest of the text still follows.
#include "platform/CodePage.h"

#include <gtest/gtest.h>

TEST(CodePage, ConvertsAndReplacesWithoutLosingTheRest)
{
    struct TCase { const char* Page; const char* Utf8; QByteArray Bytes; };
    // Each character the page lacks, even one written as a surrogate pair, becomes exactly one
    // "?", and the characters around it still convert. An empty text gives no bytes.
    const TCase cases[] = {
        {"CP1252", "Aterian jälkeen", QByteArray("Aterian j\xE4lkeen")},
        {"CP1252", "Före måltid €", QByteArray("F\xF6re m\xE5ltid \x80")},
        {"CP949", "식전 9:05", QByteArray("\xBD\xC4\xC0\xFC 9:05")},
        {"CP936", "餐前", QByteArray("\xB2\xCD\xC7\xB0")},
        {"CP1252", "Kim 한 Lee", QByteArray("Kim ? Lee")},
        {"CP1252", "a😀b", QByteArray("a?b")},
        {"CP949", "ä식", QByteArray("?\xBD\xC4")},
        {"CP1252", "", QByteArray()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Page << " " << c.Utf8);
        EXPECT_EQ(EncodeToCodePage(QString::fromUtf8(c.Utf8), c.Page), c.Bytes);
    }
}

TEST(CodePage, LongTextWithManyReplacementsKeepsItsLength)
{
    // 40000 characters, half of them missing from CP1252, check that replacement neither cuts nor
    // lengthens a long output.
    const QString text = QString::fromUtf8("x한").repeated(20000);
    const QByteArray out = EncodeToCodePage(text, "CP1252");
    EXPECT_EQ(out, QByteArray("x?").repeated(20000));
}

TEST(CodePage, PagesOfTheInterfaceLanguages)
{
    EXPECT_EQ(AnsiCodePageOf(1042), "CP949");
    EXPECT_EQ(AnsiCodePageOf(2052), "CP936");
    // Apart from 1042 and 2052, these identifiers give CP1252, including the unknown 9999.
    for (int lcid : {1033, 1035, 1053, 1040, 9999}) {
        SCOPED_TRACE(lcid);
        EXPECT_EQ(AnsiCodePageOf(lcid), "CP1252");
    }
}
