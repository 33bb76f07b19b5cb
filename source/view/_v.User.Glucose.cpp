/*
 * Builds the readings page. A header shows either the buttons for assigning a new meter's readings
 * together with the delete tool, or the user's clickable name, details and back button; the export
 * tools are in the header too. Below it, a splitter puts the logbook panel on the left and the
 * chart panel on the right, and GlucoseLayoutPlace docks views into them by class name.
 * Construction builds everything, but the view model is bound only if it is registered in VMList.
 * When it is, its OnUserAssigned and OnChartLayoutChanged callbacks drive UserChanged and
 * GlucoseViewLoad. The first page built registers itself in vUserGlucose until it is destroyed.
 */
#include "view/_v.User.Glucose.h"

#include "model/m.Preference.h"
#include "view/_v.Glucose.Layout.h"
#include "view/_v.User.Glucose.Pictures.h"
#include "view/mvw.Application.h"
#include "view/mvw.ElidedLabel.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.User.Glucose.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Points to the first page constructed, and is reset to nullptr when that page is destroyed.
TvUserGlucose* vUserGlucose = nullptr;

namespace {

// Class names that GlucoseLayoutPlace uses to choose the view it docks into a panel.
const QString kLogbookClass = QStringLiteral("TvGlucoseLogbook");
const QString kSingleViewClass = QStringLiteral("TvGlucoseSingleView");
const QString kTabViewClass = QStringLiteral("TvGlucoseTabView");

// A panel closed by a 1-pixel line on one side.
class TLinedPanel : public QWidget
{
public:
    TLinedPanel(QWidget* AParent, Qt::Edge AEdge) : QWidget(AParent), FEdge(AEdge) {}

protected:
    // BottomEdge draws along y = height - 1; any other edge draws the right-hand line at x = width
    // - 1. The panels' 1-pixel contents margins keep their children off the line.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(QColor(0xE1, 0xE1, 0xE1));
        if (FEdge == Qt::BottomEdge)
            p.drawLine(0, height() - 1, width() - 1, height() - 1);
        else
            p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    }

private:
    Qt::Edge FEdge;
};

// The user's name: clicking it opens the edit dialog.
class TLinkLabel : public TElidedLabel
{
public:
    using TElidedLabel::TElidedLabel;
    // May be left empty; it is checked before each call.
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent* AEvent) override
    {
        TElidedLabel::mouseReleaseEvent(AEvent);
        if (AEvent->button() != Qt::LeftButton)
            return;
        // The click is the name's alone: nothing under it takes it as its own too.
        AEvent->accept();
        // Only a release inside the label counts, so pressing and then dragging off the name
        // cancels the click.
        if (rect().contains(AEvent->position().toPoint()) && OnClick)
            OnClick();
    }
};

// A 32-pixel icon in a 39 by 38 auto-raise button, the size of the header's 39-pixel height.
QToolButton* ToolButton(QWidget* AParent, const char* AName, TUserGlucoseGlyph AGlyph)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setIcon(UserGlucoseIcon(AGlyph));
    button->setIconSize(QSize(32, 32));
    button->setFixedSize(39, 38);
    button->setAutoRaise(true);
    return button;
}

// ARightMargin is used only by the delete bar, which gets 10 pixels of room after its button.
QWidget* ToolBar(QWidget* AParent, const char* AName, int ARightMargin = 0)
{
    auto* bar = new QWidget(AParent);
    bar->setObjectName(QString::fromLatin1(AName));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, ARightMargin, 0);
    row->setSpacing(0);
    return bar;
}

// A sunken vertical line, 8 by 30 pixels, that splits tool groups.
QFrame* Separator(QWidget* AParent)
{
    auto* line = new QFrame(AParent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(8, 30);
    return line;
}

} // namespace

