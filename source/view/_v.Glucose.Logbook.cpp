/*
 * Builds the glucose logbook view: the view model's readings go through a provider, a data model,
 * a filter proxy and a group model, and are shown in a TGridTreeView with a style delegate and a
 * grouping panel above it. View-model notifications reload the rows and re-derive the dynamic
 * styles and filters inside TGridGroupUpdate scopes. Each reset of the group model hides the index
 * column again, lays out the day groups and refits the columns. A click on a reading asks the view
 * model to find it in the chart, and FindIdx selects a reading's row in return; filter buttons in
 * the header open a checkable menu for that field's filters.
 */
#include "view/_v.Glucose.Logbook.h"

#include "framework/mGrid.Model.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "platform/Exception.h"
#include "view/_v.Glucose.Logbook.Grid.h"
#include "view/_v.Glucose.Logbook.Icons.h"
#include "view/mGrid.Util.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Glucose.Logbook.Provider.h"
#include "viewmodel/vm.Glucose.Logbook.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <typeinfo>

namespace {

using F = TGlucoseLogbookProvider;

// The lengths must match, and each pair is compared in order; Match counts as equal when its
// pattern() text is equal.
bool SameStyles(const std::vector<TGridDynamicStyle>& A, const std::vector<TGridDynamicStyle>& B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TGridDynamicStyle& a, const TGridDynamicStyle& b) {
        return a.CriteriaField == b.CriteriaField && a.Match.pattern() == b.Match.pattern() && a.TargetField == b.TargetField &&
               a.Styles == b.Styles;
    });
}

// Active is part of the comparison, so a switched filter alone makes the two lists differ.
bool SameFilters(const std::vector<TGridFilter>& A, const std::vector<TGridFilter>& B)
{
    return std::equal(A.begin(), A.end(), B.begin(), B.end(), [](const TGridFilter& a, const TGridFilter& b) {
        return a.Name == b.Name && a.Field == b.Field && a.Match.pattern() == b.Match.pattern() && a.Active == b.Active;
    });
}

// Any section other than the event and value columns gives an empty name, which
// FilterButtonClicked treats as having no filter.
QString FieldOfSection(int ASection)
{
    switch (ASection) {
    case F::fEvent: return QStringLiteral("Event");
    case F::fValue: return QStringLiteral("Value");
    default: return QString();
    }
}

} // namespace

TvGlucoseLogbook::TvGlucoseLogbook(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseLogbook"));
    setWindowTitle(QStringLiteral("vGlucoseLogbook"));
    // The order matters: the grid takes the group model, the panel takes the grid, and the signals
    // need all three to exist.
    BuildModels();
    BuildGrid();
    BuildGroupPanel();
    ConnectSignals();
    FollowLanguage(this, [this] { Retranslate(); });
    BindViewModel();
}

// The readings, filtered, then grouped.
void TvGlucoseLogbook::BuildModels()
{
    FProvider = std::make_shared<TGlucoseLogbookProvider>(*Getvm());
    FModel = new TGridDataModel(FProvider, this);
    FFilters = new TGridFilterProxy(this);
    FFilters->setSourceModel(FModel);
    FGroups = new TGridGroupModel(this);
    FGroups->setSourceModel(FFilters);
    FGroups->SetCaptionColumn(F::fDate);
}

