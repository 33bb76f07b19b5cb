/*
 * Builds the read-only card of one user: a last-sync line, the name as a heading, two
 * caption-and-value grids for personal and diabetes fields, and a list of the user's meters. The
 * constructor creates the labels, builds the list, then lays both out, so every widget exists
 * before any layout uses it. It binds a callback to the view model's user-assigned event; that
 * callback calls Load, which copies each view-model string into its label, or Clear, which blanks
 * the values. Only value labels and the list are cleared; captions keep their translated text.
 */
#include "view/_v.User.Info.h"

#include "platform/Format.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.User.Info.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Captions and the "Last updated" label are drawn in this mid grey against the card's white
// background.
const QColor kGreyed(0x80, 0x80, 0x80);

// Rows drawn by the card: a selected row looks like any other, the text at its top-left corner.
class TDeviceRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Paints over the default background with white, so a selected or hovered row looks the same
    // as an unselected one.
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // The painter is shared with the view, so its font and pen are saved here and restored
        // after drawing.
        APainter->save();
        APainter->fillRect(AOption.rect, Qt::white);
        APainter->setFont(AOption.font);
        APainter->setPen(Qt::black);
        APainter->drawText(AOption.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, AIndex.data().toString());
        APainter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // Width is the row's own text advance; height is the font height plus 4, so a 15 px font
        // gives rows 19 px tall.
        return QSize(QFontMetrics(AOption.font).horizontalAdvance(AIndex.data().toString()),
                     QFontMetrics(AOption.font).height() + 4);
    }
};

// Shared frame of both field grids: a 24 px left margin lines the fields up with the device list
// below, and captions get 40 of each 100 spare pixels against 60 for values.
QGridLayout* Grid(int ARows)
{
    auto* grid = new QGridLayout;
    grid->setContentsMargins(24, 0, 8, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(0);
    grid->setColumnStretch(0, 40);
    grid->setColumnStretch(1, 60);
    // Each row is at least 22 px tall and takes an equal share of any extra height.
    for (int r = 0; r < ARows; ++r) {
        grid->setRowMinimumHeight(r, 22);
        grid->setRowStretch(r, 1);
    }
    return grid;
}

// Captions on the left, their values on the right, a row a pair.
QGridLayout* FieldGrid(std::initializer_list<std::pair<QLabel*, QLabel*>> ARows)
{
    // The grid is sized to the number of pairs passed, so the first group has five rows and the
    // second three.
    QGridLayout* grid = Grid(static_cast<int>(ARows.size()));
    int r = 0;
    for (const auto& [caption, value] : ARows) {
        grid->addWidget(caption, r, 0);
        grid->addWidget(value, r, 1);
        ++r;
    }
    return grid;
}

// Takes the font by value and returns a changed copy, so the widget's own font is left as it was.
QFont Heading(QFont AFont)
{
    AFont.setPixelSize(19);
    AFont.setBold(true);
    return AFont;
}

} // namespace

// Set by the first card built and cleared only by that card's destructor.
TvUserInfo* vUserInfo = nullptr;

// A value label: plain text the user can select with the mouse to copy it.
QLabel* TvUserInfo::Value(const char* AName)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(AName));
    // Stored text, whatever it holds, is not markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* TvUserInfo::Elided(const char* AName)
{
    auto* label = new TElidedLabel(this);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

// Greys only the text colour in the label's own palette, so the rest of the palette still comes
// from the card.
QLabel* TvUserInfo::Greyed(const char* AName)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(AName));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, kGreyed);
    label->setPalette(palette);
    return label;
}

// The card is frameless and white-filled so it blends into the panel that hosts it.
TvUserInfo::TvUserInfo(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vUserInfo"));
    // A second card leaves the global pointing at the first one.
    if (!vUserInfo)
        vUserInfo = this;
    setWindowFlags(Qt::FramelessWindowHint);
    resize(300, 597);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    BuildLabels();
    BuildDeviceList();
    LayOut();

    FollowLanguage(this, [this] { Retranslate(); });
    using TGetter = std::function<void()> (TvmUserInfo::*)() const;
    using TSetter = void (TvmUserInfo::*)(std::function<void()>);
    // Casts pick the getter and setter overloads. When the view model reports that a user has been
    // assigned, the callback loads that user's fields, and otherwise it empties the card.
    Bind(TGetter(&TvmUserInfo::OnUserAssigned), TSetter(&TvmUserInfo::SetOnUserAssigned), std::function<void()>([this] {
        if (Getvm()->UserAssgiend())
            Load();
        else
            Clear();
    }));
    // Starts empty, since no user has been assigned yet when the card is built.
    Clear();
}

void TvUserInfo::BuildLabels()
{
    FLabelLastUpdated = Greyed("LabelLastUpdated");
    FLabelLastSync = Value("LabelLastSync");
    FLabelUserName = Elided("LabelUserName");
    FLabelUserName->setFont(Heading(font()));
    FCaptionEmail = Greyed("LabelCaptionEmail");
    FCaptionGender = Greyed("LabelCaptionGender");
    FCaptionBirthDate = Greyed("LabelCaptionBirthDate");
    FCaptionHeight = Greyed("LabelCaptionHeight");
    FCaptionWeight = Greyed("LabelCaptionWeight");
    FCaptionDiabeticType = Greyed("LabelCaptionDiabeticType");
    FCaptionDiabeticSince = Greyed("LabelCaptionDiabeticSince");
    FCaptionTargetGlucose = Greyed("LabelCaptionTargetGlucose");
    FLabelEmail = Elided("LabelEmail");
    FLabelGender = Value("LabelGender");
    FLabelBirthDate = Value("LabelBirthDate");
    FLabelHeight = Value("LabelHeight");
    FLabelWeight = Value("LabelWeight");
    FLabelDiabeticType = Value("LabelDiabeticType");
    FLabelDiabeticSince = Value("LabelDiabeticSince");
    FLabelTargetGlucose = Value("LabelTargetGlucose");
}

