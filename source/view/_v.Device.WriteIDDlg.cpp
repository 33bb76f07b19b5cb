/*
 * Holds two meter dialogs that share the helpers in the anonymous namespace: a bold subject, tick
 * pictures drawn in code, wrapped step labels and an OK/Cancel row with OK greyed. The write-ID
 * window is non-modal and deletes itself on close. Each instance is kept in a list of QPointers so
 * that FreeAll can delete the windows still open. The view model calls IDWrited and DateWrited as
 * the meter confirms each step; these tick the steps and unlock OK. The date dialog is modal: once
 * the date is written it ticks, enables OK and clicks OK itself 1.5 seconds later, and Open
 * reports whether it ended with mrOk.
 */
#include "view/_v.Device.WriteIDDlg.h"

#include "view/_v.Main.h"
#include "view/gImgEnable.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A QPointer in this list turns null when its window deletes itself on close; Opne prunes those
// entries.
QList<QPointer<TvDeviceWriteIDDlg>> vWriteIDDlgs;

QLabel* SubjectLabel(QWidget* AForm)
{
    auto* label = new QLabel(AForm);
    label->setObjectName(QStringLiteral("LabelSubject"));
    QFont font = label->font();
    font.setPointSize(10);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Clicking is turned off, so a tick changes only through SetValue in IDWrited or DateWrited.
TgImgEnable* Tick(QWidget* AForm, const char* AName)
{
    auto* tick = new TgImgEnable(AForm);
    tick->setObjectName(QString::fromLatin1(AName));
    tick->SetImgFalse(WriteTickPicture(false));
    tick->SetImgTrue(WriteTickPicture(true));
    tick->SetAutoSize(true);
    tick->SetClickEanbled(false);
    return tick;
}

QLabel* StepLabel(QWidget* AForm, const char* AName)
{
    auto* label = new QLabel(AForm);
    label->setObjectName(QString::fromLatin1(AName));
    label->setWordWrap(true);
    return label;
}

// OK, greyed until the meter has written, and Cancel.
TOkCancelRow WriteButtons(QDialog* AForm)
{
    const TOkCancelRow row = OkCancelRowCreate(AForm, TEnterButton::Focused);
    // OK starts disabled; the write callbacks enable it.
    row.Ok->setEnabled(false);
    return row;
}

// The subject over the steps, the buttons at the foot.
void LayOutForm(QWidget* AForm, QLabel* ASubject, QLayout* ASteps, QLayout* AButtons)
{
    auto* form = new QVBoxLayout(AForm);
    form->setContentsMargins(20, 16, 20, 12);
    form->addWidget(ASubject);
    form->addSpacing(12);
    form->addLayout(ASteps);
    form->addStretch(1);
    form->addLayout(AButtons);
}

// Draws on a 24 by 24 area: a circle of diameter 21 inset by 1.5 on each side, in a different pen
// and fill for each state. Only the on state adds a check mark drawn with a white, round-capped
// pen and no fill.
void WriteTickDraw(QPainter& p, bool AOn)
{
    p.setPen(QPen(AOn ? QColor(0x1E, 0x8E, 0x3E) : QColor(0xB0, 0xB8, 0xC2), 1.5));
    p.setBrush(AOn ? QColor(0x2E, 0xB8, 0x52) : QColor(0xF0, 0xF2, 0xF5));
    p.drawEllipse(QRectF(1.5, 1.5, 21, 21));
    if (AOn) {
        QPainterPath check;
        check.moveTo(6.5, 12.5);
        check.lineTo(10.5, 16.5);
        check.lineTo(17.5, 8);
        p.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    }
}

}   // namespace

QPixmap WriteTickPicture(bool AOn, qreal ARatio)
{
    return DrawnPicture(
        24, 24, [AOn](QPainter& p) { WriteTickDraw(p, AOn); }, ARatio);
}

// --- write-ID window ---------------------------------------------------------------------------

