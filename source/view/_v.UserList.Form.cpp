/*
 * Runs the user list page: a top bar with a search box, a "Sort by" label that opens a sort menu,
 * and a toggle for the user card; below it a grid, with the card's panel beside it. The grid shows
 * a lazy provider through a data model and a sorting proxy, and its column numbers come from the
 * provider's field names. When the view model reports a loaded list, ListLoaded refills the
 * provider, syncs the sort menu with the stored sort key and sorts. Clicks on icon cells become
 * view-model actions for that cell's data row. FGridUtil exists only after FormShow, so search,
 * hover and cell-clear code checks it first.
 */
#include "view/_v.UserList.Form.h"

#include "framework/mGrid.Model.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.UserList.Form.h"
#include "viewmodel/vm.UserList.Provider.h"

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

TvUserListForm* vUserListForm = nullptr;

namespace {
// Provider field names; the grid finds its column numbers through these names, never through fixed
// indexes.
const QString fLogbook = QStringLiteral("Logbook"), fExport = QStringLiteral("Export"), fEdit = QStringLiteral("Edit"),
              fDelete = QStringLiteral("Delete"), fName = QStringLiteral("Name"), fGlucoseCnt = QStringLiteral("GlucoseCnt"),
              fLastUpdate = QStringLiteral("LastUpdate");

// A checkable menu item carrying its sort key as data; adding it to the exclusive group means
// ticking it unticks the others.
QAction* SortItem(QMenu* AMenu, QActionGroup* AGroup, const char* AName, int ATag)
{
    auto* item = new QAction(AMenu);
    item->setObjectName(QString::fromLatin1(AName));
    item->setCheckable(true);
    item->setData(ATag);
    AGroup->addAction(item);
    AMenu->addAction(item);
    return item;
}
} // namespace

TvUserListForm::TvUserListForm(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vUserListForm"));
    setWindowFlags(Qt::FramelessWindowHint);
    resize(1020, 492);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // Build order matters: the body layout places FPanel2 and FGrid, so the top bar and grid are
    // built first, and signals connect only after the sort group exists.
    BuildTopBar();
    BuildGrid();
    BuildBody();
    BuildSortMenu();
    ConnectSignals();

    // The card is a start-up form of its own; it lives in the side panel.
    if (TvForm::ExistsForms(QStringLiteral("TvUserInfo")))
        TvForm::PlaceOn(TvForm::GetFormsFormName(QStringLiteral("TvUserInfo")), FPanelUserInfo);

    // A preferences change reloads the list through the view model; the rows arrive later through
    // the list-loaded callback.
    Bind<void()>(&TvmUserListForm::OnPreferencesChanged, &TvmUserListForm::SetOnPreferencesChanged,
         std::function<void()>([this] { Load(false); }));
    Bind<void()>(&TvmUserListForm::OnListLoaded, &TvmUserListForm::SetOnListLoaded, std::function<void()>([this] { ListLoaded(); }));
    FollowLanguage(this, [this] { Retranslate(); });
    // The first form built becomes the global; the destructor clears it only if it still points
    // here.
    if (!vUserListForm)
        vUserListForm = this;
}

