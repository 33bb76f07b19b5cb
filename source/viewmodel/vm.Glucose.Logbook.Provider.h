#pragma once

#include "framework/mGrid.Model.h"

#include <vector>

class TvmGlucoseLogbook;

// The logbook's cells, computed from the view model when asked: fields "Idx", "Date", "Time",
// "Event" and "Value". The row count is taken at each Assign, so a reading list replaced before
// the next reload is never read past its end.
class TGlucoseLogbookProvider : public IGridDataProvider
{
public:
    enum TField { fIdx, fDate, fTime, fEvent, fValue };

    explicit TGlucoseLogbookProvider(const TvmGlucoseLogbook& AViewModel) : FVm(AViewModel) {}

    void Assign();
    int RowCount() const override;
    QStringList FieldNames() const override;
    QVariant Value(int ARow, int AField) const override;
    QString Text(int ARow, int AField) const override;
    QVariant SortValue(int ARow, int AField) const override;
    std::optional<double> PlainSortKey(int ARow, int AField) const override;
    std::optional<qint64> ValueKey(int ARow, int AField) const override;

private:
    bool Valid(int ARow) const;
    const TvmGlucoseLogbook& FVm;
    int FCount = 0;
};

// The logbook's body styles (below target blue, above target red, on the whole row), the event
// icons, and the column filters: two on "Value", three on "Event".
std::vector<TGridDynamicStyle> LogbookStyles(const TvmGlucoseLogbook& AViewModel);
std::vector<TGridFilter> LogbookFilters(const TvmGlucoseLogbook& AViewModel);
