/*
 * Checks that the catalogue file loads and that every fixed text has a non-empty translation,
 * different from the text itself, in each culture except the target culture.
 */
#include "model/_svc.i18n.h"

#include <gtest/gtest.h>

TEST(I18nCatalogue, ShippedCatalogueTranslatesEveryFixedTextIntoEveryLanguage)
{
    TTranslationCatalogue catalogue;
    QString error;
    ASSERT_TRUE(catalogue.LoadFromFile(Ti18n::CatalogueFileName(), &error)) << error.toStdString();
    for (const QString& text : Ti18n::FixedTexts()) {
        SCOPED_TRACE(text.toStdString());
        for (const QString& culture : TLocalizer::Cultures()) {
            SCOPED_TRACE(culture.toStdString());
            if (culture == TLocalizer::TargetCulture())
                continue;
            const QString translated = catalogue.Translate(culture, text);
            EXPECT_FALSE(translated.isEmpty());
            EXPECT_NE(translated, text);
        }
    }
    // Pins the fixed-text list at 14 entries, so adding or removing one fails here even when every
    // translation exists.
    EXPECT_EQ(Ti18n::FixedTexts().size(), 14);
}