// Search on the left, the sort label and the card toggle on the right.
void TvUserListForm::BuildTopBar()
{
    FPanel2 = new QFrame(this);
    FPanel2->setObjectName(QStringLiteral("Panel2"));
    FPanel2->setFixedHeight(30);
    FPanel2->setStyleSheet(QStringLiteral("#Panel2 { background: #FFFFFF; border: 0; border-bottom: 1px solid #E1E1E1; }"));
    FEditSearch = new QLineEdit(FPanel2);
    FEditSearch->setObjectName(QStringLiteral("EditSearch"));
    FEditSearch->setFixedSize(270, 20);
    FEditSearch->setFrame(false);
    FEditSearch->setStyleSheet(QStringLiteral("QLineEdit { border: 0; background: #FFFFFF; padding: 0 2px; }"));
    QFont searchFont = FEditSearch->font();
    searchFont.setPixelSize(13);
    FEditSearch->setFont(searchFont);
    // The magnifier sits inside the search box on its right-hand side; triggering it runs the same
    // search as the keyboard.
    FEditSearchRightButton = FEditSearch->addAction(SearchIcon(), QLineEdit::TrailingPosition);
    FEditSearchRightButton->setObjectName(QStringLiteral("EditSearchRightButton"));
    BuildSortLabel();

    FButtonUserInfo = new QToolButton(FPanel2);
    FButtonUserInfo->setObjectName(QStringLiteral("ButtonUserInfo"));
    FButtonUserInfo->setFixedSize(23, 22);
    FButtonUserInfo->setCheckable(true);
    FButtonUserInfo->setAutoRaise(true);
    FButtonUserInfo->setIcon(UserInfoIcon());

    auto* bar = new QHBoxLayout(FPanel2);
    bar->setContentsMargins(6, 4, 25, 5);
    bar->setSpacing(8);
    bar->addWidget(FEditSearch);
    bar->addStretch(1);
    bar->addWidget(FPanelSortBy);
    bar->addWidget(FButtonUserInfo);
}

void TvUserListForm::BuildSortLabel()
{
    FPanelSortBy = new QWidget(FPanel2);
    FPanelSortBy->setObjectName(QStringLiteral("PanelSortBy"));
    FPanelSortBy->setFixedSize(108, 20);
    // Tab focus lets the keyboard reach the sort panel, and eventFilter opens the menu on Space,
    // Return or Enter.
    FPanelSortBy->setFocusPolicy(Qt::TabFocus);
    FPanelSortBy->setCursor(Qt::PointingHandCursor);
    FLabel1 = new QLabel(FPanelSortBy);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    FLabel1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont labelFont = FLabel1->font();
    labelFont.setPixelSize(13);
    FLabel1->setFont(labelFont);
    FImage1 = new QLabel(FPanelSortBy);
    FImage1->setObjectName(QStringLiteral("Image1"));
    FImage1->setFixedSize(16, 17);
    FImage1->setPixmap(SortArrowPicture());
    auto* sortLayout = new QHBoxLayout(FPanelSortBy);
    sortLayout->setContentsMargins(0, 0, 0, 0);
    sortLayout->setSpacing(2);
    sortLayout->addWidget(FLabel1, 1);
    sortLayout->addWidget(FImage1);
    // The label and arrow are filtered too, so a click landing on either child still opens the
    // menu.
    for (QObject* o : {static_cast<QObject*>(FPanelSortBy), static_cast<QObject*>(FLabel1), static_cast<QObject*>(FImage1)})
        o->installEventFilter(this);
}

