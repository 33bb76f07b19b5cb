#pragma once

#include "framework/mRouterSubscriptions.h"
#include "model/m.Measurements.Glucose.Analyser.h"
#include "model/m.i18n.Common.h"
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"
#include "platform/Localizer.h"
#include "platform/QtTranslations.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

// The interface language: its translations, the format settings of its locale and the texts and
// fonts the views ask for. One instance, created after the database module, whose settings row
// it reads; it follows "enLanguageChanged".
class Ti18n : public TObject
{
public:
    Ti18n();
    ~Ti18n() override;
    Ti18n(const Ti18n&) = delete;
    Ti18n& operator=(const Ti18n&) = delete;

    // The English texts this module translates itself.
    static const QStringList& FixedTexts();
    // Where the catalogue is read from: the program's resources, else the source tree's.
    static QString CatalogueFileName();
    static int SystemI18nLocalCode() { return ::SystemI18nLocalCode(); }

    TLocalizer& Localizer() { return *FLocalizer; }

    // Takes the stored language and date format again.
    void LocalInfosAssign();

    QString DateFmt() const { return FFmtSettings.ShortDateFormat; }
    void SetDateFmt(const QString& AValue) { FFmtSettings.ShortDateFormat = AValue; }
    QString TimeFmt() const { return FFmtSettings.ShortTimeFormat; }
    QString HypoFilterFmt() const;
    QString HyperFilterFmt() const;
    QString EventPreMealStr() const { return Tr("Pre-meal"); }
    QString EventPostMealStr() const { return Tr("Post-meal"); }
    QString EventCsStr() const { return QStringLiteral("CS"); }
    QString HypoStr() const { return Tr("Hypo"); }
    QString HyperStr() const { return Tr("Hyper"); }
    QString LastUpdateStr() const { return Tr("Last update"); }
    QString OtherStr() const { return Tr("Other"); }
    QString TotalStr() const { return Tr("Total"); }
    QString TargetStr() const { return Tr("Target"); }
    QString GenderLabel() const { return Tr("Gender"); }
    QString PDFExportFontName() const;
    QString FontName() const;
    // The interface font of a language: what the windows are drawn with while they show it.
    static QString FontNameOf(TI18nCode ACode);
    QChar DecimalSeparator() const { return FFmtSettings.DecimalSeparator; }
    const TFormatSettings& FmtSettings() const { return FFmtSettings; }
    TI18nCode Code() const { return FCode; }

    QString GetAnalyserRowStr(TAnalyserRow AIndex) const;
    QString GetPeriodTypeStr(TPeriodType AIndex) const;
    QString GenderStr(int AGender) const;
    QString DiabetesTypeStr(int ADiabetesType) const;
    QString GlucoseEventStr(int AEvent) const;
    QString FullName(const QString& AFirst, const QString& ALast) const;
    QString DateStr(TDateTime ADate) const;
    QString DateStr(const QString& ISO_6801_Date) const;
    // The time in the language's short time format, with its own morning and afternoon words: what
    // the logbook, the chart and the export show.
    QString TimeStr(TDateTime ADate) const;
    QString TimeStr(const QString& ISO_6801_Date) const;

private:
    QString Tr(const char* AText) const;
    void Assign(int ALanguage, int ADateFormat);

    std::unique_ptr<TLocalizer> FLocalizer;
    // Qt's own texts, following the localizer's culture.
    std::unique_ptr<TQtTranslations> FQtTranslations;
    TFormatSettings FFmtSettings;
    TI18nCode FCode = TI18nCode::icEnglish;
    TRouterSubscriptions FSubscriptions;
};

// The one instance while it exists (created at start-up after the database module), else null.
extern Ti18n* i18n;
