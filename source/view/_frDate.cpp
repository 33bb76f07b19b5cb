/*
 * Provides a date entry made of three drop-down lists (year, month, day), plus TCombobox, a combo
 * box that draws a grey hint while nothing is selected. The lists are ordered from the date
 * format's pattern, filled with the last 101 years, the format's month names and the days 1 to 31,
 * and start with no selection. A date can be read only when all three lists have a selection.
 * FitHeight and FitWidth size the lists to the font, the hints and the month names, and they run
 * again after a font or style change and after translation. Any selection change in any list calls
 * the OnChange callback.
 */
#include "view/_frDate.h"

#include "view/mvw.vForm.Helpers.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <utility>
#include <vector>

// --- TCombobox ---------------------------------------------------------------------------------

void TCombobox::SetTextHint(const QString& AValue)
{
    FTextHint = AValue;
    update();
}

void TCombobox::paintEvent(QPaintEvent* AEvent)
{
    QComboBox::paintEvent(AEvent);
    // The hint is drawn only while the list has no selection, in the disabled text colour.
    if (currentIndex() >= 0 || FTextHint.isEmpty())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect text = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(text.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FTextHint);
}

int TCombobox::WholeWidth() const
{
    const QFontMetrics metrics(font());
    // The widest text among the indented hint and all items, plus the width the style uses outside
    // the edit field. For example, a 70-pixel list with a 50-pixel field and a 60-pixel widest
    // text needs 70 - 50 + 60 = 80 pixels.
    int text = metrics.horizontalAdvance(FTextHint) + 4;   // the hint is drawn 4 pixels in
    for (int i = 0; i < count(); ++i)
        text = std::max(text, metrics.horizontalAdvance(itemText(i)));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return width() - field.width() + text;
}

// --- TfrDate -----------------------------------------------------------------------------------

namespace {

TCombobox* DateList(QWidget* AOwner, const char* AName, int AWidth)
{
    auto* list = new TCombobox(AOwner);
    list->setObjectName(QString::fromLatin1(AName));
    list->setFixedWidth(AWidth);
    list->setMaxVisibleItems(12);
    return list;
}

} // namespace

TfrDate::TfrDate(QWidget* AOwner) : QWidget(AOwner), FFmtSettings(ProcessFormatSettings())
{
    setObjectName(QStringLiteral("frDate"));
    setFixedWidth(234);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    FComboBoxY = DateList(this, "ComboBoxY", 70);
    FComboBoxM = DateList(this, "ComboBoxM", 98);
    FComboBoxD = DateList(this, "ComboBoxD", 63);
    int left = 0;
    for (TCombobox* list : {FComboBoxY, FComboBoxM, FComboBoxD}) {
        list->move(left, 0);
        left += list->width() + 1;
        // All three lists report through ComboBoxDChange, so a change in any part of the date
        // reaches OnChange.
        connect(list, &QComboBox::currentIndexChanged, this, [this] { ComboBoxDChange(); });
    }
    ComboBoxYearMonthLoad(YearOf(::Date()));
    FitHeight();
    FollowLanguage(this, [this] { Retranslate(); });
}

void TfrDate::FitWidth()
{
    // The designed widths, wider where a language's hint or month names ask for more ("Giorno").
    ensurePolished();
    // No list gets narrower than its designed width.
    for (const auto& [list, designed] :
        {std::pair {FComboBoxY, 70}, std::pair {FComboBoxM, 98}, std::pair {FComboBoxD, 63}}) {
        list->ensurePolished();
        list->setFixedWidth(std::max(designed, list->WholeWidth()));
    }
    // In the order the date format placed them.
    std::vector<TCombobox*> order {FComboBoxY, FComboBoxM, FComboBoxD};
    // The lists are sorted by their current x, which keeps the order SetDateFmt set while they are
    // packed again with their new widths, 1 pixel apart.
    std::sort(order.begin(), order.end(), [](const TCombobox* A, const TCombobox* B) { return A->x() < B->x(); });
    int left = 0;
    for (TCombobox* list : order) {
        list->move(left, 0);
        left += list->width() + 1;
    }
    // The frame keeps its designed 234 pixels as a minimum.
    setFixedWidth(std::max(234, left));
}

void TfrDate::FitHeight()
{
    // The designed 21 pixels, or what the font asks for where it is taller (Noto Sans CJK).
    const int height = qMax(21, FComboBoxY->sizeHint().height());
    for (TCombobox* list : {FComboBoxY, FComboBoxM, FComboBoxD})
        list->setFixedHeight(height);
    setFixedHeight(height);
}

void TfrDate::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // After the lists have taken the new font too.
    if (AEvent->type() == QEvent::FontChange || AEvent->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this,
            [this] {
                FitHeight();
                FitWidth();
            },
            Qt::QueuedConnection);
}

