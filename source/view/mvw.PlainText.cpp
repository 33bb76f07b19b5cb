/*
 * Prepares stored text for display without changing what is stored. OneLine turns each run of
 * line-breaking or control characters into one space. PlainToolTip escapes a text for Qt's
 * tooltips. PlainMessageBox sets both of a message box's labels to plain text. TOneLineDelegate
 * applies OneLine to each cell's display text.
 */
#include "view/mvw.PlainText.h"

#include <QLabel>
#include <QMessageBox>

namespace {

bool BreaksTheLine(QChar AChar)
{
    switch (AChar.category()) {
    case QChar::Other_Control:   // CR, LF, tab, NEL and the rest of C0 and C1
    case QChar::Separator_Line:   // U+2028
    case QChar::Separator_Paragraph:   // U+2029
        return true;
    default: return false;
    }
}

}   // namespace

QString OneLine(const QString& AText)
{
    qsizetype i = 0;
    // Text without breaks, the usual case, is returned as it came without being rebuilt.
    while (i < AText.size() && !BreaksTheLine(AText.at(i)))
        ++i;
    if (i == AText.size())
        return AText;
    // For example, "Ann\r\nLee" becomes "Ann Lee", and "a\tb" becomes "a b".
    QString line = AText.left(i);
    line.reserve(AText.size());
    // A run of breaking characters, such as CR LF, adds only its first space.
    bool inRun = false;
    for (; i < AText.size(); ++i) {
        const QChar c = AText.at(i);
        if (!BreaksTheLine(c)) {
            line += c;
            inRun = false;
        } else if (!inRun) {
            line += QLatin1Char(' ');
            inRun = true;
        }
    }
    return line;
}

QString PlainToolTip(const QString& AText)
{
    if (AText.isEmpty())
        return AText;
    // pre-wrap keeps the text's own spaces and line breaks in the escaped paragraph.
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + AText.toHtmlEscaped() + QStringLiteral("</p>");
}

void PlainMessageBox(QMessageBox* ABox)
{
    ABox->setTextFormat(Qt::PlainText);
    // The informative label may not exist yet, which is why this runs after the texts are set.
    // When it is absent, only the main text is changed.
    if (auto* informative = ABox->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
}

QString TOneLineDelegate::displayText(const QVariant& AValue, const QLocale& ALocale) const
{
    return OneLine(QStyledItemDelegate::displayText(AValue, ALocale));
}
