#include "platform/Exception.h"

#include <gtest/gtest.h>

// A message made from a template: a translation looks the template up, the arguments go in after.
TEST(Exception, TemplateIsTranslatedBeforeItsArgumentsGoIn)
{
    struct TCase { const char* Template; QStringList Args; const char* Message; const char* Translation; const char* Translated; };
    for (const TCase& c : {
             TCase{"The report could not be written to %1: %2", {"/a/b.pdf", "denied"}, "The report could not be written to /a/b.pdf: denied",
                   "Raporttia ei voitu kirjoittaa tiedostoon %1: %2", "Raporttia ei voitu kirjoittaa tiedostoon /a/b.pdf: denied"},
             // Arguments in another order in the translation.
             TCase{"%1 of %2", {"a", "b"}, "a of b", "%2: %1", "b: a"},
             // An argument holding "%2" is not filled again.
             TCase{"%1 and %2", {"100%2", "x"}, "100%2 and x", "%1 / %2", "100%2 / x"},
             // A number without an argument, and a lone "%", stay.
             TCase{"%1 at 50% of %3", {"a"}, "a at 50% of %3", "%1 — 50% — %3", "a — 50% — %3"}}) {
        SCOPED_TRACE(c.Template);
        const Exception e(QString::fromUtf8(c.Template), c.Args);
        EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        EXPECT_STREQ(e.what(), c.Message);
        QString looked;
        EXPECT_EQ(e.Message([&](const QString& ATemplate) {
            looked = ATemplate;
            return QString::fromUtf8(c.Translation);
        }),
                  QString::fromUtf8(c.Translated));
        EXPECT_EQ(looked, QString::fromUtf8(c.Template));
    }
    // A plain message is looked up whole.
    const Exception plain(QStringLiteral("Done"));
    EXPECT_EQ(plain.Message([](const QString& AText) { return AText == QLatin1String("Done") ? QStringLiteral("Valmis") : AText; }),
              QStringLiteral("Valmis"));
}
