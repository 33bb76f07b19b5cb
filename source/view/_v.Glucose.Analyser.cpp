#include "view/_v.Glucose.Analyser.h"

#include "framework/mGrid.Model.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Exception.h"
#include "view/_v.Glucose.Analyser.Grid.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"

#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTableView>

#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

// The callbacks live in the view model's bases; Bind takes them as members of the view model.
template <class T, class Sig, class B>
auto Getter(std::function<Sig> (B::*AGet)() const) { return static_cast<std::function<Sig> (T::*)() const>(AGet); }
template <class T, class Sig, class B>
auto Setter(void (B::*ASet)(std::function<Sig>)) { return static_cast<void (T::*)(std::function<Sig>)>(ASet); }

const QColor kLineColor(0xE1, 0xE1, 0xE1);

struct TColumn
{
    const char* Caption;
    int Width;   // 0: takes the rest
};
// In the order of the fields.
const TColumn kColumns[] = {{" ", 110}, {"Avg", 85}, {"Min", 75}, {"Max", 75}, {"SD", 50},
                            {"Hypo", 70}, {"Target", 70}, {"Hyper", 70}, {"Sum", 0}};
// The last column takes the rest of the width; this is what it asks where room is short.
constexpr int kLastColumnWidth = 70;
// A cell's text margins and grid line.
constexpr int kCellPadding = 10;
constexpr int kGroupFirst = 5;
constexpr int kGroupLast = 8;
constexpr int kRowHeight = 25;

// One way the header's captions may be set: on so many lines, at a share of the grid's font.
struct TCaptionTry
{
    int Lines;
    double Scale;
};
const TCaptionTry kCaptionTries[] = {
    {1, 1.0}, {2, 1.0}, {1, 0.92}, {2, 0.92}, {1, 0.85}, {2, 0.85}, {1, 0.78}, {2, 0.78}, {1, 0.72}, {2, 0.72}};

using TColumnWidths = std::array<int, TvmGlucoseAnalyser::ColAnalyserCnt>;

// What the columns ask for, whatever the captions' font: their numbers, their designed widths.
struct TColumnNeeds
{
    TColumnWidths Content {};
    TColumnWidths Designed {};
    std::array<QString, TvmGlucoseAnalyser::ColAnalyserCnt> Captions;
    QString Group;
    QFont CaptionFont;
    double BasePx = 0;
    int Available = 0;   // the grid's width
};

// The captions' font and lines of one try, and the columns' widths under them.
struct TColumnLayout
{
    QFont Font;
    int Lines = 1;
    TColumnWidths Width {};
};

TColumnNeeds ColumnNeedsMeasure(const QTableView& AGrid, const QAbstractItemModel& AModel)
{
    constexpr int count = TvmGlucoseAnalyser::ColAnalyserCnt;
    TColumnNeeds needs;
    needs.Available = AGrid.viewport()->width();
    QFont cellFont = AGrid.font();
    QFont boldCell = cellFont;
    boldCell.setBold(true);
    for (int c = 0; c < count; ++c) {
        needs.Designed[c] = kColumns[c].Width > 0 ? kColumns[c].Width : kLastColumnWidth;
        needs.Captions[c] = c == 0 ? QString() : vTr(kColumns[c].Caption);
        const QFontMetrics metrics(c == 0 ? boldCell : cellFont);
        for (int row = 0; row < AModel.rowCount(); ++row)
            needs.Content[c] = std::max(
                needs.Content[c], metrics.horizontalAdvance(AModel.index(row, c).data().toString()) + kCellPadding);
    }
    needs.Group = vTr("Count of measurement");
    needs.CaptionFont = cellFont;
    needs.CaptionFont.setBold(true);
    needs.BasePx = QFontInfo(needs.CaptionFont).pixelSize();
    return needs;
}

