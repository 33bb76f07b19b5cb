/*
 * Form base machinery: a process-wide registry of live forms by class name, the TvForm mix-in that
 * registers itself, docks child forms into hosts and runs unbinders and show hooks. Three Qt bases
 * (widget, main window, dialog) route their show and close events into TvForm and emit FormShown
 * and FormClosed. The dialog base also keeps itself sized and centred on its host's screen and
 * refits after layout changes. A form is registered only while vFormList exists, that is between
 * vFormInitialize and vFormFinalize.
 */
#include "view/mvw.vForm.h"

#include "platform/Exception.h"
#include "view/mvw.Application.h"
#include "view/mvw.vForm.Helpers.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <QShowEvent>
#include <QStackedLayout>

// Null before vFormInitialize and after vFormFinalize, so every use checks it first.
std::unique_ptr<TvFormList> vFormList;

void vFormInitialize()
{
    // A second call keeps the existing list.
    if (!vFormList)
        vFormList = std::make_unique<TvFormList>();
}

void vFormFinalize() { vFormList.reset(); }

void TvFormList::Unregister(const QString& AName, const TvForm* AForm)
{
    const auto it = FForms.find(AName);
    // Removes the entry only while it still points at this form, so an older form's destruction
    // does not drop the newer form of its class that replaced it.
    if (it != FForms.end() && it->second == AForm)
        FForms.erase(it);
}

TvForm* TvFormList::Get(const QString& AName) const
{
    const auto it = FForms.find(AName);
    // A missing name throws EListError instead of returning null.
    if (it == FForms.end())
        throw EListError(QStringLiteral("Item not found"));
    return it->second;
}

TvForm::TvForm(QWidget* ASelf, const QString& AClassName) : FWidget(ASelf), FClassName(AClassName)
{
    // Replaces the entry of an older form of the same class.
    if (vFormList)
        vFormList->Register(FClassName, this);
}

TvForm::~TvForm()
{
    // FUnbound makes RunUnbinders run once, so an earlier call is not repeated here.
    RunUnbinders();
    if (vFormList)
        vFormList->Unregister(FClassName, this);
}

void TvForm::RunUnbinders()
{
    if (FUnbound)
        return;
    FUnbound = true;
    // Unbinders run in reverse order of adding and are then cleared.
    for (auto it = FUnbinders.rbegin(); it != FUnbinders.rend(); ++it)
        (*it)();
    FUnbinders.clear();
}

void TvForm::PlaceOn(TvForm* AChild, QWidget* ATarget)
{
    if (!AChild || !ATarget)
        return;
    QWidget* child = AChild->Widget();
    QLayout* layout = ATarget->layout();
    if (!layout) {
        // A target without a layout gets a margin-free stacked layout, so one docked form fills it
        // and several stack with the current one shown.
        layout = new QStackedLayout(ATarget);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (child->parentWidget() != ATarget) {
        // Leaving a window: drop the window flags so it becomes a plain child again.
        child->setParent(ATarget, Qt::Widget);
        layout->addWidget(child);
    } else if (layout->indexOf(child) < 0) {
        layout->addWidget(child);
    }
    // In a stacked layout, the docked form becomes the visible page.
    if (auto* stack = qobject_cast<QStackedLayout*>(layout))
        stack->setCurrentWidget(child);
    child->show();
    child->raise();
    // The child's FOnPlaceOn hook runs last, once the child is shown.
    if (AChild->FOnPlaceOn)
        AChild->FOnPlaceOn();
}

void TvForm::Undock(TvForm* AChild)
{
    if (!AChild)
        return;
    QWidget* child = AChild->Widget();
    // Only a docked form is hidden and unparented; a top-level form is left as it is.
    if (child->parentWidget()) {
        child->hide();
        child->setParent(nullptr);
    }
}

bool TvForm::ExistsForms(const QString& AvFormName) { return vFormList && vFormList->Exists(AvFormName); }

// Throws EListError both when no list exists and when the name is missing.
TvForm* TvForm::GetFormsFormName(const QString& AName)
{
    if (!vFormList)
        throw EListError(QStringLiteral("Item not found"));
    return vFormList->Get(AName);
}

int TvForm::GetFormsCnt() { return vFormList ? vFormList->Count() : 0; }

QWidget* TvForm::FindTargetWinControl(const QString& AName) const
{
    const QList<QWidget*> all = FWidget->findChildren<QWidget*>();
    // The first descendant whose object name ends with AName, case-sensitive, is returned, so
    // "Panel" also matches "MainPanel".
    for (QWidget* w : all)
        if (w->objectName().endsWith(AName, Qt::CaseSensitive))
            return w;
    return nullptr;
}

void TvForm::TabOrderArrange() { ArrangeTabOrder(FWidget); }

void TvForm::HandleShow()
{
    const bool first = !FShownOnce;
    FShownOnce = true;
    if (first)
        TabOrderArrange();   // the form's controls exist and are laid out by now
    FormShow();
    if (first)
        QMetaObject::invokeMethod(FWidget, [this] { FormFirstShow(); }, Qt::QueuedConnection);
}

void TvForm::HandleClose() { FormClose(); }

// --- the bases ---------------------------------------------------------------------------------

TvFormWidget::TvFormWidget(QWidget* AOwner, const QString& AClassName) : QWidget(AOwner), TvForm(this, AClassName) {}

void TvFormWidget::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    // A spontaneous show, sent by the window system, is not a form show, so hooks and signal are
    // skipped.
    if (!AEvent->spontaneous()) {
        HandleShow();
        Q_EMIT FormShown();
    }
}

