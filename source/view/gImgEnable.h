#pragma once
// A small control showing one of two pictures by a Boolean, with an optional caption centred over
// it. Used as a valid/invalid mark beside edited fields and as a tick that turns on when a meter
// confirms a step; it can also toggle on a click and hand a modal result to its dialog.
#include <QPixmap>
#include <QString>
#include <QWidget>

class TgImgEnable : public QWidget
{
    Q_OBJECT
public:
    explicit TgImgEnable(QWidget* AOwner = nullptr);

    bool Value() const { return FValue; }
    void SetValue(bool AValue);   // repaints, also when unchanged
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool AValue);
    const QPixmap& ImgTrue() const { return FImgTrue; }
    void SetImgTrue(const QPixmap& AValue);
    const QPixmap& ImgFalse() const { return FImgFalse; }
    void SetImgFalse(const QPixmap& AValue);   // shows at the next repaint
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int AValue) { FModalResult = AValue; }
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& AValue);
    bool ClickEanbled() const { return FClickEanbled; }
    void SetClickEanbled(bool AValue) { FClickEanbled = AValue; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // Fired by a click only while ClickEanbled is set, after Value has been inverted.
    void OnClick();

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;

private:
    void Click();
    void AdjustSize();

    bool FValue = false;
    bool FAutoSize = false;
    QPixmap FImgTrue;
    QPixmap FImgFalse;
    int FModalResult = 0;
    QString FCaption;
    bool FClickEanbled = false;
};
