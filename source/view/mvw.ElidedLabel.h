#pragma once
// A one-line label for data of any length (a person's name, an e-mail address): it asks for the
// room of its whole text but gives way to its layout, drawing the text cut with an ellipsis and
// offering the whole text as its tooltip. The text is plain and is laid out on one line, whatever
// line breaks it holds (OneLine); text() is always the whole text as it was set.
#include <QLabel>

class TElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TElidedLabel(QWidget* AParent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The text as drawn at the present width.
    QString ShownText() const;
    bool Elided() const;

protected:
    bool event(QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;
};