// The widths for a try, and whether they lie within the grid's width.
bool ColumnsTry(
    const TGroupedHeaderView& AHeader, const TColumnNeeds& ANeeds, const TCaptionTry& ATry, TColumnLayout& ALayout)
{
    constexpr int count = TvmGlucoseAnalyser::ColAnalyserCnt;
    ALayout.Font = ANeeds.CaptionFont;
    ALayout.Font.setPixelSize(std::max(1, static_cast<int>(std::lround(ANeeds.BasePx * ATry.Scale))));
    ALayout.Lines = ATry.Lines;
    TColumnWidths need {};
    for (int c = 0; c < count; ++c)
        need[c] = std::max(ANeeds.Content[c],
            ANeeds.Captions[c].trimmed().isEmpty()
                ? 0
                : AHeader.CaptionWidth(ANeeds.Captions[c], ALayout.Lines, ALayout.Font));
    // The group's caption, on one line, over its columns.
    int groupWidth = 0;
    for (int c = kGroupFirst; c <= kGroupLast; ++c)
        groupWidth += need[c];
    const int short_ = AHeader.CaptionWidth(ANeeds.Group, 1, ALayout.Font) - groupWidth;
    for (int c = kGroupFirst; short_ > 0 && c <= kGroupLast; ++c)
        need[c] += (short_ + kGroupLast - c) / (kGroupLast - kGroupFirst + 1);
    // From what the columns need towards their designed widths, as far as the width reaches;
    // the last column stretches over the rest.
    TColumnWidths& width = ALayout.Width;
    width = need;
    const int room = ANeeds.Available - std::accumulate(need.begin(), need.end(), 0);
    int slack = 0;
    for (int c = 0; c < count; ++c)
        slack += std::max(0, ANeeds.Designed[c] - need[c]);
    if (room > 0 && slack > 0) {
        const double share = std::min(1.0, static_cast<double>(room) / slack);
        for (int c = 0; c < count; ++c)
            width[c] += static_cast<int>(std::floor(std::max(0, ANeeds.Designed[c] - need[c]) * share));
    }
    width[count - 1] =
        std::max(width[count - 1], ANeeds.Available - std::accumulate(width.begin(), width.end() - 1, 0));
    return room >= 0;
}

// The first try that fits both ways; else the first that fits the width (the numbers keep their
// room); else the smallest.
TColumnLayout ColumnsChoose(const TGroupedHeaderView& AHeader, const TColumnNeeds& ANeeds, int AHeaderRoom)
{
    TColumnLayout layout;
    const auto fitsHeight = [&] {
        return AHeader.HeightFor(layout.Font, std::vector<int>(layout.Width.begin(), layout.Width.end())) <=
            AHeaderRoom;
    };
    const TCaptionTry* chosen = nullptr;
    for (const TCaptionTry& t : kCaptionTries)
        if (ColumnsTry(AHeader, ANeeds, t, layout) && fitsHeight()) {
            chosen = &t;
            break;
        }
    for (const TCaptionTry& t : kCaptionTries)
        if (!chosen && ColumnsTry(AHeader, ANeeds, t, layout))
            chosen = &t;
    ColumnsTry(AHeader, ANeeds, chosen ? *chosen : std::end(kCaptionTries)[-1], layout);
    return layout;
}

QStringList FieldNames()
{
    QStringList fields;
    for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c)
        fields << TvmGlucoseAnalyser::GetColStrs(c);
    return fields;
}

// The panel's line along its bottom edge.
class TLinedPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(kLineColor);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

QLabel* Counter(QWidget* AParent, const char* AName, const QString& AText)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

QLabel* CounterImage(QWidget* AParent, const char* AName, int AImage)
{
    auto* image = new QLabel(AParent);
    image->setObjectName(QString::fromLatin1(AName));
    image->setPixmap(AnalyserCountPicture(AImage));
    image->setFixedSize(18, 18);
    image->setAlignment(Qt::AlignCenter);
    return image;
}

