#pragma once
// A calendar date picked with three drop-down lists (year, month, day) in the order of the short
// date format of the interface language.
#include "platform/DateTime.h"
#include "platform/FormatSettings.h"

#include <QComboBox>
#include <QString>
#include <QWidget>

#include <functional>

// A drop-down list that shows its text hint, greyed, while nothing is selected.
class TCombobox : public QComboBox
{
    Q_OBJECT
public:
    explicit TCombobox(QWidget* AOwner = nullptr) : QComboBox(AOwner) {}

    QString TextHint() const { return FTextHint; }
    void SetTextHint(const QString& AValue);
    // The width that shows the hint and every item whole beside the drop-down arrow.
    int WholeWidth() const;

protected:
    void paintEvent(QPaintEvent* AEvent) override;

private:
    QString FTextHint;
};

class TfrDate : public QWidget
{
    Q_OBJECT
public:
    // What Date gives while a list has no selection: 1 January of the year 100.
    static constexpr TDateTime NoDate = -657434.0;

    explicit TfrDate(QWidget* AOwner = nullptr);

    std::function<void()> OnChange() const { return FOnChange; }
    void SetOnChange(std::function<void()> AValue) { FOnChange = std::move(AValue); }

    const TFormatSettings& FmtSettings() const { return FFmtSettings; }
    void SetDateFmt(const TFormatSettings& AValue);

    // NoDate while a list has no selection; raises EConvertError for a day the month does not have.
    TDateTime Date() const;
    // Selects nothing at all when the year is not in the list.
    void SetDate(TDateTime AValue);
    // The date chosen, when all three lists have a selection and the day exists in that month.
    bool TryGetDate(TDateTime& AValue) const;
    // All three chosen and the day exists in the month: what Date can give without raising.
    bool Validate() const;
    // Year, month and day all chosen, whether or not the day exists.
    bool Complete() const;

    void SetEnabled(bool AValue);

    TCombobox* ComboBoxY() const { return FComboBoxY; }
    TCombobox* ComboBoxM() const { return FComboBoxM; }
    TCombobox* ComboBoxD() const { return FComboBoxD; }

protected:
    void changeEvent(QEvent* AEvent) override;

private:
    void FitHeight();
    void FitWidth();
    void ComboBoxYearMonthLoad(int ALastYear);
    void ComboBoxDChange();
    void Retranslate();

    std::function<void()> FOnChange;
    TFormatSettings FFmtSettings;
    TCombobox* FComboBoxY;
    TCombobox* FComboBoxM;
    TCombobox* FComboBoxD;
};
