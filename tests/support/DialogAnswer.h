#pragma once
// Answers the next modal dialog from inside the dialog's own event loop, for a test that opens it
// by a call that returns only once the dialog has closed:
//
//     const TDialogAnswer answer = TDialogAnswer::Run<TvUserEdigDlg>([&](TvUserEdigDlg& d) { ... });
//     MsgRouter->Excute(enUserEditDlgOpen, user.get());
//     EXPECT_TRUE(answer.Answered());                  // where the test goes on only if it did
//
// It answers once: the first modal dialog of the type that is on top after it was made. A dialog
// already on top then (the one whose answer made it) is left alone. It stops when it goes, so it
// never answers a later test's dialog, and fails the test then if no dialog came.
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <source_location>
#include <type_traits>

class TDialogAnswer
{
public:
    // Runs AWork on the dialog. The work closes it (or leaves it to close itself); a work that
    // fails fatally with the dialog still open closes it, so that the test does not hang.
    template <class T = QWidget>
    static TDialogAnswer Run(std::type_identity_t<std::function<void(T&)>> AWork,
        std::source_location AWhere = std::source_location::current())
    {
        return TDialogAnswer([](QWidget* AShown) -> QWidget* { return qobject_cast<T*>(AShown); },
            [work = std::move(AWork)](QWidget& ADialog) { work(static_cast<T&>(ADialog)); }, AWhere);
    }
    // Clicks the dialog's button of that object name.
    static TDialogAnswer Press(const QString& AButton, std::source_location AWhere = std::source_location::current());
    // Clicks a standard button of a message box.
    static TDialogAnswer Press(
        QMessageBox::StandardButton AButton, std::source_location AWhere = std::source_location::current());
    // Closes the dialog as its title bar's close button does.
    static TDialogAnswer Close(std::source_location AWhere = std::source_location::current());

    TDialogAnswer(const TDialogAnswer&) = delete;
    TDialogAnswer& operator=(const TDialogAnswer&) = delete;
    ~TDialogAnswer();

    bool Answered() const { return FAnswered; }

private:
    using TMatch = std::function<QWidget*(QWidget*)>;
    using TWork = std::function<void(QWidget&)>;
    TDialogAnswer(TMatch AMatch, TWork AWork, std::source_location AWhere);
    void Look();

    TMatch FMatch;
    TWork FWork;
    std::source_location FWhere;   // where the test made it, for the failure
    QPointer<QWidget> FOnTopBefore;
    bool FAnswered = false;
    QTimer FTimer;
};
