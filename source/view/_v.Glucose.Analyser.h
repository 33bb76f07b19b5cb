#pragma once

#include "view/mGrid.Util.h"
#include "view/mvw.Images.h"
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.Analyser.h"

#include <memory>

class QComboBox;
class QLabel;
class QTableView;
class TGridCells;
class TGridDataModel;
class TGroupedHeaderView;

// The statistics matrix: four summary rows and one row per weekday, over all readings ("Total")
// or over the chart's page ("Graph"), with the number of readings analysed above it.
class TvGlucoseAnalyser : public Tv<TvmGlucoseAnalyser>
{
    Q_OBJECT
public:
    explicit TvGlucoseAnalyser(QWidget* AOwner = nullptr);

    QTableView* Grid() const { return FGrid; }
    TGridDataModel* Provider() const { return FModel; }
    QComboBox* ComboBoxPeriodType() const { return FComboBoxPeriodType; }

    void DataCntAssign(int ATotal, int ACSCnt);
    void PeriodAssign();
    void Load();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    QWidget* BuildNavigatorPanel();
    void BuildGrid();
    void BuildFixedRows();
    void BindViewModel();
    void Retranslate();
    void ComboBoxPeriodTypeChange();
    void ShowPeriodType();
    void EmptyTextPlace();
    void FixedRowsPlace();
    // Column widths from the grid's width, the captions and the cells shown.
    void ColumnsFit();

    QLabel* FLabelAnalysisWay;
    QComboBox* FComboBoxPeriodType;
    QLabel* FImageTotalCnt;
    QLabel* FLabelTotalCnt;
    QLabel* FImageAvailableCnt;
    QLabel* FLabelAvailableCnt;
    QLabel* FImageCSCnt;
    QLabel* FLabelCSCnt;
    QTableView* FGrid;
    QTableView* FFixedRows;
    TGroupedHeaderView* FHeader;
    QLabel* FEmptyText;
    std::shared_ptr<TGridCells> FCells;
    TGridDataModel* FModel;
    IRealGridPlusUtilPtr FGridUtil;
    bool FLoading = false;
    bool FFitting = false;
    int FRefits = 0;
};

// The counters' pictures: 0 all readings, 1 those analysed, 2 control solution.
QPixmap AnalyserCountPicture(int AIndex, qreal ARatio = ScreenRatio());