void TvUserInfo::BuildDeviceList()
{
    FLabelDeviceList = new QLabel(this);
    FLabelDeviceList->setObjectName(QStringLiteral("LabelDeviceList"));
    // The device list heading uses the same heading font as the user's name.
    FLabelDeviceList->setFont(Heading(font()));
    FListBoxDeviceList = new QListWidget(this);
    FListBoxDeviceList->setObjectName(QStringLiteral("ListBoxDeviceList"));
    FListBoxDeviceList->setFrameShape(QFrame::NoFrame);
    FListBoxDeviceList->setItemDelegate(new TDeviceRowDelegate(FListBoxDeviceList));
    // Rows are not assumed to share one size, so each row's width comes from the delegate's
    // sizeHint for its own text.
    FListBoxDeviceList->setUniformItemSizes(false);
}

// Last sync and name at the top, the person's two groups of fields, the meters below.
void TvUserInfo::LayOut()
{
    // The device block is added with stretch 1, so all spare height goes to the list and the field
    // grids keep their row heights.
    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 8, 0, 8);
    form->setSpacing(6);
    auto* lastSync = new QHBoxLayout;
    lastSync->setContentsMargins(8, 0, 8, 0);
    lastSync->setSpacing(4);
    lastSync->addWidget(FLabelLastUpdated);
    // The sync time takes the rest of the line after the fixed "Last updated -" caption.
    lastSync->addWidget(FLabelLastSync, 1);
    form->addLayout(lastSync);
    auto* name = new QHBoxLayout;
    name->setContentsMargins(8, 0, 8, 0);
    name->addWidget(FLabelUserName);
    form->addLayout(name);
    form->addSpacing(6);

    form->addLayout(FieldGrid({{FCaptionEmail, FLabelEmail}, {FCaptionGender, FLabelGender},
        {FCaptionBirthDate, FLabelBirthDate}, {FCaptionHeight, FLabelHeight}, {FCaptionWeight, FLabelWeight}}));
    form->addSpacing(8);
    form->addLayout(FieldGrid({{FCaptionDiabeticType, FLabelDiabeticType}, {FCaptionDiabeticSince, FLabelDiabeticSince},
        {FCaptionTargetGlucose, FLabelTargetGlucose}}));
    form->addSpacing(24);
    auto* devices = new QVBoxLayout;
    devices->setContentsMargins(24, 0, 8, 0);
    devices->setSpacing(6);
    devices->addWidget(FLabelDeviceList);
    devices->addWidget(FListBoxDeviceList, 1);
    form->addLayout(devices, 1);
}

TvUserInfo::~TvUserInfo()
{
    // Clears the global only if it still points at this card, so a later card is never left
    // pointing at a destroyed one.
    if (vUserInfo == this)
        vUserInfo = nullptr;
}

void TvUserInfo::Retranslate()
{
    FLabelLastUpdated->setText(vTr("Last updated -"));
    FCaptionEmail->setText(vTr("e-mail"));
    FCaptionGender->setText(vTr("Gender"));
    FCaptionBirthDate->setText(vTr("Birthdate"));
    FCaptionHeight->setText(vTr("Height"));
    FCaptionWeight->setText(vTr("Weight"));
    FCaptionDiabeticType->setText(vTr("Diabetic type"));
    FCaptionDiabeticSince->setText(vTr("Diabetic since"));
    FCaptionTargetGlucose->setText(vTr("Target glucose"));
    FLabelDeviceList->setText(vTr("Device list"));
    // Must follow the heading's setText: the list's accessible name is copied from the heading
    // text just set.
    FListBoxDeviceList->setAccessibleName(FLabelDeviceList->text());
}

void TvUserInfo::Load()
{
    const TvmUserInfo* vm = Getvm();
    // Each field on its one line, whatever breaks the stored text holds.
    const auto show = [](QLabel* ALabel, const QString& AText) { ALabel->setText(OneLine(AText)); };
    show(FLabelLastSync, vm->LastUpdateStr());
    // Name and e-mail go straight into the elided labels without passing through OneLine.
    FLabelUserName->setText(vm->FullName());
    FLabelEmail->setText(vm->Email());
    show(FLabelBirthDate, vm->BirthDateStr());
    show(FLabelGender, vm->GenderStr());
    show(FLabelHeight, vm->HeightStr());
    show(FLabelWeight, vm->WeightStr());
    show(FLabelDiabeticType, vm->DiabetesTypeStr());
    show(FLabelDiabeticSince, vm->DiabeticSinceStr());
    show(FLabelTargetGlucose, vm->TargetGlucose());
    // Painting is paused while the list is emptied and refilled, so it repaints once instead of
    // once per row.
    FListBoxDeviceList->setUpdatesEnabled(false);
    FListBoxDeviceList->clear();
    for (int i = 0; i < vm->DevicesCount(); ++i)
        FListBoxDeviceList->addItem(
            OneLine(Format(QStringLiteral("%s(%s)"), {vm->DeviceProductName(i), vm->DeviceSerialNo(i)})));
    FListBoxDeviceList->setUpdatesEnabled(true);
}

void TvUserInfo::Clear()
{
    // Only the value labels are blanked; captions and headings keep their text, so an empty card
    // still shows its field names.
    for (QLabel* label : {FLabelLastSync, FLabelUserName, FLabelEmail, FLabelBirthDate, FLabelGender, FLabelHeight,
                          FLabelWeight, FLabelDiabeticType, FLabelDiabeticSince, FLabelTargetGlucose})
        label->clear();
    FListBoxDeviceList->clear();
}