TvUserGlucose::TvUserGlucose(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vUserGlucose"));
    setWindowTitle(QStringLiteral("vUserGlucose"));
    resize(1135, 621);
    BuildControlPanel();
    QWidget* splitter = BuildSplitter();

    auto* form = new QVBoxLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(FPanelControl);
    form->addWidget(splitter, 1);

    // Only the first page becomes vUserGlucose; later pages are not registered.
    if (!vUserGlucose)
        vUserGlucose = this;
    FollowLanguage(this, [this] { Retranslate(); });
    // Without a registered view model the page stays built but unbound: its buttons do nothing and
    // no views are docked.
    if (!VMList->Contains(TGenericClassList::KeyOf<TvmUserGlucose>()))
        return;
    ConnectViewModel();
    // The logbook is placed once, while the chart panel is refilled whenever the layout changes.
    GlucoseLayoutPlace(kLogbookClass, FPanelLogBook);
    GlucoseViewLoad(Getvm()->Layout());
    UserChanged();
}

// Left to right: the assignment buttons or the name, then the back, export and delete tools.
void TvUserGlucose::BuildControlPanel()
{
    FPanelControl = new TLinedPanel(this, Qt::BottomEdge);
    FPanelControl->setObjectName(QStringLiteral("PanelControl"));
    FPanelControl->setFixedHeight(39);
    auto* header = new QHBoxLayout(FPanelControl);
    header->setContentsMargins(0, 0, 0, 1);
    header->setSpacing(0);
    BuildNewDeviceButtons();
    BuildUserLabels();
    BuildToolBars();
    header->addWidget(FButtonGroupNewDevice);
    // The labels panel takes the free width when it is visible; the toolbars stay at the right.
    header->addWidget(FPanelUserLabels, 1);
    header->addStretch(0);
    header->addWidget(FToolBarUserList);
    header->addWidget(FToolBarExport);
    header->addWidget(FToolBarDeleteData);
}

// For readings of a meter no one owns yet: a new person, or one already known.
void TvUserGlucose::BuildNewDeviceButtons()
{
    FButtonGroupNewDevice = new QWidget(FPanelControl);
    FButtonGroupNewDevice->setObjectName(QStringLiteral("ButtonGroupNewDevice"));
    // 326 is two 160-pixel buttons plus a 2-pixel margin on each side and 2 pixels of spacing: 2 +
    // 160 + 2 + 160 + 2. Retranslate starts its sum from the same 6 pixels.
    FButtonGroupNewDevice->setFixedSize(326, 32);
    auto* group = new QHBoxLayout(FButtonGroupNewDevice);
    group->setContentsMargins(2, 0, 2, 0);
    group->setSpacing(2);
    const auto groupButton = [this](const char* AName, TUserGlucoseGlyph AGlyph) {
        auto* button = new QToolButton(FButtonGroupNewDevice);
        button->setObjectName(QString::fromLatin1(AName));
        button->setIcon(UserGlucoseIcon(AGlyph));
        button->setIconSize(QSize(32, 32));
        button->setFixedSize(160, 32);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        return button;
    };
    FButtonCreateNewUser = groupButton("ButtonCreateNewUser", TUserGlucoseGlyph::NewUser);
    FButtonAddExistsUser = groupButton("ButtonAddExistsUser", TUserGlucoseGlyph::ExistingUser);
    group->addWidget(FButtonCreateNewUser);
    group->addWidget(FButtonAddExistsUser);
}

void TvUserGlucose::BuildUserLabels()
{
    FPanelUserLabels = new QWidget(FPanelControl);
    FPanelUserLabels->setObjectName(QStringLiteral("PanelUserLabels"));
    auto* labels = new QHBoxLayout(FPanelUserLabels);
    labels->setContentsMargins(10, 0, 4, 0);
    labels->setSpacing(12);
    auto* name = new TLinkLabel(FPanelUserLabels);
    name->setObjectName(QStringLiteral("LabelUserName"));
    QFont nameFont(QStringLiteral("Tahoma"));
    nameFont.setPixelSize(17);
    nameFont.setUnderline(true);
    name->setFont(nameFont);
    name->setCursor(Qt::PointingHandCursor);
    // The whole name is the link to EditUser; underline and the pointing cursor show it.
    name->OnClick = Guarded([this] { Getvm()->EditUser(); });
    FLabelUserName = name;
    FLabelUserInfos = new QLabel(FPanelUserLabels);
    FLabelUserInfos->setObjectName(QStringLiteral("LabelUserInfos"));
    FLabelUserInfos->setTextFormat(Qt::PlainText);   // stored text, not markup
    QFont infoFont(QStringLiteral("Tahoma"));
    infoFont.setPixelSize(13);
    FLabelUserInfos->setFont(infoFont);
    labels->addWidget(FLabelUserName);
    labels->addWidget(FLabelUserInfos, 1);
}

