#pragma once

#include "view/mTextWidths.h"
#include "view/mvw.vForm.h"

#include <memory>

class QMenu;
class TGlucoseLogbookProvider;
class TGridDataModel;
class TGridFilterProxy;
class TGridGroupModel;
class TGridGroupPanel;
class TGridStyleDelegate;
class TGridTreeView;
class TvmGlucoseLogbook;

// The logbook: every reading as a row grouped by day, coloured below and above the target, with
// event icons and column filters. A click on a row points the chart at that reading; a reading
// picked on the chart becomes the selected row. The rows are computed from the view model when
// shown, never one item per reading.
class TvGlucoseLogbook : public Tv<TvmGlucoseLogbook>
{
    Q_OBJECT
public:
    explicit TvGlucoseLogbook(QWidget* AOwner = nullptr);
    ~TvGlucoseLogbook() override;

    TGridTreeView* Grid() const { return FGrid; }
    TGridGroupModel* Groups() const { return FGroups; }
    TGridFilterProxy* Filters() const { return FFilters; }
    // The filter menu of a column ("Event" or "Value"), as the header's filter button opens it.
    QMenu* FilterMenu(const QString& AField);

private:
    void BuildModels();
    void BuildGrid();
    void BuildGroupPanel();
    void ConnectSignals();
    void BindViewModel();
    void Retranslate();
    void Load(bool AReload);
    void GridStyleFilterAssign();
    void StyleFilterGuarded();
    void GridClick();
    void FindIdx(int AIndex);
    void AfterReset();
    // Column widths from the captions and the values shown.
    void ColumnsFit();
    void FilterActiveChanged();
    void FilterButtonClicked(int ASection, const QPoint& AGlobalPos);

    std::shared_ptr<TGlucoseLogbookProvider> FProvider;
    TGridDataModel* FModel;
    TGridFilterProxy* FFilters;
    TGridGroupModel* FGroups;
    TGridTreeView* FGrid;
    TGridStyleDelegate* FDelegate;
    TGridGroupPanel* FGroupPanel;
    QMenu* FMenu = nullptr;
    TTextWidths FTextWidths;
};