void TvGlucoseLogbook::BuildGrid()
{
    FGrid = new TGridTreeView(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FGrid->setStyleSheet(QStringLiteral(
        "QTreeView#Grid { background: #FFFFFF; selection-background-color: #D6D6D6; selection-color: #000000; }"));
    FDelegate = new TGridStyleDelegate(FGrid);
    FDelegate->Icons = LogbookEventIcons();
    // Dates and times are aligned right, the event icon and the glucose value are centred, and any
    // other column is aligned left.
    FDelegate->Alignment = [](int AColumn) -> Qt::Alignment {
        switch (AColumn) {
        case F::fDate:
        case F::fTime: return Qt::AlignRight;
        case F::fEvent:
        case F::fValue: return Qt::AlignHCenter;
        default: return Qt::AlignLeft;
        }
    };
    FGrid->setItemDelegate(FDelegate);
    FGrid->setModel(FGroups);
    FGrid->setColumnHidden(F::fIdx, true);
    FGrid->FilterHeader()->SetFilterSections({F::fEvent, F::fValue});
    // With no sort column set first, switching sorting on does not reorder the rows at once, so
    // they stay in reading order.
    FGrid->FilterHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    FGrid->setSortingEnabled(true);
    FGrid->FilterHeader()->setStretchLastSection(true);
    FGrid->FilterHeader()->setDefaultAlignment(Qt::AlignCenter);
    // The columns always fit the list (see ColumnsFit): a scroll bar would move it a few pixels
    // and cover the last row.
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The group panel above the list.
void TvGlucoseLogbook::BuildGroupPanel()
{
    FGroupPanel = new TGridGroupPanel(FGrid, FGroups, this);
    FGroupPanel->setObjectName(QStringLiteral("GridGroupPanel"));

    // The panel keeps its own height; the grid's stretch factor of 1 gives it all the rest.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FGroupPanel);
    layout->addWidget(FGrid, 1);
}

void TvGlucoseLogbook::ConnectSignals()
{
    connect(FGroups, &QAbstractItemModel::modelReset, this, [this] { AfterReset(); });
    connect(FGrid, &QTreeView::clicked, this, Guarded([this] { GridClick(); }));
    connect(FGrid->FilterHeader(), &TGridFilterHeader::FilterButtonClicked, this,
        Guarded([this](int ASection, QPoint APos) { FilterButtonClicked(ASection, APos); }));
}

void TvGlucoseLogbook::BindViewModel()
{
    // Rows, styles and filters change together: the rows are built once, as one reset. Styles and
    // filters go first, onto the rows on their way out: after the reset each would have the
    // filter map every new row once more.
    Bind<void()>(&TvmGlucoseLogbook::OnValueAssigned, &TvmGlucoseLogbook::SetOnValueAssigned, std::function<void()>([this] {
             TGridGroupUpdate update(FGroups);
             GridStyleFilterAssign();
             Load(true);
         }));
    // Here the rows are refreshed in place first, and the styles and filters are derived again
    // afterwards; the outer TGridGroupUpdate spans both steps, each of which also opens its own.
    Bind(&TvmGlucoseLogbook::OnGlucoseUnitChanged, &TvmGlucoseLogbook::SetOnGlucoseUnitChanged, std::function<void()>([this] {
             TGridGroupUpdate update(FGroups);
             Load(false);
             GridStyleFilterAssign();
         }));
    Bind<void()>(&TvmGlucoseLogbook::OnUserUpdated, &TvmGlucoseLogbook::SetOnUserUpdated,
         std::function<void()>([this] { StyleFilterGuarded(); }));
    Bind<void()>(&TvmGlucoseLogbook::OnPereferencesTargetGlucoseChagned, &TvmGlucoseLogbook::SetOnPereferencesTargetGlucoseChagned,
         std::function<void()>([this] { StyleFilterGuarded(); }));
    Bind(&TvmGlucoseLogbook::OnFindIdx, &TvmGlucoseLogbook::SetOnFindIdx, std::function<void(int)>([this](int AIndex) { FindIdx(AIndex); }));
}

TvGlucoseLogbook::~TvGlucoseLogbook()
{
    // The views go before the models they show.
    FGrid->setModel(nullptr);
}

void TvGlucoseLogbook::Retranslate()
{
    FGrid->SetEmptyText(vTr("There is no data to display."));
    FGroupPanel->SetPrompt(vTr("Drag a column header here to group by that column"));
    // The hidden index column keeps its field name as its caption and is not translated.
    FModel->SetCaption(QStringLiteral("Idx"), QStringLiteral("Idx"));
    FModel->SetCaption(QStringLiteral("Date"), vTr("Date"));
    FModel->SetCaption(QStringLiteral("Time"), vTr("Time"));
    FModel->SetCaption(QStringLiteral("Event"), vTr("Event"));
    FModel->SetCaption(QStringLiteral("Value"), vTr("Glucose"));
    // Header widths depend on the captions, so the columns are fitted again after each language
    // change.
    ColumnsFit();
    FGroupPanel->Update();
    FGrid->setAccessibleName(vTr("Logbook"));
}

void TvGlucoseLogbook::Load(bool AReload)
{
    TGridGroupUpdate update(FGroups);
    FProvider->Assign();
    if (AReload)
        FModel->Reload();
    else
        FModel->Refresh();
}

void TvGlucoseLogbook::GridStyleFilterAssign()
{
    TGridGroupUpdate update(FGroups);
    TvmGlucoseLogbook& vm = *Getvm();
    // Unchanged styles and filters are left alone: re-setting them re-groups every row.
    std::vector<TGridDynamicStyle> styles = LogbookStyles(vm);
    if (!SameStyles(styles, FModel->DynamicStyles()))
        FModel->SetDynamicStyles(std::move(styles));
    std::vector<TGridFilter> filters = LogbookFilters(vm);
    const std::vector<TGridFilter>& current = FFilters->Filters();
    // A filter the person switched on stays on when its target moves.
    for (size_t i = 0; i < filters.size() && i < current.size(); ++i)
        if (filters[i].Field == current[i].Field)
            filters[i].Active = current[i].Active;
    if (!SameFilters(filters, current))
        FFilters->SetFilters(std::move(filters));
    FGroups->SetGroupColumn(F::fDate);
    FGroupPanel->Update();
    // The filters may have changed, so the header's filled buttons are brought up to date.
    FilterActiveChanged();
    FGrid->viewport()->update();
}

void TvGlucoseLogbook::StyleFilterGuarded()
{
    // Only the platform's Exception and std::exception are caught; for each, the type's name and
    // the message are logged when a log is present.
    try {
        GridStyleFilterAssign();
    } catch (const Exception& e) {
        if (Log)
            Log->Msg(QStringLiteral("%s: %s"), {QString::fromLatin1(e.ClassName()), e.Message()});
    } catch (const std::exception& e) {
        if (Log)
            Log->Msg(QStringLiteral("%s: %s"), {QString::fromLatin1(typeid(e).name()), QString::fromUtf8(e.what())});
    }
}

void TvGlucoseLogbook::AfterReset()
{
    // A reset gives the header new sections, shown again.
    FGrid->setColumnHidden(F::fIdx, true);
    FGrid->GroupsLayout();
    ColumnsFit();
}

void TvGlucoseLogbook::ColumnsFit()
{
    // Each column as wide as its caption (filter button included) and its values ask; the glucose
    // column takes the rest. The first readings, and the widest times of day, stand for the values.
    ensurePolished();
    const QFont font = FGrid->font();
    // With a focus-frame margin of 2, the padding is 2 * (2 + 1) + 2 = 8 pixels.
    const int padding = 2 * (FGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, FGrid) + 1) + 2;
    const auto value = [&](int AColumn) {
        QStringList texts;
        // The two sample times, one before noon and one after, are formatted through i18n, so the
        // time format of the current language is measured.
        if (AColumn == F::fTime && i18n)
            for (const char* at : {"2024-12-28 10:58:00.000", "2024-12-28 22:58:00.000"})
                texts << i18n->TimeStr(QString::fromLatin1(at));
        // At most the first 200 rows are measured, which bounds the cost on a long logbook.
        for (int row = 0; row < std::min(FModel->rowCount(), 200); ++row)
            texts << FModel->index(row, AColumn).data().toString();
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, FTextWidths.Of(font, text));
        // A column without text gives 0, so the header's own size hint decides its width.
        return widest > 0 ? widest + padding : 0;
    };
    TGridFilterHeader* header = FGrid->FilterHeader();
    // The first column is indented under its day group, so the tree's indentation is added to the
    // date width.
    const int widths[] = {
        std::max(header->sectionSizeHint(F::fDate), value(F::fDate) + FGrid->indentation()),
        std::max(header->sectionSizeHint(F::fTime), value(F::fTime)),
        std::max(header->sectionSizeHint(F::fEvent), FDelegate->IconSize.width() + padding),
        // The last column stretches, but never below the width it was given.
        std::max(header->sectionSizeHint(F::fValue), value(F::fValue)),
    };
    const int columns[] = {F::fDate, F::fTime, F::fEvent, F::fValue};
    int total = 0;
    for (size_t i = 0; i < std::size(columns); ++i) {
        FGrid->setColumnWidth(columns[i], widths[i]);
        total += widths[i];
    }
    // Never narrower than its columns, with room kept for the vertical scroll bar.
    FGrid->setMinimumWidth(total + FGrid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FGrid) + 2 * FGrid->frameWidth());
}

