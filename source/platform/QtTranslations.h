#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;
class TLocalizer;

// Qt's own texts (the buttons of message boxes, the standard dialogs) in the culture of a
// localizer: the catalogue that comes with Qt for that language, installed on the application
// while the culture holds and replaced as soon as it changes, so Qt's texts switch with ours.
class TQtTranslations : public QObject
{
    Q_OBJECT
public:
    explicit TQtTranslations(const TLocalizer& ALocalizer, QObject* AParent = nullptr);
    ~TQtTranslations() override;

    // The language part of Qt's catalogue names for one of the six cultures ("ko", "zh_CN", "fi",
    // "sv", "it"); empty for en-US, whose texts are Qt's own.
    static QString QtLanguage(const QString& ACulture);
    // Where the catalogue of a culture is read from: the Qt base catalogue, else the older whole
    // catalogue of Qt when the base one does not exist for that language; empty when neither does.
    static QString CatalogueFileName(const QString& ACulture);

private:
    void Apply(const QString& ACulture);

    std::unique_ptr<QTranslator> FTranslator;
    QString FCulture;
};