void TvFormWidget::closeEvent(QCloseEvent* AEvent)
{
    QWidget::closeEvent(AEvent);
    // A close that a handler refused leaves the form open, with no hook and no signal.
    if (AEvent->isAccepted()) {
        HandleClose();
        Q_EMIT FormClosed();
    }
}

TvFormMainWindow::TvFormMainWindow(QWidget* AOwner, const QString& AClassName) : QMainWindow(AOwner), TvForm(this, AClassName) {}

void TvFormMainWindow::showEvent(QShowEvent* AEvent)
{
    QMainWindow::showEvent(AEvent);
    if (!AEvent->spontaneous()) {
        HandleShow();
        Q_EMIT FormShown();
    }
}

void TvFormMainWindow::closeEvent(QCloseEvent* AEvent)
{
    QMainWindow::closeEvent(AEvent);
    if (AEvent->isAccepted()) {
        HandleClose();
        Q_EMIT FormClosed();
    }
}

TvFormDialog::TvFormDialog(QWidget* AOwner, const QString& AClassName) : QDialog(AOwner), TvForm(this, AClassName) {}

void TvFormDialog::FitToScreen()
{
    // The screen it opens on: its host's (the main form, or the window that owns it), else its own.
    const QWidget* host = FHost ? FHost->window() : (parentWidget() ? parentWidget()->window() : nullptr);
    const QScreen* screen = host && host->isVisible() ? host->screen() : this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame, as far as it is known yet.
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    // The size is capped to the area less the frame, but never below the minimum size, which wins
    // when the two conflict.
    const QSize fitted = size().boundedTo(area.size() - frame).expandedTo(minimumSize());
    const QSize outer = fitted + frame;
    // Centred using the outer size, then clamped so the frame stays in the area, or pinned at its
    // top-left when it is larger. Example: area 0,0 1920x1040 has centre (959,519); an outer
    // 600x400 gives (959-299, 519-199) = (660,320), within the limit 1320.
    QPoint topLeft = area.center() - QPoint((outer.width() - 1) / 2, (outer.height() - 1) / 2);
    topLeft.setX(qBound(area.left(), topLeft.x(), qMax(area.left(), area.right() + 1 - outer.width())));
    topLeft.setY(qBound(area.top(), topLeft.y(), qMax(area.top(), area.bottom() + 1 - outer.height())));
    // The inner rectangle: a move before the frame is known would place the frame's corner there.
    setGeometry(QRect(topLeft + QPoint(margins.left(), margins.top()), fitted));
    // Recorded, so a layout request that leaves the size unchanged causes no refit.
    FFittedSize = size();
}