// The grid over a lazy provider; sorting by the provider's sort values.
void TvUserListForm::BuildGrid()
{
    // The provider reads its rows from the view model; the model wraps it, and the proxy sorts the
    // model for the grid.
    FProvider = std::make_shared<TUserListProvider>(*Getvm(), TUserListProvider::PageFields());
    FModel = new TGridDataModel(FProvider, this);
    // Icon columns get an empty caption so their header cells stay blank.
    for (const QString& icon : TUserListProvider::IconFields())
        FModel->SetCaption(icon, QString());
    FProxy = new TGridFilterProxy(this);
    FProxy->setSourceModel(FModel);
    FProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    // Names sort the way the current locale orders text, ignoring case.
    FProxy->setSortLocaleAware(true);
    FGrid = new TvUserGrid(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setModel(FProxy);
    auto* delegate = new TvUserGridDelegate(FGrid);
    QHeaderView* header = FGrid->horizontalHeader();
    header->setMinimumSectionSize(20);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    int firstIcon = 0;
    for (const QString& icon : TUserListProvider::IconFields()) {
        const int col = ColumnOf(icon);
        // The second argument steps by two for each icon column: 0 for the first, 2 for the
        // second, and so on.
        delegate->SetIconColumn(col, firstIcon);
        firstIcon += 2;
        header->setSectionResizeMode(col, QHeaderView::Fixed);
        header->resizeSection(col, 24);
    }
    // Idx and ID stay in the model for lookups but are never shown.
    FGrid->setColumnHidden(ColumnOf(QStringLiteral("Idx")), true);
    FGrid->setColumnHidden(ColumnOf(QStringLiteral("ID")), true);
    for (const QString& f : {fGlucoseCnt, fLastUpdate}) {
        header->resizeSection(ColumnOf(f), 160);
        delegate->SetAlignment(ColumnOf(f), Qt::AlignRight | Qt::AlignVCenter);
    }
    FGrid->setItemDelegate(delegate);
    // The viewport's mouse events drive icon hover, and the grid's resize events refit the name
    // column.
    FGrid->viewport()->installEventFilter(this);
    FGrid->installEventFilter(this);
}

// The grid, and the card's panel beside it.
void TvUserListForm::BuildBody()
{
    FPanelUserInfo = new QFrame(this);
    FPanelUserInfo->setObjectName(QStringLiteral("PanelUserInfo"));
    FPanelUserInfo->setFixedWidth(300);
    FPanelUserInfo->setStyleSheet(QStringLiteral("#PanelUserInfo { background: #FFFFFF; border: 0; border-left: 1px solid #E1E1E1; }"));
    // Hidden until the user-info button is toggled on.
    FPanelUserInfo->hide();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(FGrid, 1);
    body->addWidget(FPanelUserInfo);
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(FPanel2);
    form->addLayout(body, 1);
}

void TvUserListForm::BuildSortMenu()
{
    FPopupMenuSortBy = new QMenu(this);
    FPopupMenuSortBy->setObjectName(QStringLiteral("PopupMenuSortBy"));
    FSortGroup = new QActionGroup(FPopupMenuSortBy);
    FSortGroup->setExclusive(true);
    FMenuItemLastUpdate = SortItem(FPopupMenuSortBy, FSortGroup, "MenuItemLastUpdate", TvmUserList::usbLastUpdate);
    FMenuItemName = SortItem(FPopupMenuSortBy, FSortGroup, "MenuItemName", TvmUserList::usbName);
    FMenuItemDataCount = SortItem(FPopupMenuSortBy, FSortGroup, "MenuItemDataCount", TvmUserList::usbDataCount);
    // Last Update starts ticked, matching the default case of SortColumn.
    FMenuItemLastUpdate->setChecked(true);
}

void TvUserListForm::ConnectSignals()
{
    // A sort order the settings refuse leaves the stored order ticked.
    connect(FSortGroup, &QActionGroup::triggered, this,
        Guarded([this](QAction* item) { PopupMenuSortByClick(item); }, [this] { PopupMenuUpdate(); }));
    // The state, not the click: a screen reader's Toggle changes it without a click.
    connect(FButtonUserInfo, &QToolButton::toggled, this, [this] { ButtonUserInfoClick(); });
    connect(FEditSearchRightButton, &QAction::triggered, this, Guarded([this] { Search(); }));
    // Enter runs the search; the second callback resets the search index to -1, once FGridUtil
    // exists.
    InstallSearchKeys(FEditSearch, [this] { Search(); }, [this] {
        if (FGridUtil)
            FGridUtil->SetSearchIdx(-1);
    });
    // The Guarded wrapper is built and called at once, so the clicked column number reaches
    // HeaderClick.
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) { Guarded([this, column] { HeaderClick(column); })(); });
    connect(FGrid, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        Guarded([this, index] { GridCellClick(index); })();
    });
    connect(FGrid, &QAbstractItemView::doubleClicked, this, Guarded([this] { GridCellDblClick(); }));
}

TvUserListForm::~TvUserListForm()
{
    if (vUserListForm == this)
        vUserListForm = nullptr;
}