void AnalyserCountDraw(QPainter& p, int AIndex)
{
    switch (AIndex) {
    case 0: {
        // A drop: every reading.
        QPainterPath drop;
        drop.moveTo(8, 1.5);
        drop.cubicTo(12, 7, 13.5, 9, 13.5, 10.5);
        drop.cubicTo(13.5, 13.5, 11, 15, 8, 15);
        drop.cubicTo(5, 15, 2.5, 13.5, 2.5, 10.5);
        drop.cubicTo(2.5, 9, 4, 7, 8, 1.5);
        p.setPen(QPen(QColor(0xA0, 0x20, 0x30), 1));
        p.setBrush(QColor(0xE0, 0x40, 0x50));
        p.drawPath(drop);
        break;
    }
    case 1:
        // A tick: the readings analysed.
        p.setPen(QPen(QColor(0x1E, 0x8E, 0x3E), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    default:
        // A flask: control solution.
        p.setPen(QPen(QColor(0x5A, 0x6A, 0x7A), 1.1));
        p.setBrush(QColor(0x82, 0xB5, 0xB9));
        p.drawPolygon(QPolygonF({QPointF(6, 1.5), QPointF(10, 1.5), QPointF(10, 6), QPointF(14, 14.5), QPointF(2, 14.5),
                                 QPointF(6, 6)}));
        break;
    }
}

}   // namespace

QPixmap AnalyserCountPicture(int AIndex, qreal ARatio)
{
    return DrawnPicture(
        16, 16, [AIndex](QPainter& p) { AnalyserCountDraw(p, AIndex); }, ARatio);
}

TvGlucoseAnalyser::TvGlucoseAnalyser(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vGlucoseAnalyser"));
    resize(723, 338);
    QWidget* panel = BuildNavigatorPanel();
    BuildGrid();
    BuildFixedRows();

    FEmptyText = new QLabel(FGrid->viewport());
    FEmptyText->setObjectName(QStringLiteral("EmptyText"));
    FEmptyText->setAlignment(Qt::AlignCenter);
    FEmptyText->setAttribute(Qt::WA_TransparentForMouseEvents);
    FGrid->viewport()->installEventFilter(this);

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(panel);
    form->addWidget(FGrid, 1);

    connect(
        FComboBoxPeriodType, &QComboBox::currentIndexChanged, this, Guarded([this] { ComboBoxPeriodTypeChange(); }));
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { EmptyTextPlace(); });

    FollowLanguage(this, [this] { Retranslate(); });
    DataCntAssign(0, 0);
    FLabelTotalCnt->setText(QStringLiteral("-"));
    BindViewModel();
}

// The period chooser on the left, the counters on the right.
QWidget* TvGlucoseAnalyser::BuildNavigatorPanel()
{
    auto* panel = new TLinedPanel(this);
    panel->setObjectName(QStringLiteral("PanelNavigator"));
    panel->setFixedHeight(26);
    FLabelAnalysisWay = new QLabel(panel);
    FLabelAnalysisWay->setObjectName(QStringLiteral("LabelAnalysisWay"));
    FLabelAnalysisWay->setEnabled(false);
    FComboBoxPeriodType = new QComboBox(panel);
    FComboBoxPeriodType->setObjectName(QStringLiteral("ComboBoxPeriodType"));
    FComboBoxPeriodType->addItems({QString(), QString()});
    FComboBoxPeriodType->setCurrentIndex(0);
    FComboBoxPeriodType->setEnabled(false);
    FComboBoxPeriodType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FComboBoxPeriodType->setMinimumWidth(120);
    FImageTotalCnt = CounterImage(panel, "ImageTotalCnt", 0);
    FLabelTotalCnt = Counter(panel, "LabelTotalCnt", QStringLiteral("-"));
    FImageAvailableCnt = CounterImage(panel, "ImageAvailableCnt", 1);
    FLabelAvailableCnt = Counter(panel, "LabelAvailableCnt", QStringLiteral("-"));
    FImageCSCnt = CounterImage(panel, "ImageCSCnt", 2);
    FLabelCSCnt = Counter(panel, "LabelCSCnt", QStringLiteral("-"));
    auto* bar = new QHBoxLayout(panel);
    bar->setContentsMargins(6, 1, 8, 2);
    bar->setSpacing(4);
    bar->addWidget(FLabelAnalysisWay);
    bar->addWidget(FComboBoxPeriodType);
    bar->addStretch(1);
    // Each counter one pixel right of the one before.
    for (QWidget* w : {static_cast<QWidget*>(FImageTotalCnt), static_cast<QWidget*>(FLabelTotalCnt),
                       static_cast<QWidget*>(FImageAvailableCnt), static_cast<QWidget*>(FLabelAvailableCnt),
                       static_cast<QWidget*>(FImageCSCnt), static_cast<QWidget*>(FLabelCSCnt)})
        bar->addWidget(w);
    FLabelTotalCnt->setContentsMargins(0, 0, 6, 0);
    FLabelAvailableCnt->setContentsMargins(0, 0, 6, 0);
    return panel;
}

