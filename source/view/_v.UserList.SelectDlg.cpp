/*
 * A modal dialog for choosing one stored user from a searchable, sortable grid. The constructor
 * builds the search box, the grid over a provider, model and sorting proxy chain, and the OK and
 * Cancel row, then loads the rows and creates the grid utility that Search and the reset key use.
 * Any change of the current row or the selection enables OK only while the grid has a current row;
 * OK, a double click or Enter in the grid hands the current data row to the view model and closes
 * with mrOk. Column widths are fitted again on model reset, language change and viewport resize.
 * Open creates, shows and deletes one dialog and tells whether OK closed it.
 */
#include "view/_v.UserList.SelectDlg.h"

#include "framework/mGrid.Model.h"
#include "view/_v.Main.h"
#include "view/_v.UserList.Grid.h"
#include "view/mvw.Application.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.UserList.Provider.h"
#include "viewmodel/vm.UserList.SelectDlg.h"

#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

TvUserListSelectDlg::TvUserListSelectDlg(QWidget* AOwner)
    : TvDlg(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vUserListSelectDlg"));
    setSizeGripEnabled(true);
    resize(437, 474);
    BuildSearch();
    BuildGrid();
    BuildButtons();

    // FormCreate: the rows, then the grid utility over them.
    FProvider->Assign();
    FModel->Reload();
    FGridUtil = std::make_shared<TSimpleGridUtil>(FGrid);

    ConnectSignals();
    FollowLanguage(this, [this] { Retranslate(); });
    GridSelectionChange();
    WidenToNames();
}

void TvUserListSelectDlg::BuildSearch()
{
    FEditSearch = new QLineEdit(this);
    FEditSearch->setObjectName(QStringLiteral("EditSearch"));
    FEditSearch->setFixedHeight(24);
    QFont searchFont = FEditSearch->font();
    searchFont.setPixelSize(13);
    FEditSearch->setFont(searchFont);
    // The magnifier sits at the end of the box, and ConnectSignals makes a click on it search.
    FEditSearchRightButton = FEditSearch->addAction(SearchIcon(), QLineEdit::TrailingPosition);
    FEditSearchRightButton->setObjectName(QStringLiteral("EditSearchRightButton"));
}