void TvUserListForm::Retranslate()
{
    FEditSearch->setPlaceholderText(vTr("Search User"));
    FEditSearchRightButton->setToolTip(vTr("Search User"));
    FLabel1->setText(vTr("Sort by"));
    FPanelSortBy->setAccessibleName(vTr("Sort by"));
    // The panel keeps its designed width and grows where a translation needs more.
    FPanelSortBy->setFixedWidth(std::max(108, FLabel1->sizeHint().width() + FPanelSortBy->layout()->spacing() + FImage1->width()));
    FButtonUserInfo->setToolTip(vTr("User information"));
    FGrid->SetEmptyText(vTr("There is no data to display. Please sync between glucose devcie and this application"));
    FModel->SetCaption(fName, vTr("Name"));
    FModel->SetCaption(fGlucoseCnt, vTr("Data Count"));
    FModel->SetCaption(fLastUpdate, vTr("Last Update"));
    FModel->SetCaption(QStringLiteral("Idx"), vTr("Idx"));
    FModel->SetCaption(QStringLiteral("ID"), vTr("ID"));
    // The icon cells are announced by what a click on them does.
    FModel->SetCellName(fLogbook, vTr("Open logbook"));
    FModel->SetCellName(fExport, vTr("Print report"));
    FModel->SetCellName(fEdit, vTr("Edit user"));
    FModel->SetCellName(fDelete, vTr("Delete user"));
    FGrid->setAccessibleName(vTr("User list"));
    FMenuItemLastUpdate->setText(vTr("Last Update"));
    FMenuItemName->setText(vTr("Name"));
    FMenuItemDataCount->setText(vTr("Data Count"));
    // Names and dates are written the language's way.
    FModel->Refresh();
    AccessibleNamesFromCaptions(this);
}

// Column numbers follow the provider's field order, so a reordered field list moves every lookup
// with it.
int TvUserListForm::ColumnOf(const QString& AField) const { return FProvider->FieldIndex(AField); }

void TvUserListForm::FormShow()
{
    // Created here, not in the constructor; until the form is shown, FGridUtil is null and every
    // use of it is skipped.
    FGridUtil = std::make_shared<TSimpleGridUtil>(FGrid);
    FGridUtil->IconFieldsAssign({fLogbook, fExport, fEdit, fDelete});
}

void TvUserListForm::ProviderFill()
{
    // Every row's cells come from the view model; assigning resets the icon cells. The same rows
    // are refreshed in place, so the current row and the scroll position stay.
    const bool sameRows = FProvider->RowCount() == Getvm()->Count();
    // Row counts are compared before Assign, because Assign brings the provider up to the view
    // model's count. With 12 rows before and 12 after, the model refreshes in place; after a
    // delete leaves 11, it reloads.
    FProvider->Assign();
    if (sameRows)
        FModel->Refresh();
    else
        FModel->Reload();
}

void TvUserListForm::Load(bool AReload)
{
    // The lazy model keeps no rows of its own, so a fill always starts from none; the rows come
    // with the list (ListLoaded), and a load that fails leaves the rows shown.
    Q_UNUSED(AReload);
    Getvm()->LoadList();
}

void TvUserListForm::ListLoaded()
{
    // Hover is switched off while rows change, so a mouse move cannot reach the grid helper with
    // stale rows.
    FMouseMoveAttached = false;
    ProviderFill();
    if (FGridUtil)
        FGridUtil->ActveCellClear();
    // The menu must show the stored sort key before SortColumn reads the ticked item.
    PopupMenuUpdate();
    const int column = SortColumn();
    SortBy(column, DefaultOrder(FSortGroup->checkedAction() ? FSortGroup->checkedAction()->data().toInt() : 0));
    FMouseMoveAttached = true;
}

