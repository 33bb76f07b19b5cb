/*
 * A QLabel that draws its plain text on one line, cut with an ellipsis at its present width.
 * sizeHint asks for the whole line's width, while minimumSizeHint lets the layout shrink it to a
 * few letters. ShownText elides anew from contentsRect on every call. paintEvent draws ShownText,
 * and the tooltip handling uses it to decide whether to offer the whole text.
 */
#include "view/mvw.ElidedLabel.h"

#include "view/mvw.PlainText.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

TElidedLabel::TElidedLabel(QWidget* AParent) : QLabel(AParent)
{
    // Markup characters in stored data show as typed.
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize TElidedLabel::sizeHint() const
{
    const QString line = OneLine(text());
    // A text without breaks is already one line, which QLabel measures correctly.
    if (line == text())
        return QLabel::sizeHint();
    // As QLabel measures a text of one line; its own measure would give every line its room.
    const Qt::Alignment align = alignment() & ~(Qt::AlignVCenter | Qt::AlignBottom);
    const QRect ink = fontMetrics().boundingRect(0, 0, 2000, 2000, static_cast<int>(align), line);
    const QMargins m = contentsMargins();
    // QLabel's margin lies on every side, so it counts twice in each direction: a margin of 3 adds
    // 6.
    const int extra = 2 * margin();
    return QSize(ink.width() + extra + m.left() + m.right(), ink.height() + extra + m.top() + m.bottom())
        .expandedTo(minimumSize());
}

QSize TElidedLabel::minimumSizeHint() const
{
    // Room for the ellipsis and a letter or two; the layout decides the rest.
    const int least = fontMetrics().horizontalAdvance(QStringLiteral("Ww\u2026")) + contentsMargins().left() + contentsMargins().right();
    // With line breaks, QLabel's own minimum height would cover every line, so the one-line height
    // is used.
    const int height = OneLine(text()) == text() ? QLabel::minimumSizeHint().height() : sizeHint().height();
    // The minimum keeps a short text, such as a single letter, from asking for more than its whole
    // width.
    return QSize(std::min(least, sizeHint().width()), height);
}

QString TElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(OneLine(text()), Qt::ElideRight, contentsRect().width());
}

bool TElidedLabel::Elided() const
{
    return ShownText() != OneLine(text());
}

bool TElidedLabel::event(QEvent* AEvent)
{
    // Only when no tooltip was set: an explicit tooltip is left to QLabel.
    if (AEvent->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (Elided())
            QToolTip::showText(static_cast<QHelpEvent*>(AEvent)->globalPos(), PlainToolTip(OneLine(text())), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(AEvent);
}

void TElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // text() is never changed, so it keeps the whole text.
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          ShownText(), foregroundRole());
}
