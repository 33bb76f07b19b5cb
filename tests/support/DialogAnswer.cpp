/*
 * Implements TDialogAnswer by polling. The constructor notes which modal widget is on top and
 * starts a 10 ms timer whose ticks call Look. Look hands the first new modal widget that FMatch
 * accepts to FWork, and does so only once. The destructor stops polling and fails the test if
 * nothing was answered. Press and Close only wrap Run with a work lambda.
 */
#include "support/DialogAnswer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

namespace {

void CloseDialog(QWidget& ADialog)
{
    // Rejecting a QDialog ends its exec loop, so the blocking call in the test returns. Other
    // widgets are just closed.
    if (auto* dialog = qobject_cast<QDialog*>(&ADialog))
        dialog->reject();
    else
        ADialog.close();
}

} // namespace

// FOnTopBefore is taken here, so the dialog whose answer made this object is never matched.
TDialogAnswer::TDialogAnswer(TMatch AMatch, TWork AWork, std::source_location AWhere)
    : FMatch(std::move(AMatch)), FWork(std::move(AWork)), FWhere(AWhere),
      FOnTopBefore(QApplication::activeModalWidget())
{
    // Polled: the dialog's own loop runs the timer, and a dialog may open after other loops ran.
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Look(); });
    FTimer.start();
}

TDialogAnswer::~TDialogAnswer()
{
    FTimer.stop();
    // After a fatal failure the dialog's call may never have come.
    if (!FAnswered && !::testing::Test::HasFatalFailure()) {
        ADD_FAILURE_AT(FWhere.file_name(), static_cast<int>(FWhere.line())) << "no modal dialog came to be answered";
    }
}

void TDialogAnswer::Look()
{
    // Once the earlier top dialog is hidden it stops blocking, so it can be answered if it shows
    // again.
    if (FOnTopBefore && !FOnTopBefore->isVisible())
        FOnTopBefore = nullptr;
    QWidget* top = QApplication::activeModalWidget();
    if (!top || top == FOnTopBefore)
        return;
    QWidget* dialog = FMatch(top);
    if (!dialog)
        return;
    // Stopping the timer before FWork matters because the work may run nested loops in which the
    // timer would fire and answer a second time.
    FTimer.stop();
    FAnswered = true;
    // FWork may delete the dialog; the QPointer goes null then.
    const QPointer<QWidget> shown = dialog;
    // Only a fatal failure raised by this work closes the dialog. An ASSERT inside the lambda
    // returns from the lambda alone and would leave exec blocking.
    const bool failedBefore = ::testing::Test::HasFatalFailure();
    FWork(*dialog);
    if (!failedBefore && ::testing::Test::HasFatalFailure() && shown && shown->isVisible())
        CloseDialog(*shown);
}

TDialogAnswer TDialogAnswer::Press(const QString& AButton, std::source_location AWhere)
{
    return Run(
        [AButton](QWidget& ADialog) {
            auto* button = ADialog.findChild<QAbstractButton*>(AButton);
            ASSERT_TRUE(button) << "the dialog has no button " << AButton.toStdString();
            button->click();
        },
        AWhere);
}

TDialogAnswer TDialogAnswer::Press(QMessageBox::StandardButton AButton, std::source_location AWhere)
{
    return Run<QMessageBox>(
        [AButton](QMessageBox& ABox) {
            QAbstractButton* button = ABox.button(AButton);
            ASSERT_TRUE(button) << "the message box has no such button";
            button->click();
        },
        AWhere);
}

TDialogAnswer TDialogAnswer::Close(std::source_location AWhere)
{
    return Run([](QWidget& ADialog) { ADialog.close(); }, AWhere);
}