void TvUserListForm::RowUpdate(int AIndex)
{
    // Re-reads one edited row from the view model, then repaints every column of that row if it
    // lies within the model.
    FProvider->CellAssign(AIndex);
    if (AIndex >= 0 && AIndex < FModel->rowCount())
        Q_EMIT FModel->dataChanged(FModel->index(AIndex, 0), FModel->index(AIndex, FModel->columnCount() - 1));
}

void TvUserListForm::PopupMenuUpdate()
{
    const int sortBy = Getvm()->UserSortBy();
    // If no item carries the stored key, the ticked item stays as it was.
    for (QAction* item : FSortGroup->actions())
        if (item->data().toInt() == sortBy)
            item->setChecked(true);
}

int TvUserListForm::SortColumn() const
{
    const QAction* ticked = FSortGroup->checkedAction();
    // With no item ticked, or an unknown key, the grid sorts by last update.
    switch (ticked ? ticked->data().toInt() : -1) {
    case TvmUserList::usbName: return ColumnOf(fName);
    case TvmUserList::usbDataCount: return ColumnOf(fGlucoseCnt);
    default: return ColumnOf(fLastUpdate);
    }
}

int TvUserListForm::SortColumn(const QAction* AItem) const
{
    // Chooses the column by which item was clicked, not by its tag.
    if (AItem == FMenuItemName)
        return ColumnOf(fName);
    if (AItem == FMenuItemDataCount)
        return ColumnOf(fGlucoseCnt);
    return ColumnOf(fLastUpdate);
}

Qt::SortOrder TvUserListForm::DefaultOrder(int ASortKey)
{
    // Names from A; the latest update and the most readings first.
    return ASortKey == TvmUserList::usbName ? Qt::AscendingOrder : Qt::DescendingOrder;
}

void TvUserListForm::SortBy(int AColumn, Qt::SortOrder AOrder)
{
    // The header indicator is set after the proxy sorts, so the arrow always shows the real sort.
    FProxy->sort(AColumn, AOrder);
    FGrid->horizontalHeader()->setSortIndicator(AColumn, AOrder);
}

void TvUserListForm::PopupMenuSortByClick(QAction* AItem)
{
    // Before the tick: loading ticks the stored sort item.
    Getvm()->ReloadIfDue();
    AItem->setChecked(true);
    const int tag = AItem->data().toInt();
    Getvm()->SetUserSortBy(tag);
    SortBy(SortColumn(AItem), DefaultOrder(tag));
}

void TvUserListForm::PanelSortByClick()
{
    // Opens the menu just below the panel's bottom-left corner.
    FPopupMenuSortBy->popup(FPanelSortBy->mapToGlobal(QPoint(0, FPanelSortBy->height())));
}

void TvUserListForm::HeaderClick(int AColumn)
{
    Getvm()->ReloadIfDue();
    // The icon columns do not sort; another column sorts, a second click turns the order round.
    if (TUserListProvider::IconFields().contains(FProvider->FieldNames().value(AColumn))) {
        // The clickable header has already moved its arrow to this column; putting it back keeps
        // the arrow on the proxy's real sort column.
        FGrid->horizontalHeader()->setSortIndicator(FProxy->sortColumn(), FProxy->sortOrder());
        return;
    }
    // The first click on Name sorts ascending and on any other column descending. A second click
    // on the already sorted column flips the order, so Data Count goes descending, then ascending.
    Qt::SortOrder order = AColumn == ColumnOf(fName) ? Qt::AscendingOrder : Qt::DescendingOrder;
    if (FProxy->sortColumn() == AColumn)
        order = FProxy->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    SortBy(AColumn, order);
}

void TvUserListForm::ButtonUserInfoClick()
{
    FPanelUserInfo->setVisible(FButtonUserInfo->isChecked());
    // Layout is applied now so the grid's new width is known before the name column is fitted to
    // it.
    if (layout())
        layout()->activate();
    AssignGridWidth(ColumnOf(fName));
    Guarded([this] { Getvm()->ReloadIfDue(); })();
}