TvDeviceWriteIDDlg::TvDeviceWriteIDDlg(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vDeviceWriteIDDlg"));
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    // Closing deletes the window, so the window is kept only through QPointers, which turn null
    // rather than dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(594, 223);

    FLabelSubject = SubjectLabel(this);
    QLayout* steps = BuildSteps();
    const TOkCancelRow buttons = WriteButtons(this);
    FButtonOk = buttons.Ok;
    FButtonCancel = buttons.Cancel;
    LayOutForm(this, FLabelSubject, steps, buttons.Layout);

    FollowLanguage(this, [this] { Retranslate(); });
    // Both callbacks come from the write-info view model: the ID is confirmed first, then the
    // date.
    Bind(&TvmDeviceWriteInfoDlg::OnIDWrited, &TvmDeviceWriteInfoDlg::SetOnIDWrited,
        std::function<void()>([this] { IDWrited(); }));
    Bind(&TvmDeviceWriteInfoDlg::OnDateWrited, &TvmDeviceWriteInfoDlg::SetOnDateWrited,
        std::function<void()>([this] { DateWrited(); }));
}

// The two steps, each a tick beside its text: the ID, then the date.
QLayout* TvDeviceWriteIDDlg::BuildSteps()
{
    FEnableWriteDeviceID = Tick(this, "EnableWriteDeviceID");
    FLabelWriteDeviceID = StepLabel(this, "LabelWriteDeviceID");
    FEnableWriteDateTime = Tick(this, "EnableWriteDateTime");
    FLabelWritedDateTime = StepLabel(this, "LabelWritedDateTime");
    // The date step stays greyed until IDWrited enables it.
    FLabelWritedDateTime->setEnabled(false);
    auto* steps = new QGridLayout;
    steps->setHorizontalSpacing(10);
    steps->setVerticalSpacing(14);
    steps->addWidget(FEnableWriteDeviceID, 0, 0, Qt::AlignTop);
    steps->addWidget(FLabelWriteDeviceID, 0, 1);
    steps->addWidget(FEnableWriteDateTime, 1, 0, Qt::AlignTop);
    steps->addWidget(FLabelWritedDateTime, 1, 1);
    steps->setColumnStretch(1, 1);
    return steps;
}

void TvDeviceWriteIDDlg::Retranslate()
{
    setWindowTitle(vTr("Data Load from the Glucose Meter."));
    FLabelSubject->setText(vTr("Load complete of all data from the glucose meter"));
    FLabelWriteDeviceID->setText(vTr("Please press power button of the glucose meter to give the Device-ID."));
    FLabelWritedDateTime->setText(vTr("Operation completed successfully .If you want date and time correction, please press the power button"));
    FButtonOk->setText(vTr("Ok"));
    FButtonCancel->setText(vTr("Cancel"));
    AccessibleNamesFromCaptions(this);
}

void TvDeviceWriteIDDlg::Opne()
{
    auto* window = new TvDeviceWriteIDDlg();
    // Entries whose window has already closed are dropped before the new one is added, so the list
    // holds only live windows.
    vWriteIDDlgs.removeAll(nullptr);
    vWriteIDDlgs.append(window);
    CenterOn(window, vMain);
    window->show();
}

void TvDeviceWriteIDDlg::FreeAll()
{
    // The loop walks a copy of the list while the list itself is already empty. Null entries from
    // closed windows are harmless, because deleting null does nothing.
    const QList<QPointer<TvDeviceWriteIDDlg>> windows = vWriteIDDlgs;
    vWriteIDDlgs.clear();
    for (const QPointer<TvDeviceWriteIDDlg>& w : windows)
        delete w.data();
}

void TvDeviceWriteIDDlg::IDWrited()
{
    // Once the ID is written, OK is enabled and Cancel is disabled; the date step becomes active
    // but is ticked only by DateWrited.
    FEnableWriteDeviceID->SetValue(true);
    FLabelWritedDateTime->setEnabled(true);
    FButtonOk->setEnabled(true);
    FButtonCancel->setEnabled(false);
}

