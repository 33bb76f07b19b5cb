#pragma once

#include "viewmodel/vm.DateNavigator.PageList.h"

#include <QFrame>

#include <memory>

class QLabel;
class QSlider;
class QToolButton;

// The page bar over a date navigator: first/prior/next/last, the page position, the page period
// from the track bar or "-"/"+", and the period dialog from the period label. It mirrors the
// navigator it is given (the chart's own), or one of its own when given none.
class TfrDateNavigator : public QFrame
{
    Q_OBJECT
public:
    explicit TfrDateNavigator(QWidget* AOwner = nullptr);
    ~TfrDateNavigator() override;

    // ANavigator must outlive the frame or be replaced first; nullptr goes back to the frame's own.
    void SetNavigator(TDateNavigator* ANavigator);
    TDateNavigator& Navigator() const { return *FNavigator; }

    void BeginUpdate(int APagePeriod, int ACapacity) { FNavigator->BeginUpdate(APagePeriod, ACapacity); }
    void Add(int AIdx, TDateTime ADate, double AValue) { FNavigator->Add(AIdx, ADate, AValue); }
    void EndUpdate() { FNavigator->EndUpdate(); }
    TPageItem FirstPageItem() const { return FNavigator->FirstPageItem(); }
    TPageItem LastPageItem() const { return FNavigator->LastPageItem(); }
    double MaxValue() const { return FNavigator->MaxValue(); }
    void LoadPageFromIndex(int AIndex) { FNavigator->LoadPageFromIndex(AIndex); }

    // The day-unit label's English text ("Day" unless a host asks for another), translated.
    void SetDayUnitCaption(const QString& AEnglish);

    // The dialog that asks for a period (the period dialog unless a test puts another).
    std::function<bool(int&)> PeriodDlg;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildPageButtons();
    void BuildPeriodControls();
    void LayOut();
    void ConnectSignals();
    void Attach();
    void Detach();
    void NavigatorUIUpdate();
    void Retranslate();

    std::unique_ptr<TDateNavigator> FOwn;
    TDateNavigator* FNavigator;
    QString FDayUnitCaption = QStringLiteral("Day");

    QToolButton* FButtonFirst;
    QToolButton* FButtonPrior;
    QToolButton* FButtonNext;
    QToolButton* FButtonLast;
    QLabel* FLabelPagePos;
    QLabel* FLabel1;
    QToolButton* FButtonPageDec;
    QSlider* FTrackBar;
    QToolButton* FButtonPageInc;
    QLabel* FLabelPagePeriod;
    QLabel* FLabelDayUnit;
};
