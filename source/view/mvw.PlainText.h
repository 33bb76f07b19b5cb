#pragma once
// Stored or downloaded text (a person's name, an e-mail address, a serial number) is data: it is
// shown as it was typed, never read as markup, and on one line wherever one line is laid out.
// Only what is shown changes; what is stored stays as it is. Labels that show such text take
// Qt::PlainText; tooltips and grid cells go through the helpers below.
#include <QString>
#include <QStyledItemDelegate>

class QMessageBox;

// The text as one line: a line break of any kind (CR, LF, CR LF, U+2028, U+2029, NEL), a tab or
// any other control character becomes a space, a run of them a single space.
QString OneLine(const QString& AText);

// A tooltip text that Qt shows as the text itself. Qt reads a tooltip as markup whenever
// Qt::mightBeRichText says so: a name "<b>Ada</b>" came out bold and an <img> was loaded from disk
// (from /dev/zero without end). The text is escaped in a paragraph that keeps its spaces and its
// breaks; an empty text stays empty, so that no tooltip shows.
QString PlainToolTip(const QString& AText);

// A message box whose texts may quote stored text (a reason that names a person) shows them as
// text: its text and its informative text, which QMessageBox::setTextFormat leaves to be read as
// markup. Called once the texts are set.
void PlainMessageBox(QMessageBox* ABox);

// An item delegate whose cells show their text on one line; the cell's data stays as it is.
class TOneLineDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& AValue, const QLocale& ALocale) const override;
};
