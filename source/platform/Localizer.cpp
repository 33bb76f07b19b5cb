/*
 * Parses the translation file into a map from English text to language key to translation, and
 * serves lookups through TLocalizer, which holds the current culture. A culture name is normalised
 * through its locale identifier, so only the six cultures of the table can be current. The
 * catalogue is keyed by the shorter language key that LanguageKey derives from the culture. A
 * failed load leaves the previous texts in place.
 */
#include "platform/Localizer.h"

#include <QFile>

namespace {

// A backslash followed by n or t gives a line break or a tab; followed by anything else it gives
// that character, so "\\" gives one backslash. A backslash at the very end is kept as it stands.
QString Unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            const QChar next = text[++i];
            out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
        } else {
            out += text[i];
        }
    }
    return out;
}

struct TCulture { int LCID; const char* Name; };
// Table order is the order Cultures() returns; CultureOfLCID and LCIDOfCulture both search it, so
// the two convert back and forth for these six.
constexpr TCulture kCultures[] = {
    {1042, "ko-KR"}, {1033, "en-US"}, {2052, "zh-CN"}, {1035, "fi-FI"}, {1053, "sv-SE"}, {1040, "it-IT"},
};

} // namespace

const QStringList& TTranslationCatalogue::LanguageKeys()
{
    static const QStringList keys = {QStringLiteral("ko"), QStringLiteral("zh-CN"), QStringLiteral("fi"),
                                     QStringLiteral("sv"), QStringLiteral("it")};
    return keys;
}

QString TTranslationCatalogue::LanguageKey(const QString& ACulture)
{
    // Any culture starting with "zh", in any case, maps to zh-CN; otherwise the first two letters
    // are lowercased, e.g. "fi-FI" gives "fi" and "en-US" gives "en", which no block holds.
    if (ACulture.startsWith(QLatin1String("zh"), Qt::CaseInsensitive))
        return QStringLiteral("zh-CN");
    return ACulture.left(2).toLower();
}

bool TTranslationCatalogue::LoadFromFile(const QString& AFileName, QString* AError)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (AError)
            *AError = QStringLiteral("%1: %2").arg(AFileName, file.errorString());
        return false;
    }
    return LoadFromText(QString::fromUtf8(file.readAll()), AError);
}

bool TTranslationCatalogue::LoadFromText(const QString& AText, QString* AError)
{
    // The text is parsed into a local map that is moved into FTexts only at the end, so an error
    // on any line keeps the previous catalogue whole.
    QHash<QString, QHash<QString, QString>> texts;
    QString current;
    bool inBlock = false;
    const QStringList lines = AText.split(u'\n');
    for (int n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        auto fail = [&](const char* why) {
            if (AError)
                *AError = QStringLiteral("line %1: %2").arg(n + 1).arg(QLatin1String(why));
            return false;
        };
        // A blank line closes the block; a line beginning with "#" does not, so comments may sit
        // between the translations of one text.
        if (line.trimmed().isEmpty()) {
            inBlock = false;
            continue;
        }
        if (line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // At least one character must stand between the brackets: "[]" is rejected.
            if (!line.endsWith(u']') || line.size() < 3)
                return fail("text not closed by ]");
            current = Unescape(QStringView(line).mid(1, line.size() - 2));
            if (texts.contains(current))
                return fail("text given twice");
            texts.insert(current, {});
            inBlock = true;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 rejects both a line without "=" and a line beginning with it, since neither has
        // a key.
        if (!inBlock || eq <= 0)
            return fail("translation outside a block");
        const QString key = line.left(eq).trimmed();
        if (!LanguageKeys().contains(key))
            return fail("unknown language");
        auto& translations = texts[current];
        if (translations.contains(key))
            return fail("language given twice");
        const QString value = Unescape(QStringView(line).mid(eq + 1));
        // An empty translation is not stored, so that language shows the English text.
        if (!value.isEmpty())
            translations.insert(key, value);
    }
    FTexts = std::move(texts);
    return true;
}

QString TTranslationCatalogue::Translate(const QString& ACulture, const QString& AText) const
{
    const auto it = FTexts.constFind(AText);
    // An unknown text and a language missing from its block both give an empty string, which
    // TLocalizer::Translate turns back into the English text.
    return it == FTexts.constEnd() ? QString() : it->value(LanguageKey(ACulture));
}

TLocalizer::TLocalizer(QObject* AParent) : QObject(AParent) {}

QString TLocalizer::CultureOfLCID(int ALCID)
{
    for (const TCulture& c : kCultures)
        if (c.LCID == ALCID)
            return QString::fromLatin1(c.Name);
    return TargetCulture();
}

int TLocalizer::LCIDOfCulture(const QString& ACulture)
{
    for (const TCulture& c : kCultures)
        if (ACulture.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0)
            return c.LCID;
    // The comparison ignores case; any name not in the table, e.g. "de-DE", gives 1033.
    return 1033;
}

const QStringList& TLocalizer::Cultures()
{
    static const QStringList cultures = [] {
        QStringList list;
        for (const TCulture& c : kCultures)
            list << QString::fromLatin1(c.Name);
        return list;
    }();
    return cultures;
}

bool TLocalizer::LoadFromFile(const QString& AFileName, QString* AError)
{
    const bool ok = FCatalogue.LoadFromFile(AFileName, AError);
    // Sent whether or not the load succeeded, so forms retranslate against whatever the catalogue
    // now holds.
    Q_EMIT CultureChanged();
    return ok;
}

void TLocalizer::SetCulture(const QString& ACulture)
{
    // The round trip through the identifier normalises the name: "KO-kr" becomes "ko-KR" and an
    // unknown "de-DE" becomes "en-US". The signal fires only when the normalised culture differs
    // from the current one.
    const QString culture = CultureOfLCID(LCIDOfCulture(ACulture));
    if (culture == FCulture)
        return;
    FCulture = culture;
    Q_EMIT CultureChanged();
}

QString TLocalizer::Translate(const QString& AText) const
{
    // The texts are written in en-US, so the catalogue is not consulted for it.
    if (FCulture == TargetCulture())
        return AText;
    const QString translated = FCatalogue.Translate(FCulture, AText);
    return translated.isEmpty() ? AText : translated;
}
