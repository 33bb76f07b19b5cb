#pragma once

#include "view/mGrid.Util.h"
#include "view/mvw.vForm.h"

#include <QModelIndex>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TGridDataModel;
class TGridFilterProxy;
class TUserListProvider;
class TvUserGrid;
class TvmUserListForm;

// The user list page: a grid of every stored user with search, a saved sort order, icon columns
// that open a user's logbook or report, edit or delete the user, and a side panel with the user
// card. Docked into the main window when shown.
class TvUserListForm : public Tv<TvmUserListForm>
{
    Q_OBJECT
public:
    explicit TvUserListForm(QWidget* AOwner = nullptr);
    ~TvUserListForm() override;

    // Loads the list again and fills the grid; AReload empties the rows first.
    Q_INVOKABLE void Load(bool AReload);
    // The row of one user refilled (its icon cells at rest).
    void RowUpdate(int AIndex);

    TvUserGrid* Grid() const { return FGrid; }
    const IRealGridPlusUtilPtr& GridUtil() const { return FGridUtil; }
    // The grid's column of a field; -1 when it has none.
    int ColumnOf(const QString& AField) const;

protected:
    void FormShow() override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void BuildTopBar();
    void BuildSortLabel();
    void BuildGrid();
    void BuildBody();
    void BuildSortMenu();
    void ConnectSignals();
    void Retranslate();
    // The rows of the list just loaded, sorted as ticked.
    void ListLoaded();
    void ProviderFill();
    void PopupMenuUpdate();
    // The column of the ticked sort item (the last-update column when none fits).
    int SortColumn() const;
    int SortColumn(const QAction* AItem) const;
    void SortBy(int AColumn, Qt::SortOrder AOrder);
    static Qt::SortOrder DefaultOrder(int ASortKey);
    void PopupMenuSortByClick(QAction* AItem);
    void PanelSortByClick();
    void ButtonUserInfoClick();
    void AssignGridWidth(int AColumn);
    void HeaderClick(int AColumn);
    void Search();
    void GridCellClick(const QModelIndex& AIndex);
    void GridCellDblClick();
    bool ConfirmDelete();

    QFrame* FPanel2;
    QLineEdit* FEditSearch;
    QAction* FEditSearchRightButton;
    QWidget* FPanelSortBy;
    QLabel* FLabel1;
    QLabel* FImage1;
    QToolButton* FButtonUserInfo;
    TvUserGrid* FGrid;
    QFrame* FPanelUserInfo;
    QMenu* FPopupMenuSortBy;
    QActionGroup* FSortGroup;
    QAction* FMenuItemLastUpdate;
    QAction* FMenuItemName;
    QAction* FMenuItemDataCount;

    std::shared_ptr<TUserListProvider> FProvider;
    TGridDataModel* FModel;
    TGridFilterProxy* FProxy;
    IRealGridPlusUtilPtr FGridUtil;
    bool FMouseMoveAttached = false;
};

// The global of the unit, set while the page exists.
extern TvUserListForm* vUserListForm;
