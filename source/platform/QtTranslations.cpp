#include "platform/QtTranslations.h"

#include "platform/Localizer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Qt 6 asks for its standard buttons' texts under QPlatformTheme; the older catalogue (the only
// one Qt has for some languages) holds the same texts under QDialogButtonBox.
class TQtTranslator : public QTranslator
{
public:
    QString translate(const char* AContext, const char* ASource, const char* ADisambiguation, int AN) const override
    {
        QString text = QTranslator::translate(AContext, ASource, ADisambiguation, AN);
        if (text.isEmpty() && qstrcmp(AContext, "QPlatformTheme") == 0)
            text = QTranslator::translate("QDialogButtonBox", ASource, ADisambiguation, AN);
        return text;
    }
};

} // namespace

TQtTranslations::TQtTranslations(const TLocalizer& ALocalizer, QObject* AParent) : QObject(AParent)
{
    Apply(ALocalizer.Culture());
    connect(&ALocalizer, &TLocalizer::CultureChanged, this, [this, &ALocalizer] { Apply(ALocalizer.Culture()); });
}

TQtTranslations::~TQtTranslations()
{
    if (FTranslator && QCoreApplication::instance())
        QCoreApplication::removeTranslator(FTranslator.get());
}

QString TQtTranslations::QtLanguage(const QString& ACulture)
{
    switch (TLocalizer::LCIDOfCulture(ACulture)) {
    case 1042: return QStringLiteral("ko");
    case 2052: return QStringLiteral("zh_CN");
    case 1035: return QStringLiteral("fi");
    case 1053: return QStringLiteral("sv");
    case 1040: return QStringLiteral("it");
    default: return QString();
    }
}

QString TQtTranslations::CatalogueFileName(const QString& ACulture)
{
    const QString language = QtLanguage(ACulture);
    if (language.isEmpty())
        return QString();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char* prefix : {"qtbase_", "qt_"}) {
        const QString file = folder + u'/' + QLatin1String(prefix) + language + QStringLiteral(".qm");
        if (QFileInfo(file).isFile())
            return file;
    }
    return QString();
}

void TQtTranslations::Apply(const QString& ACulture)
{
    if (ACulture == FCulture && !FCulture.isEmpty())
        return;
    FCulture = ACulture;
    auto next = std::make_unique<TQtTranslator>();
    const QString file = CatalogueFileName(ACulture);
    const bool loaded = !file.isEmpty() && next->load(file);
    // The new catalogue goes in before the old one comes out, so no text falls back to English
    // in between; each change tells every window to translate itself again.
    if (QCoreApplication::instance()) {
        if (loaded)
            QCoreApplication::installTranslator(next.get());
        if (FTranslator)
            QCoreApplication::removeTranslator(FTranslator.get());
    }
    FTranslator = loaded ? std::move(next) : nullptr;
}