void TvUserGlucose::BuildToolBars()
{
    FToolBarUserList = ToolBar(FPanelControl, "ToolBarUserList");
    FButtonPrevious = ToolButton(FToolBarUserList, "ButtonPrevious", TUserGlucoseGlyph::Back);
    FToolBarUserList->layout()->addWidget(FButtonPrevious);

    FToolBarExport = ToolBar(FPanelControl, "ToolBarExport");
    FButtonExportReport = ToolButton(FToolBarExport, "ButtonExportReport", TUserGlucoseGlyph::Report);
    FButtonExportExcel = ToolButton(FToolBarExport, "ButtonExportExcel", TUserGlucoseGlyph::Excel);
    FButtonExportCSV = ToolButton(FToolBarExport, "ButtonExportCSV", TUserGlucoseGlyph::Csv);
    FToolBarExport->layout()->addWidget(FButtonExportReport);
    FToolBarExport->layout()->addWidget(Separator(FToolBarExport));
    FToolBarExport->layout()->addWidget(FButtonExportExcel);
    FToolBarExport->layout()->addWidget(FButtonExportCSV);

    FToolBarDeleteData = ToolBar(FPanelControl, "ToolBarDeleteData", 10);
    FButtonDeleteData = ToolButton(FToolBarDeleteData, "ButtonDeleteData", TUserGlucoseGlyph::Delete);
    FToolBarDeleteData->layout()->addWidget(Separator(FToolBarDeleteData));
    FToolBarDeleteData->layout()->addWidget(FButtonDeleteData);
}

// The logbook on the left, the chart or the tabbed views on the right.
QWidget* TvUserGlucose::BuildSplitter()
{
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->setHandleWidth(7);
    splitter->setChildrenCollapsible(false);
    FPanelLogBook = new TLinedPanel(splitter, Qt::RightEdge);
    FPanelLogBook->setObjectName(QStringLiteral("PanelLogBook"));
    FPanelLogBook->setContentsMargins(0, 0, 1, 0);
    FPanelView = new QWidget(splitter);
    FPanelView->setObjectName(QStringLiteral("PanelView"));
    splitter->addWidget(FPanelLogBook);
    splitter->addWidget(FPanelView);
    // When the window is resized, the chart panel takes all of the change and the logbook keeps
    // its width.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    // The chart panel gets the designed window width minus the logbook and the handle: 1135 - 373
    // - 7 = 755 pixels.
    splitter->setSizes({373, 1135 - 373 - 7});
    return splitter;
}

// FormCreate.
void TvUserGlucose::ConnectViewModel()
{
    // The view model's two callbacks feed UserChanged and GlucoseViewLoad; each tool button calls
    // the view model through Guarded.
    Bind<void()>(&TvmUserGlucose::OnUserAssigned, &TvmUserGlucose::SetOnUserAssigned, std::function<void()>([this] { UserChanged(); }));
    Bind(&TvmUserGlucose::OnChartLayoutChanged, &TvmUserGlucose::SetOnChartLayoutChanged,
         std::function<void(TChartLayout)>([this](TChartLayout ALayout) { GlucoseViewLoad(ALayout); }));
    connect(FButtonCreateNewUser, &QToolButton::clicked, this, Guarded([this] { Getvm()->CreateNewUser(); }));
    connect(FButtonAddExistsUser, &QToolButton::clicked, this, Guarded([this] { Getvm()->AddToExistsUser(); }));
    connect(FButtonPrevious, &QToolButton::clicked, this, Guarded([this] { Getvm()->LoadUserListForm(); }));
    connect(FButtonDeleteData, &QToolButton::clicked, this, Guarded([this] { ButtonDeleteDataClick(); }));
    // The number passed chooses the export format: 0 from the Excel button, 1 from the CSV button.
    connect(FButtonExportExcel, &QToolButton::clicked, this, Guarded([this] { Getvm()->LoadExportDlgForm(0); }));
    connect(FButtonExportCSV, &QToolButton::clicked, this, Guarded([this] { Getvm()->LoadExportDlgForm(1); }));
    connect(FButtonExportReport, &QToolButton::clicked, this, Guarded([this] { Getvm()->LoadReportDlgForm(); }));
}