void TvDeviceWriteIDDlg::DateWrited()
{
    FEnableWriteDateTime->SetValue(true);
    // OK is left as IDWrited set it.
    FButtonCancel->setEnabled(false);
}

// FormClose passes the closing on to the view model's Close.
void TvDeviceWriteIDDlg::FormClose() { Getvm()->Close(); }

// --- date dialog -------------------------------------------------------------------------------

TvDeviceWriteDateDlg::TvDeviceWriteDateDlg(QWidget* AOwner) : Tv(AOwner, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vDeviceWriteDateDlg"));
    // Unlike the ID window, this one neither stays on top nor deletes itself on close; Open
    // deletes it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(594, 172);

    FLabelSubject = SubjectLabel(this);
    QLayout* step = BuildStep();
    const TOkCancelRow buttons = WriteButtons(this);
    FButtonOk = buttons.Ok;
    FButtonCancel = buttons.Cancel;
    BuildCloseTimer();
    LayOutForm(this, FLabelSubject, step, buttons.Layout);

    FollowLanguage(this, [this] { Retranslate(); });
    Bind(&TvmDeviceWriteDateDlg::OnDateWrited, &TvmDeviceWriteDateDlg::SetOnDateWrited,
        std::function<void()>([this] { DateWrited(); }));
}

QLayout* TvDeviceWriteDateDlg::BuildStep()
{
    FEnableWriteDate = Tick(this, "EnableWriteDate");
    // The step text lives in a field named FLabelWriteDeviceID; Retranslate fills it with the
    // date-and-time request.
    FLabelWriteDeviceID = StepLabel(this, "LabelWriteDeviceID");
    auto* step = new QHBoxLayout;
    step->setSpacing(10);
    step->addWidget(FEnableWriteDate, 0, Qt::AlignTop);
    step->addWidget(FLabelWriteDeviceID, 1);
    return step;
}

// OK by itself a moment after the meter has written the date.
void TvDeviceWriteDateDlg::BuildCloseTimer()
{
    FTimerClose = new QTimer(this);
    FTimerClose->setObjectName(QStringLiteral("TimerClose"));
    // Not single-shot: the timeout handler stops the timer itself.
    FTimerClose->setInterval(1500);
    connect(FTimerClose, &QTimer::timeout, this, [this] {
        FTimerClose->stop();
        // OK is clicked only if it is enabled and visible, so a timeout does nothing once OK is
        // hidden or greyed.
        if (FButtonOk->isEnabled() && FButtonOk->isVisible())
            FButtonOk->click();
    });
}

void TvDeviceWriteDateDlg::Retranslate()
{
    setWindowTitle(vTr("Date and time synchronization"));
    FLabelSubject->setText(vTr("Device date and time synchronization"));
    FLabelWriteDeviceID->setText(vTr("Please press power button of the glucose meter for date and time correction"));
    FButtonOk->setText(vTr("Ok"));
    FButtonCancel->setText(vTr("Cancel"));
    AccessibleNamesFromCaptions(this);
}

bool TvDeviceWriteDateDlg::Open()
{
    // Held by QPointer: something run inside the modal loop may free it first.
    QPointer<TvDeviceWriteDateDlg> dialog = new TvDeviceWriteDateDlg();
    CenterOn(dialog, vMain);
    // mrOk comes from the OK button, whether it is pressed by hand or clicked by the timer.
    const int result = dialog->ShowModal();
    delete dialog.data();
    return result == mrOk;
}

void TvDeviceWriteDateDlg::DateWrited()
{
    // OK is enabled before the timer starts, because the timeout handler checks that OK is
    // enabled.
    FButtonOk->setEnabled(true);
    FButtonCancel->setEnabled(false);
    FEnableWriteDate->SetValue(true);
    FTimerClose->start();
}

// FormClose tells the view model through CloseNotify.
void TvDeviceWriteDateDlg::FormClose() { Getvm()->CloseNotify(); }
