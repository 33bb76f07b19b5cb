/*
 * A one-row page bar that drives a TDateNavigator and mirrors its state. Button clicks, slider
 * moves and a left click on the period labels are forwarded to the navigator through Guarded. The
 * navigator reports back through two hooks, OnUIUpdate and OnPeriodDlg, which Attach installs and
 * Detach removes. NavigatorUIUpdate copies the navigator's UI record into the enabled states, the
 * slider position and the labels. The frame owns a navigator of its own and uses it until
 * SetNavigator gives another; every switch detaches from the old navigator before attaching to the
 * new one.
 */
#include "view/_frDateNavigator.h"

#include "view/_frDateNavigator.PeriodDlg.h"
#include "view/mvw.Application.h"
#include "view/mvw.Images.h"
#include "view/mvw.vForm.Helpers.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

namespace {

// What the frame puts into the navigator's hooks: it knows its frame and does nothing once the
// frame is gone, so a navigator that outlives its frame never calls into freed widgets.
template <class R, class... A>
struct TFrameProc
{
    // Records which frame installed the hook, so that Detach can tell its own hooks from those of
    // a newer frame.
    const TfrDateNavigator* Owner;
    // Becomes null when the frame is destroyed; a call then returns a default R without running
    // Handler, which is false for TDlgProc.
    QPointer<TfrDateNavigator> Guard;
    std::function<R(A...)> Handler;
    R operator()(A... args) const
    {
        if (Guard && Handler)
            return Handler(args...);
        return R();
    }
};
using TUIProc = TFrameProc<void>;
using TDlgProc = TFrameProc<bool, int&>;

enum class TGlyph { First, Prior, Next, Last };

// Draws in a 16-pixel square: a filled triangle pointing left for First and Prior or right for
// Next and Last, plus a thin bar at the far left for First or at the far right for Last.
void GlyphDraw(QPainter& p, TGlyph AGlyph)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x50, 0x50, 0x50));
    const bool left = AGlyph == TGlyph::First || AGlyph == TGlyph::Prior;
    QPainterPath arrow;
    if (left) {
        arrow.moveTo(11.5, 3.5);
        arrow.lineTo(4.5, 8);
        arrow.lineTo(11.5, 12.5);
    } else {
        arrow.moveTo(4.5, 3.5);
        arrow.lineTo(11.5, 8);
        arrow.lineTo(4.5, 12.5);
    }
    arrow.closeSubpath();
    p.drawPath(arrow);
    if (AGlyph == TGlyph::First)
        p.drawRect(QRectF(2.5, 3.5, 1.6, 9));
    if (AGlyph == TGlyph::Last)
        p.drawRect(QRectF(11.9, 3.5, 1.6, 9));
}

QIcon GlyphIcon(TGlyph AGlyph)
{
    return DrawnIcon(16, 16, [AGlyph](QPainter& p) { GlyphDraw(p, AGlyph); });
}

QToolButton* SpeedButton(QWidget* AOwner, const char* AName)
{
    auto* button = new QToolButton(AOwner);
    button->setObjectName(QString::fromLatin1(AName));
    button->setAutoRaise(true);
    button->setFixedSize(23, 23);
    // Buttons take no focus and start disabled; NavigatorUIUpdate enables them from the
    // navigator's state.
    button->setFocusPolicy(Qt::NoFocus);
    button->setEnabled(false);
    return button;
}

QLabel* Label(QWidget* AOwner, const char* AName, const QString& AText, Qt::Alignment AAlign)
{
    auto* label = new QLabel(AText, AOwner);
    label->setObjectName(QString::fromLatin1(AName));
    label->setAlignment(AAlign | Qt::AlignVCenter);
    // Labels also start disabled until the navigator's state enables them.
    label->setEnabled(false);
    return label;
}

} // namespace

// FNavigator is declared after FOwn, so FOwn already exists when its pointer is taken.
TfrDateNavigator::TfrDateNavigator(QWidget* AOwner)
    : QFrame(AOwner), FOwn(std::make_unique<TDateNavigator>()), FNavigator(FOwn.get())
{
    setObjectName(QStringLiteral("frDateNavigator"));
    resize(350, 25);
    setFixedHeight(25);
    // Attach's OnPeriodDlg hook reads PeriodDlg at call time, so replacing PeriodDlg later still
    // takes effect.
    PeriodDlg = [](int& APeriod) { return TfmDatePelkoPeriodDlg::Open(APeriod); };
    BuildPageButtons();
    BuildPeriodControls();
    LayOut();
    ConnectSignals();
    FollowLanguage(this, [this] { Retranslate(); });
    // Comes last because Attach calls NavigatorUIUpdate, which needs every widget to be built.
    Attach();
}

