/*
 * Paints one of two pictures chosen by a Boolean, with an optional caption centred over it, and
 * turns a left click into a toggle, an OnClick signal and a modal result for the enclosing dialog.
 * With AutoSize the widget fixes its size to a picture's logical size: the setters size it from
 * the true picture, while each paint resizes it to whichever picture it draws.
 */
#include "view/gImgEnable.h"

#include <QDialog>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TgImgEnable::TgImgEnable(QWidget* AOwner) : QWidget(AOwner)
{
    setFocusPolicy(Qt::NoFocus);   // a graphic control: no keyboard focus
    // Qt does not fill the background before paintEvent, so whatever the pictures leave
    // transparent shows what lies behind the widget.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TgImgEnable::SetValue(bool AValue)
{
    FValue = AValue;
    update();
}

void TgImgEnable::SetAutoSize(bool AValue)
{
    FAutoSize = AValue;
    if (FAutoSize)
        AdjustSize();
}

void TgImgEnable::SetImgTrue(const QPixmap& AValue)
{
    FImgTrue = AValue;
    if (FAutoSize)
        AdjustSize();
    update();
}

void TgImgEnable::SetImgFalse(const QPixmap& AValue) { FImgFalse = AValue; }

void TgImgEnable::SetCaption(const QString& AValue)
{
    FCaption = AValue;
    update();
}

QSize TgImgEnable::sizeHint() const
{
    const QPixmap& p = FValue ? FImgTrue : FImgFalse;
    if (FAutoSize && !p.isNull())
        return p.deviceIndependentSize().toSize();
    // QWidget's own hint is invalid while the widget has no layout, so a plain control asks for 24
    // by 24.
    return QWidget::sizeHint().isValid() ? QWidget::sizeHint() : QSize(24, 24);
}

void TgImgEnable::AdjustSize()
{
    // Only the true picture sizes the widget here; an empty one leaves the size as it was.
    if (FImgTrue.width() > 0 && FImgTrue.height() > 0) {
        setFixedSize(FImgTrue.deviceIndependentSize().toSize());
        updateGeometry();
    }
    update();
}

void TgImgEnable::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap& picture = FValue ? FImgTrue : FImgFalse;
    if (!picture.isNull()) {
        const QSize size = picture.deviceIndependentSize().toSize();
        if (FAutoSize && size != this->size()) {
            // Takes the size of whichever picture it draws; the next paint draws at that size.
            setFixedSize(size);
            updateGeometry();
        }
        painter.drawPixmap(0, 0, picture);
    }
    if (!FCaption.isEmpty()) {
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FCaption);
    }
}

void TgImgEnable::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget::mouseReleaseEvent(AEvent);
    // A press dragged off the widget before its release does not count as a click.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        Click();
    update();
}

void TgImgEnable::changeEvent(QEvent* AEvent)
{
    QWidget::changeEvent(AEvent);
    // The caption is drawn with font(), so a new font needs a repaint.
    if (AEvent->type() == QEvent::FontChange)
        update();
}

void TgImgEnable::Click()
{
    if (auto* form = qobject_cast<QDialog*>(window())) {
        // Only a result other than "none" ends a modal dialog; QDialog::done(0) would close it too.
        if (FModalResult != 0 && form->isModal() && form->isVisible())
            form->done(FModalResult);
        else
            form->setResult(FModalResult);
    }
    if (FClickEanbled) {
        FValue = !FValue;
        Q_EMIT OnClick();
    }
}