void TvGlucoseLogbook::GridClick()
{
    if (!FGrid->selectionModel() || !FGrid->selectionModel()->hasSelection())
        return;
    const int row = GridCurrentDataRow(FGrid);
    // A day's caption row is no reading.
    if (row < 0)
        return;
    // The view model is given the reading's data row, not the row in the grouped view.
    Getvm()->FindInChart(row);
}

void TvGlucoseLogbook::FindIdx(int AIndex)
{
    // Rows are written in reading order, so the reading's index is its data row.
    if (AIndex < 0 || AIndex >= FModel->rowCount())
        return;
    const QModelIndex at = FGroups->MapFromDataRow(AIndex, F::fDate);
    if (!at.isValid())
        return;   // filtered out
    FGrid->setCurrentIndex(at);
    // The whole row is selected, and any earlier selection is cleared.
    FGrid->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    FGrid->scrollTo(at);
}

void TvGlucoseLogbook::FilterActiveChanged()
{
    std::vector<int> active;
    for (const TGridFilter& f : FFilters->Filters())
        if (f.Active) {
            // Any filter field other than the event is counted under the glucose column; each
            // section is listed once, however many of its filters are on.
            const int section = f.Field == QStringLiteral("Event") ? F::fEvent : F::fValue;
            if (std::find(active.begin(), active.end(), section) == active.end())
                active.push_back(section);
        }
    FGrid->FilterHeader()->SetActiveSections(std::move(active));
}