// First, prior, next, last, and the page shown of how many.
void TfrDateNavigator::BuildPageButtons()
{
    FButtonFirst = SpeedButton(this, "ButtonFirst");
    FButtonFirst->setIcon(GlyphIcon(TGlyph::First));
    FButtonPrior = SpeedButton(this, "ButtonPrior");
    FButtonPrior->setIcon(GlyphIcon(TGlyph::Prior));
    FButtonNext = SpeedButton(this, "ButtonNext");
    FButtonNext->setIcon(GlyphIcon(TGlyph::Next));
    FButtonLast = SpeedButton(this, "ButtonLast");
    FButtonLast->setIcon(GlyphIcon(TGlyph::Last));
    FLabelPagePos = Label(this, "LabelPagePos", QStringLiteral("1 / 10"), Qt::AlignHCenter);
    // Room for a position of two digits either side without the row moving; more grows it.
    FLabelPagePos->setMinimumWidth(FLabelPagePos->fontMetrics().horizontalAdvance(QStringLiteral("88/88")) + 4);
}

// The days a page shows: fewer, the slider, more, and the number that opens the period dialog.
void TfrDateNavigator::BuildPeriodControls()
{
    FLabel1 = Label(this, "Label1", QString(), Qt::AlignLeft);
    FButtonPageDec = SpeedButton(this, "ButtonPageDec");
    FButtonPageDec->setText(QStringLiteral("-"));
    FTrackBar = new QSlider(Qt::Horizontal, this);
    FTrackBar->setObjectName(QStringLiteral("TrackBar"));
    // Four positions, 0 to 3. What each one means comes from the navigator's TrackPosition and
    // TrackBarChange.
    FTrackBar->setRange(0, 3);
    FTrackBar->setPageStep(1);
    FTrackBar->setSingleStep(1);
    FTrackBar->setTickPosition(QSlider::NoTicks);
    // Four positions; narrow enough to leave the chart's bar room on a 1024-pixel screen.
    FTrackBar->setFixedWidth(48);
    FTrackBar->setFocusPolicy(Qt::NoFocus);
    FTrackBar->setEnabled(false);
    FButtonPageInc = SpeedButton(this, "ButtonPageInc");
    FButtonPageInc->setText(QStringLiteral("+"));
    // The style pads a tool button's text; "+" needs a little more than the designed 23 pixels.
    FButtonPageInc->setFixedWidth(std::max(23, FButtonPageInc->sizeHint().width()));
    FLabelPagePeriod = Label(this, "LabelPagePeriod", QStringLiteral(" 14"), Qt::AlignRight);
    FLabelPagePeriod->setMinimumWidth(24);
    FLabelDayUnit = Label(this, "LabelDayUnit", QString(), Qt::AlignLeft);
    // Both labels open the period dialog through eventFilter, and the hand cursor shows that they
    // can be clicked.
    for (QLabel* l : {FLabelPagePeriod, FLabelDayUnit}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
}

void TfrDateNavigator::LayOut()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    for (QWidget* w : std::initializer_list<QWidget*>{FButtonFirst, FButtonPrior, FButtonNext, FButtonLast})
        row->addWidget(w);
    row->addWidget(FLabelPagePos);
    row->addSpacing(4);
    row->addWidget(FLabel1);
    row->addWidget(FButtonPageDec);
    row->addWidget(FTrackBar);
    row->addWidget(FButtonPageInc);
    row->addWidget(FLabelPagePeriod);
    row->addWidget(FLabelDayUnit);
    row->addStretch(1);
}

void TfrDateNavigator::ConnectSignals()
{
    connect(FButtonFirst, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonFirstClick(); }));
    connect(FButtonPrior, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonPriorClick(); }));
    connect(FButtonNext, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonNextClick(); }));
    connect(FButtonLast, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonLastClick(); }));
    connect(FButtonPageDec, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonPageDecClick(); }));
    connect(FButtonPageInc, &QToolButton::clicked, this, Guarded([this] { FNavigator->ButtonPageIncClick(); }));
    // valueChanged also fires for setValue from code, which NavigatorUIUpdate blocks.
    connect(FTrackBar, &QSlider::valueChanged, this,
        Guarded([this](int APosition) { FNavigator->TrackBarChange(APosition); }));
}

// Removes this frame's hooks before its widgets go. When the navigator is the frame's own, FOwn
// frees it afterwards.
TfrDateNavigator::~TfrDateNavigator() { Detach(); }

