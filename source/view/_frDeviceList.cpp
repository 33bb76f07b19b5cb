/*
 * A two-column table of devices, with the product on the left and the serial number on the right,
 * filled between BeginUpdate and EndUpdate by Add or NewDevice. For a new device, Add records the
 * row index and text, leaves the key cell's text empty and stores the product name under kNewRole.
 * TNewDeviceDelegate then draws "New" in bold red before that name. Serial cells are editable only
 * in edit mode: SetEditMode applies it to the existing cells, and FEditMode applies it to rows
 * added later. An edit to a serial cell emits OnChange only in that mode.
 */
#include "view/_frDeviceList.h"

#include "device/mDevice.Common.h"
#include "model/m.db.h"
#include "platform/Exception.h"
#include "platform/Format.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.vForm.Helpers.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QColor kNewColour(250, 85, 53);
constexpr int kNewRole = Qt::UserRole + 1;   // the product name drawn after "New"

// Draws the new device's key cell: "New" in bold red, then the product name; a serial number
// shows on one line (the cell's editor still gets it whole).
class TNewDeviceDelegate : public TOneLineDelegate
{
public:
    using TOneLineDelegate::TOneLineDelegate;

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const QVariant product = AIndex.data(kNewRole);
        // The serial column, and rows without kNewRole, are drawn by TOneLineDelegate.
        if (AIndex.column() != 0 || !product.isValid()) {
            TOneLineDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        QStyleOptionViewItem option = AOption;
        // initStyleOption fills in the font, palette and selection state from the index.
        initStyleOption(&option, AIndex);
        APainter->save();
        // The background is painted by hand, since the style does not draw this cell.
        APainter->fillRect(option.rect, option.state & QStyle::State_Selected ? option.palette.highlight()
                                                                               : option.palette.base());
        QFont bold = option.font;
        bold.setBold(true);
        const QString caption = vTr("New");
        const QRect rect = option.rect.adjusted(3, 0, 0, 0);
        APainter->setFont(bold);
        APainter->setPen(kNewColour);
        APainter->drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
        // The product name starts 6 pixels past the bold "New", measured in the bold font, inside
        // a 3-pixel left inset.
        const int after = QFontMetrics(bold).horizontalAdvance(caption) + 6;
        APainter->setFont(option.font);
        // The product name is black whatever the selection; only the background follows the
        // highlight.
        APainter->setPen(Qt::black);
        APainter->drawText(rect.adjusted(after, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                           product.toString());
        APainter->restore();
    }
};

} // namespace

TfrDeviceList::TfrDeviceList(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("frDeviceList"));
    setFixedSize(254, 91);
    FDeviceList = new QTableWidget(0, 2, this);
    FDeviceList->setObjectName(QStringLiteral("DeviceList"));
    FDeviceList->verticalHeader()->hide();
    FDeviceList->verticalHeader()->setDefaultSectionSize(20);
    FDeviceList->horizontalHeader()->setFixedHeight(20);
    // The product column is 151 pixels wide, and the serial column takes the rest of the 254-pixel
    // width.
    FDeviceList->setColumnWidth(0, 151);
    FDeviceList->horizontalHeader()->setStretchLastSection(true);
    FDeviceList->setItemDelegate(new TNewDeviceDelegate(FDeviceList));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FDeviceList);
    SetEditMode(false);
    connect(FDeviceList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* AItem) {
        // Only serial cells count, and only in edit mode; changes in the product column never emit
        // OnChange.
        if (FEditMode && AItem->column() == 1)
            Q_EMIT OnChange();
    });
    FollowLanguage(this, [this] { Retranslate(); });
}

void TfrDeviceList::Retranslate()
{
    FDeviceList->setHorizontalHeaderLabels({vTr("Product"), vTr("Serial no")});
    // Repaints the cells so that the delegate redraws "New" in the new language.
    FDeviceList->viewport()->update();
}

void TfrDeviceList::BeginUpdate()
{
    // Forgets the new row, since setRowCount(0) below removes it.
    FNewDeviceIdx = -1;
    FNewDeviceText.clear();
    FDeviceList->setUpdatesEnabled(false);
    // Blocks itemChanged, so nothing filled in before EndUpdate emits OnChange. BeginUpdate and
    // EndUpdate must be paired, or the table stays silent and unpainted.
    FDeviceList->blockSignals(true);
    FDeviceList->setRowCount(0);
}

void TfrDeviceList::EndUpdate()
{
    FDeviceList->blockSignals(false);
    FDeviceList->setUpdatesEnabled(true);
}

void TfrDeviceList::Add(const QString& AKey, const QString& AValue, bool IsNew)
{
    const int row = FDeviceList->rowCount();
    FDeviceList->insertRow(row);
    auto* key = new QTableWidgetItem(IsNew ? QString() : AKey);
    key->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (IsNew) {
        FNewDeviceText = AKey;
        FNewDeviceIdx = row;
        key->setData(kNewRole, AKey);
        // The cell's display text is empty, so this gives a screen reader both "New" and the
        // product.
        key->setData(Qt::AccessibleTextRole, vTr("New") + u' ' + AKey);
    }
    FDeviceList->setItem(row, 0, key);
    auto* value = new QTableWidgetItem(AValue);
    // Follows edit mode at the time the row is added; SetEditMode changes it later for rows
    // already present.
    value->setFlags(FEditMode ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                              : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    FDeviceList->setItem(row, 1, value);
}

void TfrDeviceList::NewDevice(const TDevice& ADevice)
{
    QString categories;
    try {
        // If this throws, categories stays empty and the row is still added.
        categories = CategoriesToStr(ModelCategories(static_cast<uint8_t>(ADevice.Model())));
    } catch (const Exception&) {
        // A model of no category has no text to show.
    }
    Add(categories, ADevice.DeviceIDCode(), true);
    // Selects the row that Add has just recorded as new.
    FDeviceList->selectRow(FNewDeviceIdx);
}

QString TfrDeviceList::SerialNo(int AIndex) const
{
    const QTableWidgetItem* item = FDeviceList->item(AIndex, 1);
    // A row past the end or a negative index has no item, so it raises EListError instead of
    // giving empty text.
    if (!item)
        throw EListError(Format(QStringLiteral("List index out of bounds (%d)"), {AIndex}));
    return item->text();
}

int TfrDeviceList::Count() const { return FDeviceList->rowCount(); }

void TfrDeviceList::SetEditMode(bool AValue)
{
    FEditMode = AValue;
    if (AValue) {
        FDeviceList->setSelectionBehavior(QAbstractItemView::SelectItems);
        FDeviceList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                     QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    } else {
        FDeviceList->setSelectionBehavior(QAbstractItemView::SelectRows);
        FDeviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Changing flags emits itemChanged. Blocking it keeps a mode switch from being reported as a
    // serial number change.
    const QSignalBlocker blocker(FDeviceList);
    for (int row = 0; row < FDeviceList->rowCount(); ++row)
        if (QTableWidgetItem* value = FDeviceList->item(row, 1))
            value->setFlags(AValue ? value->flags() | Qt::ItemIsEditable : value->flags() & ~Qt::ItemIsEditable);
}