QMenu* TvGlucoseLogbook::FilterMenu(const QString& AField)
{
    // The old menu is removed with deleteLater, since this can run while that menu is still
    // handling its own events; only the latest menu is kept.
    if (FMenu)
        FMenu->deleteLater();
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("GridFilterMenu"));
    QAction* all = FMenu->addAction(vTr("(All)"));
    all->setObjectName(QStringLiteral("FilterAll"));
    connect(all, &QAction::triggered, this, [this, AField] {
        const std::vector<TGridFilter>& filters = FFilters->Filters();
        // n counts a filter's place among this field's filters only: with Event A, Value B, Event
        // C, the event filters are numbered 0 and 1, the numbering SetFilterActive and the item
        // names use.
        int n = 0;
        for (const TGridFilter& f : filters)
            if (f.Field == AField)
                FFilters->SetFilterActive(AField, n++, false);
        FilterActiveChanged();
    });
    FMenu->addSeparator();
    int n = 0;
    for (const TGridFilter& f : FFilters->Filters()) {
        if (f.Field != AField)
            continue;
        QAction* item = FMenu->addAction(f.Name);
        item->setObjectName(QStringLiteral("Filter%1").arg(n));
        item->setCheckable(true);
        item->setChecked(f.Active);
        // n is captured by value, so each item keeps its own place in the field's filters.
        connect(item, &QAction::toggled, this, [this, AField, n](bool AOn) {
            FFilters->SetFilterActive(AField, n, AOn);
            FilterActiveChanged();
        });
        ++n;
    }
    return FMenu;
}

void TvGlucoseLogbook::FilterButtonClicked(int ASection, const QPoint& AGlobalPos)
{
    const QString field = FieldOfSection(ASection);
    if (field.isEmpty())
        return;
    // popup shows the menu at the click's screen position and returns without waiting for a
    // choice.
    FilterMenu(field)->popup(AGlobalPos);
}
