#include "platform/Localizer.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kShipped = QStringLiteral(VELTRANA_SOURCE_DIR "/resources/i18n.dat");

// The C++ string literal at the start of AText, unescaped as far as our texts need it.
QString Literal(const QString& ABody)
{
    QString out;
    for (qsizetype i = 0; i < ABody.size(); ++i) {
        if (ABody[i] == u'\\' && i + 1 < ABody.size()) {
            const QChar next = ABody[++i];
            out += next == u'n' ? QChar(u'\n') : next;
        } else {
            out += ABody[i];
        }
    }
    return out;
}

// Every text the windows hand to the translator by name: vTr("...") in the sources, a text written
// as adjacent literals over several lines joined as the compiler joins it.
QStringList TranslatedTexts()
{
    static const QRegularExpression call(QStringLiteral(R"(\bvTr\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\))"));
    static const QRegularExpression piece(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
    QStringList texts;
    QDirIterator it(QStringLiteral(VELTRANA_SOURCE_DIR "/source"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(f.readAll());
        for (auto m = call.globalMatch(source); m.hasNext();) {
            QString text;
            for (auto p = piece.globalMatch(m.next().captured(1)); p.hasNext();)
                text += Literal(p.next().captured(1));
            texts << text;
        }
    }
    texts.removeDuplicates();
    return texts;
}

} // namespace

// A catalogue that fails to load leaves every window in English, so the shipped one must load.
TEST(LocalizerCatalogue, ShippedCatalogueLoads)
{
    TTranslationCatalogue c;
    QString error;
    EXPECT_TRUE(c.LoadFromFile(kShipped, &error)) << qPrintable(error);
}

// A caption without a translation shows in English in the other five languages.
TEST(LocalizerCatalogue, EveryWindowTextHasEveryTranslation)
{
    TTranslationCatalogue c;
    ASSERT_TRUE(c.LoadFromFile(kShipped));
    const QStringList texts = TranslatedTexts();
    ASSERT_FALSE(texts.isEmpty());
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        for (const char* culture : {"ko-KR", "zh-CN", "fi-FI", "sv-SE", "it-IT"}) {
            SCOPED_TRACE(culture);
            EXPECT_FALSE(c.Translate(QString::fromLatin1(culture), text).isEmpty());
        }
    }
}