void TfrDateNavigator::SetNavigator(TDateNavigator* ANavigator)
{
    // nullptr means the frame's own navigator. Passing the current navigator again does nothing,
    // so its hooks are not reset.
    TDateNavigator* next = ANavigator ? ANavigator : FOwn.get();
    if (next == FNavigator)
        return;
    // Must run before FNavigator changes, because Detach works on FNavigator.
    Detach();
    FNavigator = next;
    Attach();
}

void TfrDateNavigator::Attach()
{
    FNavigator->OnUIUpdate = TUIProc{this, this, [this] { NavigatorUIUpdate(); }};
    // Returns false while PeriodDlg is empty.
    FNavigator->OnPeriodDlg = TDlgProc{this, this, [this](int& APeriod) { return PeriodDlg && PeriodDlg(APeriod); }};
    // Brings the widgets in line with the new navigator at once.
    NavigatorUIUpdate();
}

void TfrDateNavigator::Detach()
{
    // Only the hooks this frame put there: a newer frame may have taken the navigator since.
    if (const auto* ui = FNavigator->OnUIUpdate.target<TUIProc>(); ui && ui->Owner == this)
        FNavigator->OnUIUpdate = nullptr;
    if (const auto* dlg = FNavigator->OnPeriodDlg.target<TDlgProc>(); dlg && dlg->Owner == this)
        FNavigator->OnPeriodDlg = nullptr;
}

void TfrDateNavigator::SetDayUnitCaption(const QString& AEnglish)
{
    FDayUnitCaption = AEnglish;
    // Applied at once rather than at the next language change.
    Retranslate();
}

void TfrDateNavigator::NavigatorUIUpdate()
{
    const TDateNavigatorUI& ui = FNavigator->UI();
    FButtonFirst->setEnabled(ui.First);
    FButtonPrior->setEnabled(ui.Prior);
    FButtonNext->setEnabled(ui.Next);
    FButtonLast->setEnabled(ui.Last);
    FButtonPageDec->setEnabled(ui.PageDec);
    FButtonPageInc->setEnabled(ui.PageInc);
    FTrackBar->setEnabled(ui.TrackBar);
    FLabelDayUnit->setEnabled(ui.LabelDayUnit);
    FLabelPagePeriod->setEnabled(ui.LabelPagePeriod);
    FLabelPagePos->setEnabled(ui.LabelPagePos);
    {
        // Mirroring the position is not a person's choice of period.
        const QSignalBlocker quiet(FTrackBar);
        FTrackBar->setValue(ui.TrackPosition);
    }
    FLabelPagePeriod->setText(ui.PagePeriodText);
    FLabelPagePeriod->setAccessibleName(ui.PagePeriodText.trimmed());   // the number, its unit beside it
    FLabelPagePos->setText(ui.PagePosText);
}

void TfrDateNavigator::Retranslate()
{
    FLabel1->setText(vTr("Page"));
    // A host's caption may carry spacing ("Day "): the word is translated, the spacing kept.
    const QString word = FDayUnitCaption.trimmed();
    // Only spacing after the word is kept. For "Day ", word is "Day" and is translated, and mid
    // from the index of "Day" plus 3 keeps the trailing space; spacing before the word is dropped.
    FLabelDayUnit->setText(vTr(word.toUtf8().constData()) + FDayUnitCaption.mid(FDayUnitCaption.indexOf(word) + word.size()));
    FButtonFirst->setToolTip(vTr("First"));
    FButtonPrior->setToolTip(vTr("Prior"));
    FButtonNext->setToolTip(vTr("Next"));
    FButtonLast->setToolTip(vTr("Last"));
    AccessibleNamesFromCaptions(this);
    // The slider has no caption, so it borrows the Page label's text.
    FTrackBar->setAccessibleName(FLabel1->text());
    FLabelPagePeriod->setAccessibleName(FLabelPagePeriod->text().trimmed());
    // The period label is named by its number and described by its unit, so a screen reader gets
    // both.
    FLabelPagePeriod->setAccessibleDescription(FLabelDayUnit->text().trimmed());
}

bool TfrDateNavigator::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // Acts on the release, and only when it lands inside the label, so dragging off the label
    // cancels the click as it would on a button.
    if ((AWatched == FLabelPagePeriod || AWatched == FLabelDayUnit) && AEvent->type() == QEvent::MouseButtonRelease) {
        auto* label = static_cast<QLabel*>(AWatched);
        if (label->isEnabled() && static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton &&
            label->rect().contains(static_cast<QMouseEvent*>(AEvent)->position().toPoint())) {
            // Called through Guarded, like the signal handlers, and invoked at once.
            Guarded([this] { FNavigator->LabelPagePeriodClick(); })();
            // Consumed, so the label does nothing further with this release.
            return true;
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