TvUserGlucose::~TvUserGlucose()
{
    // The docked views belong to their own owner.
    GlucoseLayoutRelease(FPanelLogBook);
    // This runs before QWidget deletes the child panels, so the docked views are released while
    // their panels still exist.
    GlucoseLayoutRelease(FPanelView);
    if (vUserGlucose == this)
        vUserGlucose = nullptr;
}

void TvUserGlucose::Retranslate()
{
    FButtonCreateNewUser->setText(vTr("Create New User"));
    FButtonCreateNewUser->setToolTip(vTr("Create new user to add the data."));
    FButtonAddExistsUser->setText(vTr("Add to existing user"));
    FButtonAddExistsUser->setToolTip(vTr("Add data to an existing user."));
    FButtonPrevious->setToolTip(vTr("Returned to User List"));
    FButtonExportReport->setToolTip(vTr("Print current data set as a Report."));
    FButtonExportExcel->setToolTip(vTr("Export Logbook as a Excel file format."));
    FButtonExportCSV->setToolTip(vTr("Export Logbook as a CSV file format."));
    FButtonDeleteData->setToolTip(vTr("Delete current data."));
    // The two buttons keep their designed width and grow where a translation needs more, so
    // their captions are never shortened.
    int groupWidth = 4 + 2;
    for (QToolButton* button : {FButtonCreateNewUser, FButtonAddExistsUser}) {
        // The old fixed size is cleared before measuring. For example, hints of 190 and 150 give
        // widths of 190 and 160, so the group becomes 6 + 190 + 160 = 356 pixels.
        button->setMinimumWidth(0);
        button->setMaximumWidth(QWIDGETSIZE_MAX);
        const int width = std::max(160, button->sizeHint().width());
        button->setFixedSize(width, 32);
        groupWidth += width;
    }
    FButtonGroupNewDevice->setFixedSize(std::max(326, groupWidth), 32);
    AccessibleNamesFromCaptions(this);
}

void TvUserGlucose::UserChanged()
{
    const TvmUserGlucose* vm = Getvm();
    // The two header states never show together: the name and back tool for an assigned user, the
    // assignment buttons and delete tool otherwise.
    const bool assigned = vm->UserAssgiend();
    FPanelUserLabels->setVisible(assigned);
    FToolBarUserList->setVisible(assigned);
    FButtonGroupNewDevice->setVisible(!assigned);
    FToolBarDeleteData->setVisible(!assigned);
    // Nothing kept (no download, or one without its meter): nothing to assign.
    FButtonCreateNewUser->setEnabled(vm->CanAssign());
    FButtonAddExistsUser->setEnabled(vm->CanAssign());
    if (assigned) {
        FLabelUserName->setText(vm->FullName());
        // OneLine puts the stored details on a single line.
        FLabelUserInfos->setText(OneLine(vm->UserInfoStr()));
    } else {
        // The labels are cleared so a previous user's name does not come back when the panel is
        // shown again.
        FLabelUserName->clear();
        FLabelUserInfos->clear();
    }
}

void TvUserGlucose::GlucoseViewLoad(TChartLayout ALayout)
{
    // A layout with no case here leaves the chart panel as it was.
    switch (ALayout) {
    case TChartLayout::clSingle: GlucoseLayoutPlace(kSingleViewClass, FPanelView); break;
    case TChartLayout::clTab: GlucoseLayoutPlace(kTabViewClass, FPanelView); break;
    }
}

void TvUserGlucose::ButtonDeleteDataClick()
{
    QMessageBox box(QMessageBox::Question, ApplicationTitle(),
        vTr("There are unsaved changes on this logbook. Continue?"), QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("DeleteDataConfirm"));
    // No is both the default and the escape button, so Enter or Esc cancels. Yes only asks the
    // view model to load the user list form.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    if (box.exec() == QMessageBox::Yes)
        Getvm()->LoadUserListForm();
}
