/*
 * Tests the catalogue text parser and TLocalizer. Malformed catalogues are refused with an error
 * message, and Translate looks the text up for the current culture, falling back to the English
 * source text.
 */
#include "platform/Localizer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(Localizer, CatalogueRejectsMalformedText)
{
    // Each text breaks one rule of the format: language lines belong inside a closed [text] block,
    // a blank line ends that block, and neither a language nor a text may repeat.
    const char* const bad[] = {
        "ko=x\n",                          // outside a block
        "[Open\nko=x\n",                   // not closed
        "[Open]\nde=Öffnen\n",             // unknown language
        "[Open]\nko=a\nko=b\n",            // language twice
        "[Open]\nko=a\n\n[Open]\nfi=b\n",  // text twice
        "[Open]\n\nfi=b\n",                // a blank line ends the block
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        TTranslationCatalogue c;
        QString error;
        EXPECT_FALSE(c.LoadFromText(QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Localizer, TranslatesAndFallsBackToEnglish)
{
    TLocalizer l;
    ASSERT_TRUE(l.Catalogue().LoadFromText(QString::fromUtf8(
        "# comment\r\n[Open]\r\nfi=Avaa\r\nsv=\r\nzh-CN=打开\r\n\r\n[Line\\nbreak \\\\ [x]]\nit=Riga\\na capo\n")));
    QSignalSpy spy(&l, &TLocalizer::CultureChanged);
    EXPECT_EQ(l.Translate(QStringLiteral("Open")), QStringLiteral("Open"));   // en-US is the source
    l.SetCultureByLCID(1035);
    EXPECT_EQ(l.Culture(), QStringLiteral("fi-FI"));
    EXPECT_EQ(l.Translate(QStringLiteral("Open")), QStringLiteral("Avaa"));
    EXPECT_EQ(l.Translate(QStringLiteral("Close")), QStringLiteral("Close"));   // not in the catalogue
    l.SetCultureByLCID(1053);
    EXPECT_EQ(l.Translate(QStringLiteral("Open")), QStringLiteral("Open"));     // empty translation
    l.SetCulture(QStringLiteral("zh-CN"));
    EXPECT_EQ(l.Translate(QStringLiteral("Open")), QString::fromUtf8("打开"));
    l.SetCultureByLCID(1040);
    EXPECT_EQ(l.Translate(QStringLiteral("Line\nbreak \\ [x]")), QStringLiteral("Riga\na capo"));
    // Each of the four culture changes above emitted CultureChanged once.
    EXPECT_EQ(spy.count(), 4);
    l.SetCultureByLCID(1040);   // unchanged: no signal
    EXPECT_EQ(spy.count(), 4);
    l.SetCultureByLCID(1031);   // not one of ours: English
    EXPECT_EQ(l.Culture(), QStringLiteral("en-US"));
}