void TvGlucoseAnalyser::BuildGrid()
{
    FCells = std::make_shared<TGridCells>(FieldNames());
    FModel = new TGridDataModel(FCells, this);
    FModel->SetDynamicStyles({
        {QStringLiteral("Hypo"), QRegularExpression(QStringLiteral(".*")), QStringLiteral("Hypo"), QStringLiteral("foreground=#FF1A6CD2")},
        {QStringLiteral("Other"), QRegularExpression(QStringLiteral(".*")), QStringLiteral("Other"), QStringLiteral("foreground=#FF000000")},
        {QStringLiteral("Hyper"), QRegularExpression(QStringLiteral(".*")), QStringLiteral("Hyper"), QStringLiteral("foreground=#FFFA5535")},
    });
    FGrid = new QTableView(this);
    FGrid->setObjectName(QStringLiteral("Grid"));
    FHeader = new TGroupedHeaderView(FGrid);
    FGrid->setHorizontalHeader(FHeader);
    FGrid->setModel(FModel);
    auto* cells = new TAnalyserCellDelegate(FGrid);
    cells->SetBoldColumn(0);
    FGrid->setItemDelegate(cells);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->setSortingEnabled(false);
    FGrid->setWordWrap(false);
    FGrid->setCornerButtonEnabled(false);
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    FGrid->setFrameShape(QFrame::NoFrame);
    for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c)
        if (kColumns[c].Width > 0) {
            FHeader->setSectionResizeMode(c, QHeaderView::Fixed);
            FHeader->resizeSection(c, kColumns[c].Width);
        }
    FHeader->setStretchLastSection(true);
    // The columns' own needs decide; the style's minimum (a CJK font's widest glyph) would not.
    FHeader->setMinimumSectionSize(20);
    FGridUtil = std::make_shared<TSimpleGridUtil>(FGrid);
}

// The summary rows stay at the top while the weekdays scroll: a second view of the same model and
// selection lies over the grid's first rows.
void TvGlucoseAnalyser::BuildFixedRows()
{
    FFixedRows = new QTableView(FGrid);
    FFixedRows->setObjectName(QStringLiteral("GridFixedRows"));
    FFixedRows->setModel(FModel);
    FFixedRows->setSelectionModel(FGrid->selectionModel());
    FFixedRows->setItemDelegate(FGrid->itemDelegate());
    FFixedRows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFixedRows->setSelectionBehavior(QAbstractItemView::SelectRows);
    FFixedRows->setFocusPolicy(Qt::NoFocus);
    FFixedRows->horizontalHeader()->hide();
    FFixedRows->verticalHeader()->hide();
    FFixedRows->verticalHeader()->setDefaultSectionSize(kRowHeight);
    FFixedRows->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixedRows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FFixedRows->setFrameShape(QFrame::NoFrame);
    connect(FHeader, &QHeaderView::sectionResized, this, [this](int c, int, int size) { FFixedRows->setColumnWidth(c, size); });
    connect(FGrid->horizontalScrollBar(), &QScrollBar::valueChanged, FFixedRows->horizontalScrollBar(), &QScrollBar::setValue);
}

void TvGlucoseAnalyser::BindViewModel()
{
    using TvmA = TvmGlucoseAnalyser;
    Bind(Getter<TvmA>(&TvmA::OnValueAssigned), Setter<TvmA>(&TvmA::SetOnValueAssigned), std::function<void()>([this] {
             DataCntAssign(Getvm()->LogAnalysis().TotalCnt(), Getvm()->CSCnt());
             PeriodAssign();
             Load();
         }));
    const std::function<void()> reload = [this] {
        PeriodAssign();
        try {
            Load();
        } catch (const Exception& e) {
            DebugTrace(QStringLiteral("%s: %s"), {QString::fromLatin1(e.ClassName()), e.Message()});
        }
    };
    Bind(Getter<TvmA>(&TvmA::OnUserUpdated), Setter<TvmA>(&TvmA::SetOnUserUpdated), reload);
    Bind(Getter<TvmA>(&TvmA::OnPereferencesTargetGlucoseChagned), Setter<TvmA>(&TvmA::SetOnPereferencesTargetGlucoseChagned), reload);
    // The view model switches the period itself for a report or an export and back after it.
    Bind(Getter<TvmA>(&TvmA::OnExportBegin), Setter<TvmA>(&TvmA::SetOnExportBegin), std::function<void()>([this] { ShowPeriodType(); }));
    Bind(Getter<TvmA>(&TvmA::OnExportEnd), Setter<TvmA>(&TvmA::SetOnExportEnd), std::function<void()>([this] { ShowPeriodType(); }));
}