void TvUserListSelectDlg::BuildGrid()
{
    // Built before anything calls ColumnOf, which reads the provider's field indexes.
    FProvider = std::make_shared<TUserListProvider>(*Getvm(), TUserListProvider::DialogFields());
    FModel = new TGridDataModel(FProvider, this);
    FProxy = new TGridFilterProxy(this);
    FProxy->setSourceModel(FModel);
    // Sorting of text ignores case and follows the locale.
    FProxy->setSortCaseSensitivity(Qt::CaseInsensitive);
    FProxy->setSortLocaleAware(true);
    FGrid = new TvUserGrid(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setModel(FProxy);
    // A border appended to the white style of TvUserGrid, which only this dialog's grid has.
    FGrid->setStyleSheet(FGrid->styleSheet() + QStringLiteral(" QTableView { border: 1px solid #E1E1E1; }"));
    QHeaderView* header = FGrid->horizontalHeader();
    header->setFixedHeight(40);
    header->setStretchLastSection(false);
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Idx and ID stay in the model while hidden; Idx still orders the grid at first.
    FGrid->setColumnHidden(ColumnOf(QStringLiteral("Idx")), true);
    FGrid->setColumnHidden(ColumnOf(QStringLiteral("ID")), true);
    auto* delegate = new TvUserGridDelegate(FGrid);
    delegate->SetAlignment(ColumnOf(QStringLiteral("Birthdate")), Qt::AlignCenter);
    delegate->SetAlignment(ColumnOf(QStringLiteral("GlucoseCnt")), Qt::AlignRight | Qt::AlignVCenter);
    delegate->SetAlignment(ColumnOf(QStringLiteral("LastUpdate")), Qt::AlignRight | Qt::AlignVCenter);
    FGrid->setItemDelegate(delegate);
    // The store's order until a header is clicked.
    header->setSortIndicator(ColumnOf(QStringLiteral("Idx")), Qt::AscendingOrder);
    FGrid->setSortingEnabled(true);
    // eventFilter gets the grid's key presses and the viewport's resizes.
    FGrid->installEventFilter(this);
    FGrid->viewport()->installEventFilter(this);
}

// OK and Cancel, and the form's column above them.
void TvUserListSelectDlg::BuildButtons()
{
    const TOkCancelRow row =
        OkCancelRowCreate(this, TEnterButton::None, Guarded([this] { ButtonOkClick(); }), "ButtonOk", "Button1");
    FButtonOk = row.Ok;
    // Disabled until the grid has a current row.
    FButtonOk->setEnabled(false);
    FButton1 = row.Cancel;
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(8, 8, 8, 8);
    form->setSpacing(8);
    form->addWidget(FEditSearch);
    // Stretch factor 1: the grid takes all extra height.
    form->addWidget(FGrid, 1);
    form->addLayout(row.Layout);
}

void TvUserListSelectDlg::ConnectSignals()
{
    connect(FGrid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { GridSelectionChange(); });
    connect(FGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { GridSelectionChange(); });
    // After a reset the current row may be gone and the contents have changed, so OK is checked
    // again and the columns fitted again.
    connect(FProxy, &QAbstractItemModel::modelReset, this, [this] {
        GridSelectionChange();
        ColumnsFit();
    });
    // A double click counts as OK only while OK is enabled.
    connect(FGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (FButtonOk->isEnabled())
            FButtonOk->click();
    });
    connect(FEditSearchRightButton, &QAction::triggered, this, Guarded([this] { Search(); }));
    // Any key other than Enter or Esc sets the search index to -1.
    InstallSearchKeys(FEditSearch, [this] { Search(); }, [this] { FGridUtil->SetSearchIdx(-1); });

    // Each list the view model reports as loaded is assigned to the provider again and the model
    // reloaded.
    Bind<void()>(&TvmUserListSelectDlg::OnListLoaded, &TvmUserListSelectDlg::SetOnListLoaded, std::function<void()>([this] {
        FProvider->Assign();
        FModel->Reload();
    }));
}

// Wider than designed where the names ask for it, so that two persons of the same first name can be
// told apart; the screen sets the limit (FitToScreen).
void TvUserListSelectDlg::WidenToNames()
{
    QHeaderView* header = FGrid->horizontalHeader();
    int columns = 0;
    for (const char* field : {"Birthdate", "GlucoseCnt", "LastUpdate"})
        columns += header->sectionSize(ColumnOf(QString::fromLatin1(field)));
    // The sections already sized for the three fields, the widest name, both frame sides and a
    // scroll bar make the width the grid needs.
    const int grid = columns + ContentWidth(ColumnOf(QStringLiteral("Name"))) + 2 * FGrid->frameWidth() +
        FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QMargins margins = layout()->contentsMargins();
    // Only ever widens; a dialog already wide enough keeps its width.
    resize(qMax(width(), grid + margins.left() + margins.right()), height());
}

void TvUserListSelectDlg::Retranslate()
{
    setWindowTitle(vTr("Add to existing user"));
    FEditSearch->setPlaceholderText(vTr("Search User"));
    FEditSearchRightButton->setToolTip(vTr("Search User"));
    FGrid->SetEmptyText(vTr("There is no data to display."));
    FModel->SetCaption(QStringLiteral("Idx"), vTr("Idx"));
    FModel->SetCaption(QStringLiteral("ID"), vTr("ID"));
    FModel->SetCaption(QStringLiteral("Name"), vTr("Name"));
    FModel->SetCaption(QStringLiteral("Birthdate"), vTr("Birthdate"));
    FModel->SetCaption(QStringLiteral("GlucoseCnt"), vTr("Data Count"));
    FModel->SetCaption(QStringLiteral("LastUpdate"), vTr("Last Update"));
    FButtonOk->setText(vTr("Ok"));
    FButton1->setText(vTr("Cancel"));
    // Refreshed after the captions change so the header shows the new words, then fitted because
    // caption widths changed.
    FModel->Refresh();
    ColumnsFit();
    FGrid->setAccessibleName(vTr("User list"));
    // Last, so the accessible names come from the captions just set.
    AccessibleNamesFromCaptions(this);
}