void TfrDate::Retranslate()
{
    FComboBoxY->SetTextHint(vTr("Year"));
    FComboBoxM->SetTextHint(vTr("Month"));
    FComboBoxD->SetTextHint(vTr("Day"));
    AccessibleNamesFromCaptions(this);
    FComboBoxY->setAccessibleName(FComboBoxY->TextHint());
    FComboBoxM->setAccessibleName(FComboBoxM->TextHint());
    FComboBoxD->setAccessibleName(FComboBoxD->TextHint());
    FitWidth();
}

void TfrDate::ComboBoxYearMonthLoad(int ALastYear)
{
    // Refilled quietly: emptying a list is no choice of the person's.
    const QSignalBlocker y(FComboBoxY), m(FComboBoxM), d(FComboBoxD);
    FComboBoxY->clear();
    // 101 entries, from ALastYear down to ALastYear - 100, newest first.
    for (int year = ALastYear; year >= ALastYear - 100; --year)
        FComboBoxY->addItem(QString::number(year));
    FComboBoxM->clear();
    for (const QString& name : FFmtSettings.LongMonthNames)
        FComboBoxM->addItem(name);
    FComboBoxD->clear();
    for (int day = 1; day <= 31; ++day)
        FComboBoxD->addItem(QString::number(day));
    FComboBoxY->setCurrentIndex(-1);
    FComboBoxM->setCurrentIndex(-1);
    FComboBoxD->setCurrentIndex(-1);
}

void TfrDate::SetDateFmt(const TFormatSettings& AValue)
{
    FFmtSettings = AValue;
    // For example, "dd.MM.yyyy" with separator "." gives "dd", "mm" and "yyyy", so the order is
    // day, month, year. Any part that holds neither "yyyy" nor "mm" goes to the day list.
    const QStringList parts = AValue.ShortDateFormat.toLower().split(AValue.DateSeparator);
    if (parts.size() != 3)
        return;
    std::vector<TCombobox*> order;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("yyyy")))
            order.push_back(FComboBoxY);
        else if (part.contains(QLatin1String("mm")))
            order.push_back(FComboBoxM);
        else
            order.push_back(FComboBoxD);
    }
    // A format that names one part twice would hide a list for good: keep the order as it is.
    if (order[0] == order[1] || order[0] == order[2] || order[1] == order[2])
        return;
    int left = 0;
    for (TCombobox* list : order) {
        list->move(left, 0);
        list->show();
        left += list->width() + 1;
    }
    // The month names are reloaded from the new settings, keeping the selected index and without
    // emitting a change signal.
    const int month = FComboBoxM->currentIndex();
    const QSignalBlocker blocker(FComboBoxM);
    FComboBoxM->clear();
    for (const QString& name : FFmtSettings.LongMonthNames)
        FComboBoxM->addItem(name);
    FComboBoxM->setCurrentIndex(month);
    FitWidth();
}

bool TfrDate::Complete() const
{
    return FComboBoxY->currentIndex() >= 0 && FComboBoxM->currentIndex() >= 0 && FComboBoxD->currentIndex() >= 0;
}

bool TfrDate::TryGetDate(TDateTime& AValue) const
{
    if (!Complete())
        return false;
    bool yearOk = false, dayOk = false;
    const int year = FComboBoxY->currentText().toInt(&yearOk);
    const int day = FComboBoxD->currentText().toInt(&dayOk);
    // False when the year or day text does not parse as a number, or when TryEncodeDateTime
    // refuses the combination. The month number is the list index + 1.
    return yearOk && dayOk && TryEncodeDateTime(year, FComboBoxM->currentIndex() + 1, day, 0, 0, 0, 0, AValue);
}

bool TfrDate::Validate() const
{
    TDateTime date = 0;
    return TryGetDate(date);
}

TDateTime TfrDate::Date() const
{
    if (!Complete())
        return NoDate;
    return EncodeDate(FComboBoxY->currentText().toInt(), FComboBoxM->currentIndex() + 1, FComboBoxD->currentText().toInt());
}

void TfrDate::SetDate(TDateTime AValue)
{
    const TDateTimeParts parts = DecodeDateTime(AValue);
    // Reloading clears all three selections, so a year outside the listed 101 years leaves the
    // whole date empty.
    ComboBoxYearMonthLoad(YearOf(::Date()));
    ComboBoxTextSelect(FComboBoxY, QString::number(parts.Year));
    if (FComboBoxY->currentIndex() < 0)
        return;
    // The month and day are selected only once the year has been found.
    FComboBoxM->setCurrentIndex(parts.Month - 1);
    ComboBoxTextSelect(FComboBoxD, QString::number(parts.Day));
}

void TfrDate::SetEnabled(bool AValue)
{
    setEnabled(AValue);
    for (TCombobox* list : {FComboBoxY, FComboBoxM, FComboBoxD})
        list->setEnabled(AValue);
}

void TfrDate::ComboBoxDChange()
{
    if (FOnChange)
        FOnChange();
}
