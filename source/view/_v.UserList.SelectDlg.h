#pragma once

#include "view/mGrid.Util.h"
#include "view/mvw.vForm.h"

class QLineEdit;
class QPushButton;
class TGridDataModel;
class TGridFilterProxy;
class TUserListProvider;
class TvUserGrid;
class TvmUserListSelectDlg;

// The modal "Add to existing user" dialog: choose the user that unassigned readings go to.
class TvUserListSelectDlg : public TvDlg<TvmUserListSelectDlg>
{
    Q_OBJECT
public:
    explicit TvUserListSelectDlg(QWidget* AOwner = nullptr);

    // Shows a new dialog modally and frees it; True when it closed with OK.
    static bool Open();

    TvUserGrid* Grid() const { return FGrid; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildSearch();
    void BuildGrid();
    void BuildButtons();
    void ConnectSignals();
    void WidenToNames();
    void Retranslate();
    void ColumnsFit();
    int ContentWidth(int AColumn) const;
    void GridSelectionChange();
    void ButtonOkClick();
    void Search();
    int ColumnOf(const QString& AField) const;

    QLineEdit* FEditSearch;
    QAction* FEditSearchRightButton;
    TvUserGrid* FGrid;
    QPushButton* FButtonOk;
    QPushButton* FButton1;
    std::shared_ptr<TUserListProvider> FProvider;
    TGridDataModel* FModel;
    TGridFilterProxy* FProxy;
    IRealGridPlusUtilPtr FGridUtil;
};