int TvUserListSelectDlg::ContentWidth(int AColumn) const
{
    // What the delegate leaves for the text: the focus frame's margin either side, and the line.
    const int padding = 2 * (FGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FGrid) + 1) + 2;
    const QFontMetrics metrics(FGrid->font());
    // Starts from the caption's hint and widens to the widest one-line text of any row of the
    // proxy, so the cost grows with the row count.
    int width = FGrid->horizontalHeader()->sectionSizeHint(AColumn);
    for (int row = 0; row < FProxy->rowCount(); ++row)
        width =
            qMax(width, metrics.horizontalAdvance(OneLine(FProxy->index(row, AColumn).data().toString())) + padding);
    return width;
}

void TvUserListSelectDlg::ColumnsFit()
{
    // Data Count and Last Update at their designed widths, wider where a language's caption asks
    // for more; Name and Birthdate share the rest of the list, the birth dates whole and the names
    // taking all that is left, so a name is cut only when the list has no room beside it.
    QHeaderView* header = FGrid->horizontalHeader();
    int fixed = 0;
    for (const auto& [field, width] : {std::pair {"GlucoseCnt", 80}, std::pair {"LastUpdate", 130}}) {
        const int column = ColumnOf(QString::fromLatin1(field));
        // A "Data Count" caption hinting 95 pixels widens its column from 80 to 95; a shorter one
        // keeps 80.
        header->resizeSection(column, qMax(width, header->sectionSizeHint(column)));
        fixed += header->sectionSize(column);
    }
    const int name = ColumnOf(QStringLiteral("Name"));
    const int birth = ColumnOf(QStringLiteral("Birthdate"));
    const int birthWidth = ContentWidth(birth);
    header->resizeSection(birth, birthWidth);
    // Name takes the rest, never less than its caption: a viewport of 400 with 210 fixed and 90
    // for birth dates leaves 100.
    header->resizeSection(name, qMax(header->sectionSizeHint(name), FGrid->viewport()->width() - fixed - birthWidth));
    // The dialog widens rather than cut a caption.
    FGrid->setMinimumWidth(fixed + birthWidth + header->sectionSizeHint(name) + 2 * FGrid->frameWidth() +
        FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

int TvUserListSelectDlg::ColumnOf(const QString& AField) const { return FProvider->FieldIndex(AField); }

bool TvUserListSelectDlg::Open()
{
    // Held by QPointer: something run inside the modal loop may free it first.
    QPointer<TvUserListSelectDlg> dialog = new TvUserListSelectDlg();
    CenterOn(dialog, vMain);
    const int result = dialog->ShowModal();
    delete dialog.data();
    return result == mrOk;
}

void TvUserListSelectDlg::GridSelectionChange() { FButtonOk->setEnabled(GridHasCurrent(FGrid)); }

void TvUserListSelectDlg::ButtonOkClick()
{
    // Negative when the grid has no current row; then nothing is chosen and the dialog stays open.
    const int row = GridCurrentDataRow(FGrid);
    if (row < 0)
        return;
    Getvm()->UserSelect(row);
    done(mrOk);
}

void TvUserListSelectDlg::Search()
{
    // An empty box does not search and leaves the search index as it is.
    if (FEditSearch->text().isEmpty())
        return;
    FGridUtil->Search({QStringLiteral("Name")}, {FEditSearch->text()});
    // The focus goes back to the box so a further Enter searches again.
    FEditSearch->setFocus();
}

bool TvUserListSelectDlg::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A resize of the viewport refits the columns and still goes on to the base.
    if (AWatched == FGrid->viewport() && AEvent->type() == QEvent::Resize)
        ColumnsFit();
    if (AWatched == FGrid && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        // Enter in the grid is consumed even while OK is disabled, so it never reaches the
        // dialog's own handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (FButtonOk->isEnabled())
                FButtonOk->click();
            return true;
        }
    }
    // Every other event goes to the base filter.
    return TvFormDialog::eventFilter(AWatched, AEvent);
}