void TvGlucoseAnalyser::Retranslate()
{
    FLabelAnalysisWay->setText(vTr("Analysis period: "));
    for (int c = 0; c < TvmGlucoseAnalyser::ColAnalyserCnt; ++c)
        FModel->SetCaption(TvmGlucoseAnalyser::GetColStrs(c), c == 0 ? QStringLiteral(" ") : vTr(kColumns[c].Caption));
    FHeader->SetGroup(kGroupFirst, kGroupLast, vTr("Count of measurement"));
    ColumnsFit();
    FEmptyText->setText(vTr("There is no data to display."));
    FImageTotalCnt->setToolTip(vTr("Total"));
    FImageAvailableCnt->setToolTip(vTr("Available"));
    FImageCSCnt->setToolTip(vTr("CS"));
    if (Getvm()->GlucosesAssigned())
        PeriodAssign();
    else
        for (int i = 0; i < TvmGlucoseAnalyser::PeriodTypeCnt; ++i)
            FComboBoxPeriodType->setItemText(i, Getvm()->GetPeriodOfTypeStr(i));
    FGrid->viewport()->update();
    AccessibleNamesFromCaptions(this);
    FComboBoxPeriodType->setAccessibleName(FLabelAnalysisWay->text().trimmed());
    FGrid->setAccessibleName(vTr("Analysis Matrix"));
}

void TvGlucoseAnalyser::ColumnsFit()
{
    // Every column whole in the width the grid has, in every language: a column takes what its
    // numbers and caption ask, the designed width where there is room for it, and the last
    // column the rest. Where the captions ask too much, they take two lines, then a smaller font;
    // the numbers always keep their room.
    if (FFitting)
        return;
    FFitting = true;
    ensurePolished();
    constexpr int count = TvmGlucoseAnalyser::ColAnalyserCnt;
    const TColumnNeeds needs = ColumnNeedsMeasure(*FGrid, *FModel);
    // The header may take what the eleven rows leave of the grid's height: a second caption line
    // that would push the last weekday below the edge gives way to a smaller font first.
    const int headerRoom = FGrid->height() - 2 * FGrid->frameWidth() - TvmGlucoseAnalyser::RowCnt * kRowHeight;
    const TColumnLayout layout = ColumnsChoose(*FHeader, needs, headerRoom);
    FHeader->SetCaptionLayout(layout.Font, layout.Lines);

    for (int c = 0; c + 1 < count; ++c)
        FHeader->resizeSection(c, layout.Width[c]);
    // The last column stretches over the rest, which is never less than its own need.
    FHeader->resizeSection(count - 1, layout.Width[count - 1]);
    FHeader->HeightFollow();
    FixedRowsPlace();
    FFitting = false;
    // A header of another height may have brought or taken the vertical scroll bar.
    if (FGrid->viewport()->width() != needs.Available && ++FRefits < 3)
        ColumnsFit();
    FRefits = 0;
}

void TvGlucoseAnalyser::DataCntAssign(int ATotal, int ACSCnt)
{
    FLabelTotalCnt->setText(QString::number(ATotal + ACSCnt));
    FLabelAvailableCnt->setText(QString::number(ATotal));
    FLabelCSCnt->setText(QString::number(ACSCnt));
    const bool cs = ACSCnt > 0;
    for (QWidget* w : {static_cast<QWidget*>(FImageAvailableCnt), static_cast<QWidget*>(FLabelAvailableCnt),
                       static_cast<QWidget*>(FImageCSCnt), static_cast<QWidget*>(FLabelCSCnt)})
        w->setVisible(cs);
}

