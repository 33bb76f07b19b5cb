#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// The translation store: for each English text of the interface, its translation per language.
// The file ("i18n.dat") is UTF-8 text of our own:
//   # a comment
//   [English text]
//   ko=...
//   zh-CN=...
// one block per text; a blank line ends a block; in texts and translations "\n" is a line break
// and "\\" a backslash. Language keys: ko, zh-CN, fi, sv, it.
class TTranslationCatalogue
{
public:
    bool LoadFromFile(const QString& AFileName, QString* AError = nullptr);
    bool LoadFromText(const QString& AText, QString* AError = nullptr);
    void Clear() { FTexts.clear(); }

    // The translation of AText into the language of ACulture; empty when there is none.
    QString Translate(const QString& ACulture, const QString& AText) const;
    QStringList Texts() const { return FTexts.keys(); }
    int Count() const { return static_cast<int>(FTexts.size()); }

    // The key of a culture in the file: "zh-CN" for Chinese, else the two-letter language.
    static QString LanguageKey(const QString& ACulture);
    static const QStringList& LanguageKeys();

private:
    QHash<QString, QHash<QString, QString>> FTexts;
};

// The localizer: the catalogue and the current culture. Forms translate their texts through it
// and retranslate when the culture changes. Texts are written in en-US; a text without a
// translation shows in English.
class TLocalizer : public QObject
{
    Q_OBJECT
public:
    explicit TLocalizer(QObject* AParent = nullptr);

    static QString TargetCulture() { return QStringLiteral("en-US"); }
    // The six interface cultures by Windows locale identifier; any other identifier gives en-US.
    static QString CultureOfLCID(int ALCID);
    static int LCIDOfCulture(const QString& ACulture);
    static const QStringList& Cultures();

    bool LoadFromFile(const QString& AFileName, QString* AError = nullptr);
    TTranslationCatalogue& Catalogue() { return FCatalogue; }
    const TTranslationCatalogue& Catalogue() const { return FCatalogue; }

    QString Culture() const { return FCulture; }
    // Unknown cultures are taken as en-US. Sends CultureChanged when the culture changes.
    void SetCulture(const QString& ACulture);
    void SetCultureByLCID(int ALCID) { SetCulture(CultureOfLCID(ALCID)); }

    QString Translate(const QString& AText) const;

Q_SIGNALS:
    void CultureChanged();

private:
    TTranslationCatalogue FCatalogue;
    QString FCulture = TargetCulture();
};