bool TvFormDialog::event(QEvent* AEvent)
{
    const bool result = QDialog::event(AEvent);
    // A new language or new data lays the dialog out anew, and its layout may have grown it.
    if (AEvent->type() == QEvent::LayoutRequest && isVisible() && !FFitQueued) {
        FFitQueued = true;
        QMetaObject::invokeMethod(this, [this] {
            FFitQueued = false;
            // Runs after the layout has resized the dialog, and refits only when the size differs
            // from the fitted or user-chosen one.
            if (isVisible() && size() != FFittedSize)
                FitToScreen();
        }, Qt::QueuedConnection);
    }
    return result;
}

void TvFormDialog::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    // A size the person chose is kept until the layout asks for another.
    if (AEvent->spontaneous())
        FFittedSize = size();
}

void TvFormDialog::showEvent(QShowEvent* AEvent)
{
    if (!AEvent->spontaneous()) {
        // Fitted before QDialog shows it, so it appears in place.
        FitToScreen();
        // Once more when the window manager's frame is known.
        QMetaObject::invokeMethod(this, [this] {
            if (isVisible())
                FitToScreen();
        }, Qt::QueuedConnection);
    }
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous()) {
        HandleShow();
        Q_EMIT FormShown();
    }
}

void TvFormDialog::done(int AResult)
{
    // Every way of closing a dialog (a button's modal result, Esc, the close box) comes here.
    const bool wasVisible = isVisible();
    // A done() on a dialog that is already hidden runs no close hook and emits nothing.
    if (wasVisible)
        HandleClose();
    QDialog::done(AResult);
    if (wasVisible)
        Q_EMIT FormClosed();
}

void TvFormDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape && AEvent->modifiers() == Qt::NoModifier) {
        // Esc is consumed either way, so QDialog's own Esc handling never runs; only with
        // FEscCloses does it close the dialog.
        if (FEscCloses)
            close();
        AEvent->accept();   // a form without the Esc action ignores Esc
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

QAction* CreateEscCloseAction(QDialog* AForm, std::function<void()> AExecute)
{
    // The action sits in a named group owned by the form, and its window shortcut context makes
    // Esc work anywhere in the dialog.
    auto* list = new QActionGroup(AForm);
    list->setObjectName(QStringLiteral("_ActionList_"));
    auto* action = new QAction(list);
    action->setObjectName(QStringLiteral("CloseAction"));
    action->setShortcut(QKeySequence(Qt::Key_Escape));
    action->setShortcutContext(Qt::WindowShortcut);
    AForm->addAction(action);
    QObject::connect(action, &QAction::triggered, AForm, Guarded([execute = std::move(AExecute)] { execute(); }));
    return action;
}

TOkCancelRow OkCancelRowCreate(
    QDialog* AForm, TEnterButton AEnter, std::function<void()> AOkClick, const char* AOkName, const char* ACancelName)
{
    // Both buttons are children of the form, but the layout has no parent until the caller places
    // it.
    TOkCancelRow row {new QPushButton(AForm), new QPushButton(AForm), new QHBoxLayout};
    row.Ok->setObjectName(QString::fromLatin1(AOkName));
    row.Cancel->setObjectName(QString::fromLatin1(ACancelName));
    // Ok makes the Ok button the default; None turns auto-default off on both buttons, so Enter
    // presses neither.
    if (AEnter == TEnterButton::Ok)
        row.Ok->setDefault(true);
    if (AEnter == TEnterButton::None)
        for (QPushButton* b : {row.Ok, row.Cancel})
            b->setAutoDefault(false);
    row.Layout->addStretch(1);
    row.Layout->addWidget(row.Ok);
    row.Layout->addWidget(row.Cancel);
    if (!AOkClick)
        AOkClick = [AForm] { AForm->done(mrOk); };
    QObject::connect(row.Ok, &QPushButton::clicked, AForm, std::move(AOkClick));
    // Cancel calls reject(), which also ends in done().
    QObject::connect(row.Cancel, &QPushButton::clicked, AForm, [AForm] { AForm->reject(); });
    return row;
}