void TvGlucoseAnalyser::PeriodAssign()
{
    // The view model holds the choice (a report may have switched it); the combo shows it.
    TvmGlucoseAnalyser* vm = Getvm();
    FLoading = true;
    for (int i = 0; i < TvmGlucoseAnalyser::PeriodTypeCnt; ++i) {
        const QString period = vm->GetPeriodOfType(i);
        // Without readings there are no dates to show: the item keeps its bare name.
        FComboBoxPeriodType->setItemText(i, period.isEmpty() ? vm->GetPeriodOfTypeStr(i)
                                                             : QStringLiteral("%1: %2").arg(vm->GetPeriodOfTypeStr(i), period));
    }
    FComboBoxPeriodType->setCurrentIndex(vm->PeriodType());
    FLoading = false;
    int width = 0;
    for (int i = 0; i < FComboBoxPeriodType->count(); ++i)
        width = std::max(width, FComboBoxPeriodType->fontMetrics().horizontalAdvance(FComboBoxPeriodType->itemText(i)));
    FComboBoxPeriodType->setMinimumWidth(std::max(120, width + 40));
}

void TvGlucoseAnalyser::Load()
{
    TvmGlucoseAnalyser* vm = Getvm();
    constexpr int columns = TvmGlucoseAnalyser::ColAnalyserCnt;
    std::vector<QString> texts;
    texts.reserve(static_cast<size_t>(TvmGlucoseAnalyser::RowCnt * columns));
    for (int row = 0; row < TvmGlucoseAnalyser::RowAnalyserCnt; ++row)
        for (int c = 0; c < columns; ++c)
            texts.push_back(vm->GetCells(TAnalyserRowHelper::Create(row), TAnalyserColHelper::Create(c)));
    for (int d = 0; d < TvmGlucoseAnalyser::RowDayCnt; ++d)
        for (int c = 0; c < columns; ++c)
            texts.push_back(vm->GetCellDayStrs(TDayHelper::Create(d), TAnalyserColHelper::Create(c)));
    // A page change announces the same figures more than once: unchanged cells are neither
    // reloaded nor measured again, and the grid is not drawn anew for them.
    bool same = FCells->RowCount() == TvmGlucoseAnalyser::RowCnt;
    for (size_t i = 0; same && i < texts.size(); ++i)
        same = FCells->Value(static_cast<int>(i) / columns, static_cast<int>(i) % columns).toString() == texts[i];
    if (!same) {
        FCells->SetRowCount(0);
        FCells->SetRowCount(TvmGlucoseAnalyser::RowCnt);
        for (size_t i = 0; i < texts.size(); ++i)
            FCells->SetValue(static_cast<int>(i) / columns, static_cast<int>(i) % columns, texts[i]);
        FModel->Reload();
        ColumnsFit();
    }
    const bool any = vm->GlucosesAssigned() && vm->Count() > 0;
    FLabelAnalysisWay->setEnabled(any);
    FComboBoxPeriodType->setEnabled(any);
}

void TvGlucoseAnalyser::ComboBoxPeriodTypeChange()
{
    if (FLoading)
        return;
    Getvm()->SetPeriodType(FComboBoxPeriodType->currentIndex());
}

void TvGlucoseAnalyser::ShowPeriodType()
{
    FLoading = true;
    FComboBoxPeriodType->setCurrentIndex(Getvm()->PeriodType());
    FLoading = false;
}

bool TvGlucoseAnalyser::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FGrid->viewport() && AEvent->type() == QEvent::Resize) {
        ColumnsFit();
        EmptyTextPlace();
    }
    return Tv::eventFilter(AWatched, AEvent);
}

void TvGlucoseAnalyser::FixedRowsPlace()
{
    const int rows = std::min(FModel->rowCount(), TvmGlucoseAnalyser::RowAnalyserCnt);
    FFixedRows->setVisible(rows > 0);
    const QRect port = FGrid->viewport()->geometry();
    FFixedRows->setGeometry(port.left(), port.top(), port.width(), rows * kRowHeight + 1);
    for (int c = 0; c < FModel->columnCount(); ++c)
        FFixedRows->setColumnWidth(c, FHeader->sectionSize(c));
}

void TvGlucoseAnalyser::EmptyTextPlace()
{
    FixedRowsPlace();
    FEmptyText->setVisible(FModel->rowCount() == 0);
    FEmptyText->setGeometry(0, 0, FGrid->viewport()->width(), 3 * kRowHeight);
}
