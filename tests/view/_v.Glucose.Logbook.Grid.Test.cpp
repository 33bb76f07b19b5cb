// The logbook's cell delegate writes its texts from layouts it keeps: what it paints must be what
// the style paints, before and after the texts, the font or the selection change.
#include "view/_v.Glucose.Logbook.Grid.h"

#include "framework/mGrid.Model.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace {

// The same cells through the style alone, as the delegate painted them before it kept layouts.
class TStyleOnlyDelegate : public TGridStyleDelegate
{
public:
    using TGridStyleDelegate::TGridStyleDelegate;
    // Paints each cell through the style alone, from a freshly filled option, giving the reference
    // image the kept layouts must match.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        QStyleOptionViewItem option = AOption;
        initStyleOption(&option, AIndex);
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawControl(QStyle::CE_ItemViewItem, &option, APainter, widget);
    }
};

// Two identical tree views share one model, one with the delegate under test and one with the
// style-only delegate. Every change goes to both views, so their grabs can be compared pixel for
// pixel.
struct TPair
{
    QStandardItemModel Model;
    QTreeView Kept, Styled;

    TPair()
    {
        // Parented to their views, the delegates are deleted along with them.
        auto* kept = new TGridStyleDelegate(&Kept);
        auto* styled = new TStyleOnlyDelegate(&Styled);
        // Both delegates get the same alignment: column 0 right, column 1 centred, the rest left,
        // so any difference can only come from painting.
        for (TGridStyleDelegate* d : {kept, static_cast<TGridStyleDelegate*>(styled)})
            d->Alignment = [](int AColumn) -> Qt::Alignment {
                return AColumn == 0 ? Qt::AlignRight : AColumn == 1 ? Qt::AlignHCenter : Qt::AlignLeft;
            };
        Kept.setItemDelegate(kept);
        Styled.setItemDelegate(styled);
        for (QTreeView* v : {&Kept, &Styled}) {
            v->setModel(&Model);
            v->setRootIsDecorated(false);
            v->setUniformRowHeights(true);
            v->setSelectionBehavior(QAbstractItemView::SelectRows);
            v->resize(360, 260);
            v->show();
        }
    }

    // Grows the model as needed. The default, an empty AForeground, clears any colour left in the
    // cell by an earlier step.
    void Set(int ARow, int AColumn, const QString& AText, QVariant AForeground = {})
    {
        if (Model.rowCount() <= ARow)
            Model.setRowCount(ARow + 1);
        if (Model.columnCount() <= AColumn)
            Model.setColumnCount(AColumn + 1);
        Model.setData(Model.index(ARow, AColumn), AText);
        Model.setData(Model.index(ARow, AColumn), AForeground, TGridRole::Foreground);
    }

    void Select(int ARow)
    {
        for (QTreeView* v : {&Kept, &Styled})
            v->setCurrentIndex(Model.index(ARow, 0));
    }

    void Font(const QFont& AFont)
    {
        for (QTreeView* v : {&Kept, &Styled})
            v->setFont(AFont);
    }

    // As the logbook dresses its grid.
    void StyleSheet()
    {
        for (QTreeView* v : {&Kept, &Styled}) {
            v->setObjectName(QStringLiteral("Grid"));
            v->setStyleSheet(QStringLiteral(
                "QTreeView#Grid { background: #FFFFFF; selection-background-color: #D6D6D6; selection-color: #000000; }"));
        }
    }

    void Background(int ARow, int AColumn, const QColor& AColor)
    {
        Model.setData(Model.index(ARow, AColumn), QBrush(AColor), Qt::BackgroundRole);
    }

    void Alternate(bool AOn)
    {
        for (QTreeView* v : {&Kept, &Styled})
            v->setAlternatingRowColors(AOn);
    }

    void Widths(int A, int B, int C)
    {
        for (QTreeView* v : {&Kept, &Styled}) {
            v->setColumnWidth(0, A);
            v->setColumnWidth(1, B);
            v->setColumnWidth(2, C);
        }
    }

    // Pending layout and repaint events are run first; equal images then mean identical pixels in
    // both views.
    bool Same()
    {
        QApplication::processEvents();
        return Kept.grab().toImage() == Styled.grab().toImage();
    }
};

}   // namespace

TEST(LogbookGridDelegate, PaintsWhatTheStylePaintsThroughEveryChange)
{
    TPair pair;
    QFont base = QApplication::font();
    QFont bigger = base;
    // Half again as large, so every text needs new widths and heights.
    bigger.setPointSizeF(base.pointSizeF() * 1.5);
    QFont bold = base;
    bold.setBold(true);
    // Given as a quint32, not a QColor, the same value for both views.
    const QVariant blue = QVariant::fromValue<quint32>(0xFF1A6CD2);
    // Each step changes what is shown; the cells painted from kept layouts must follow.
    const struct
    {
        const char* Name;
        std::function<void()> Step;
    } steps[] = {
        {"first texts",
            [&] {
                pair.Widths(110, 90, 120);
                pair.Set(0, 0, QStringLiteral("11/15/2022"), blue);
                pair.Set(0, 1, QStringLiteral("3:40 AM"));
                pair.Set(0, 2, QStringLiteral("64"));
                pair.Set(1, 0, QStringLiteral("12/24/2023"));
                pair.Set(1, 1, QStringLiteral("10:58 PM"));
                pair.Set(1, 2, QStringLiteral("5.6"));
            }},
        {"another page's texts in the same cells",
            [&] {
                pair.Set(0, 0, QStringLiteral("01/05/2024"));
                pair.Set(0, 2, QStringLiteral("320"), blue);
                pair.Set(1, 1, QStringLiteral("12:14 AM"));
            }},
        {"another language",
            [&] {
                pair.Set(0, 1, QString::fromUtf8("오후 10:58"));
                pair.Set(1, 0, QString::fromUtf8("2024年12月28日"));
                pair.Set(1, 2, QStringLiteral("5,6"));
            }},
        {"a text longer than its cell",
            [&] { pair.Set(0, 2, QStringLiteral("a text much too long for the cell it is in")); }},
        {"a selected row", [&] { pair.Select(1); }},
        {"a bigger font", [&] { pair.Font(bigger); }},
        {"a bold font", [&] { pair.Font(bold); }},
        {"the first font again", [&] { pair.Font(base); }},
        {"narrower columns", [&] { pair.Widths(50, 40, 30); }},
        {"wider columns again", [&] { pair.Widths(110, 90, 120); }},
        {"a cell with a background", [&] { pair.Background(0, 1, QColor(0xFF, 0xEE, 0xCC)); }},
        {"alternating rows", [&] { pair.Alternate(true); }},
        {"the logbook's style sheet", [&] {
             pair.Alternate(false);
             pair.StyleSheet();
         }},
        {"another row selected under the style sheet", [&] { pair.Select(0); }},
    };
    // The steps build on each other, so each comparison covers every earlier change plus the new
    // one.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Step();
        // A failure names its step through the trace, and the loop still runs the later steps.
        EXPECT_TRUE(pair.Same());
    }
}
