#pragma once
// A one-line label for data of any length (a person's name, an e-mail address): it asks for the
// room of its whole text but gives way to its layout, drawing the text cut with an ellipsis and
// offering the whole text as its tooltip. text() is always the whole text.
#include <QLabel>

class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* AParent = nullptr);

    QSize minimumSizeHint() const override;
    // The text as drawn at the present width.
    QString ShownText() const;
    bool Elided() const { return ShownText() != text(); }

protected:
    bool event(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
};