void TvUserListForm::AssignGridWidth(int AColumn)
{
    QHeaderView* header = FGrid->horizontalHeader();
    // Other visible columns share the width, plus 21 px of slack. With four 24 px icon columns and
    // two 160 px columns that comes to 437, so a 1020 px grid leaves 583 for Name, and never less
    // than 100.
    int others = 21;
    for (int c = 0; c < header->count(); ++c)
        if (c != AColumn && !header->isSectionHidden(c))
            others += header->sectionSize(c);
    header->resizeSection(AColumn, std::max(100, FGrid->width() - others));
}

void TvUserListForm::Search()
{
    // An empty search box does nothing, as does a search before FormShow has created the grid
    // helper.
    if (FEditSearch->text().isEmpty() || !FGridUtil)
        return;
    Getvm()->ReloadIfDue();
    // Only the Name field is searched, and focus returns to the box so the user can search again.
    FGridUtil->Search({fName}, {FEditSearch->text()});
    FEditSearch->setFocus();
}

void TvUserListForm::GridCellClick(const QModelIndex& AIndex)
{
    if (!AIndex.isValid())
        return;
    const QString field = FProvider->FieldNames().value(AIndex.column());
    // The data row from the model's role, not the visible row, so the right user is used after
    // sorting.
    const int row = AIndex.data(TGridRole::DataRow).toInt();
    TvmUserListForm* vm = Getvm();
    if (field == fLogbook) {
        vm->OpenUserLogbook(row);
    } else if (field == fExport) {
        // The clicked row: the current one may be another person's, or none.
        vm->UserSelectAndExport(row);
    } else if (field == fEdit) {
        // The row is repainted only when the edit reports a change.
        if (vm->UserEdit(row))
            RowUpdate(row);
    } else if (field == fDelete) {
        if (!ConfirmDelete())
            return;
        vm->UserDelete(row);
        // A deleted user changes the row count, so the list is reloaded rather than refreshed.
        Load(true);
    } else if (GridHasCurrent(FGrid)) {
        vm->UserSelect(GridCurrentDataRow(FGrid));
    }
}

void TvUserListForm::GridCellDblClick()
{
    // A double-click anywhere on a row opens that row's logbook.
    if (GridHasCurrent(FGrid))
        Getvm()->OpenUserLogbook(GridCurrentDataRow(FGrid));
}

bool TvUserListForm::ConfirmDelete()
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(), vTr("Are you sure you want to delete ?"),
        QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteQuestion"));
    // No is both the default and the Escape button, so Enter or Esc never deletes.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TvUserListForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Viewport events are watched only, never eaten, so the grid still handles clicks and
    // scrolling.
    if (AWatched == FGrid->viewport()) {
        // The mouse position lets the grid helper update icon hover, but only once rows are
        // settled and the helper exists.
        if (AEvent->type() == QEvent::MouseMove && FMouseMoveAttached && FGridUtil) {
            const QPoint at = static_cast<QMouseEvent*>(AEvent)->position().toPoint();
            FGridUtil->MouseOver(at.x(), at.y());
        } else if (AEvent->type() == QEvent::Leave && FMouseMoveAttached && FGridUtil) {
            FGridUtil->MouseOver(-1, -1);   // no icon under the mouse any more
        }
        return false;
    }
    if (AWatched == FGrid) {
        // Any resize of the grid refits the name column to the space left over.
        if (AEvent->type() == QEvent::Resize)
            AssignGridWidth(ColumnOf(fName));
        return false;
    }
    // The sort label and its arrow open the sort menu.
    if (AEvent->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton) {
        // The release is eaten, so the panel and its children do no further handling of it.
        PanelSortByClick();
        return true;
    }
    // Keys are taken only while the panel itself has focus, not its child labels.
    if (AWatched == FPanelSortBy && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            PanelSortByClick();
            return true;
        }
    }
    // Every other event goes on to the base class unchanged.
    return QWidget::eventFilter(AWatched, AEvent);
}
