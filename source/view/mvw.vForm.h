#pragma once
// The form bases. Every window and page is a Qt widget that also is a TvForm: it registers itself
// by class name, can be docked into another form, runs its first-show work after the event loop
// has it, and clears the view-model callbacks it bound when it goes.
//
// moc takes no class templates, so the non-template QObject bases (TvFormWidget, TvFormMainWindow,
// TvFormDialog) carry the signals, and the templates Tv<T, TBase> and TvDlg<T> sit over them.
#include "framework/mvw.Services.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <type_traits>
#include <vector>

class QAction;
class QActionGroup;
class QHBoxLayout;
class QPushButton;

// Modal results as the forms hand them on; Qt's own Rejected (0) is "none" here, so a dialog
// closed by Esc or its close box ends with mrCancel.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class TvForm;

// The form registry: class name to the newest form of that class. It does not own the forms; a
// form takes its own entry out when it goes, so an entry never names a freed form.
class TvFormList
{
public:
    void Register(const QString& AName, TvForm* AForm) { FForms[AName] = AForm; }
    void Unregister(const QString& AName, const TvForm* AForm);
    bool Exists(const QString& AName) const { return FForms.count(AName) != 0; }
    TvForm* Get(const QString& AName) const;   // raises EListError for a name not registered
    int Count() const { return static_cast<int>(FForms.size()); }

private:
    std::map<QString, TvForm*> FForms;
};

extern std::unique_ptr<TvFormList> vFormList;
// Unit mvw.vForm: the form registry.
void vFormInitialize();
void vFormFinalize();

// What every form has, whatever Qt widget class it is.
class TvForm
{
public:
    virtual ~TvForm();
    TvForm(const TvForm&) = delete;
    TvForm& operator=(const TvForm&) = delete;

    QWidget* Widget() const { return FWidget; }

    // Called each time the form has been docked by PlaceOn.
    void SetOnPlaceOn(std::function<void()> AValue) { FOnPlaceOn = std::move(AValue); }

    // Docks AChild into ATarget, filling it; the one docked last is the one shown. Docking into
    // another host moves it there.
    static void PlaceOn(TvForm* AChild, QWidget* ATarget);
    // Takes a docked form out of its host (it becomes a hidden top-level widget again).
    static void Undock(TvForm* AChild);

    static bool ExistsForms(const QString& AvFormName);
    template <class F> static bool ExistsForms() { return ExistsForms(QString::fromLatin1(F::staticMetaObject.className())); }
    static TvForm* GetFormsFormName(const QString& AName);
    template <class F> static F* GetFormsFromClass()
    {
        return dynamic_cast<F*>(GetFormsFormName(QString::fromLatin1(F::staticMetaObject.className())));
    }
    static int GetFormsCnt();

    // The first child widget, in creation order, whose objectName ends with AName; none if absent.
    QWidget* FindTargetWinControl(const QString& AName) const;

    // ArrangeTabOrder over the whole form.
    void TabOrderArrange();

protected:
    TvForm(QWidget* ASelf, const QString& AClassName);

    // Runs each time the form becomes visible, before it is painted.
    virtual void FormShow() {}
    // Runs once, queued after the first show: the event loop is running then, so work that ends
    // the program (a refused login) or opens dialogs takes effect.
    virtual void FormFirstShow() {}
    // Runs when the form is closed, whichever way.
    virtual void FormClose() {}

    // The bases' event hooks call these.
    void HandleShow();
    void HandleClose();

    // A closing action run when the form goes (before its widgets are freed).
    void AddUnbinder(std::function<void()> AUnbind) { FUnbinders.push_back(std::move(AUnbind)); }
    void RunUnbinders();

private:
    QWidget* FWidget;
    QString FClassName;
    std::function<void()> FOnPlaceOn;
    std::vector<std::function<void()>> FUnbinders;
    bool FShownOnce = false;
    bool FUnbound = false;
};

// The non-template QObject bases. Their signals let hosts and tests follow a form.
class TvFormWidget : public QWidget, public TvForm
{
    Q_OBJECT
public:
    TvFormWidget(QWidget* AOwner, const QString& AClassName);
Q_SIGNALS:
    void FormShown();
    void FormClosed();
protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
};

class TvFormMainWindow : public QMainWindow, public TvForm
{
    Q_OBJECT
public:
    TvFormMainWindow(QWidget* AOwner, const QString& AClassName);
Q_SIGNALS:
    void FormShown();
    void FormClosed();
protected:
    void showEvent(QShowEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;
};

// A dialog form. Its results are TModalResult values; reject (Esc in a TvDlg, the close box)
// ends with mrCancel. Without the Esc action (a plain Tv<T> over this base) Esc does nothing.
class TvFormDialog : public QDialog, public TvForm
{
    Q_OBJECT
public:
    TvFormDialog(QWidget* AOwner, const QString& AClassName);

    void done(int AResult) override;
    void reject() override { done(mrCancel); }
    // Shows the dialog modally; the modal result it closed with.
    int ShowModal() { return exec(); }

    // The window whose screen the dialog opens on (the main form); without one, its owner's.
    void SetHost(const QWidget* AHost) { FHost = AHost; }
    // Makes the dialog no larger than the screen it opens on and centres it there. Runs on every
    // show and after every relayout (a new language, new data).
    void FitToScreen();

Q_SIGNALS:
    void FormShown();
    void FormClosed();

protected:
    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    // Set by TvDlg: Esc closes the dialog as Cancel.
    bool FEscCloses = false;

private:
    QPointer<const QWidget> FHost;
    QSize FFittedSize;
    bool FFitQueued = false;
};

// The action list "_ActionList_" holding the Esc action of a TvDlg.
QAction* CreateEscCloseAction(QDialog* AForm, std::function<void()> AExecute);

// The OK/Cancel row at a dialog's foot: a stretch, then OK and Cancel, which the dialog lays out
// and names its texts for. Cancel rejects the dialog; OK runs AOkClick, or ends it with mrOk when
// there is none.
struct TOkCancelRow
{
    QPushButton* Ok;
    QPushButton* Cancel;
    QHBoxLayout* Layout;
};
// Which button Enter presses: the focused one (Qt's own choice, else the first), OK wherever the
// focus is, or none, where the dialog takes Enter itself.
enum class TEnterButton { Focused, Ok, None };
TOkCancelRow OkCancelRowCreate(QDialog* AForm, TEnterButton AEnter, std::function<void()> AOkClick = {},
    const char* AOkName = "ButtonOk", const char* ACancelName = "ButtonCancel");

// The callback a form binds into its view model: it knows its form, and calls nothing once the
// form's widget is gone.
template <class Sig> struct TFormBoundProc;
template <class R, class... A>
struct TFormBoundProc<R(A...)>
{
    const TvForm* Owner;
    QPointer<QWidget> Guard;
    std::function<R(A...)> Handler;
    R operator()(A... args) const
    {
        if (Guard && Handler)
            return Handler(std::forward<A>(args)...);
        if constexpr (!std::is_void_v<R>)
            return R();
    }
};

// A form bound to the view model of type T, fetched from VMList on every use.
template <class T, class TBase = TvFormWidget>
class Tv : public TBase
{
    static_assert(std::is_base_of_v<TvForm, TBase>, "Tv<T> sits over a form base");

public:
    Tv(QWidget* AOwner, const QString& AClassName) : TBase(AOwner, AClassName) {}
    ~Tv() override { this->RunUnbinders(); }

    T* Getvm() const { return VMList->Get<T>(); }

protected:
    // Assigns a callback property of the view model; when the form goes, the property is cleared
    // again, but only while it still holds this form's callback (a newer form may have taken it).
    template <class Sig>
    void Bind(std::function<Sig> (T::*AGetter)() const, void (T::*ASetter)(std::function<Sig>), std::function<Sig> AHandler)
    {
        (Getvm()->*ASetter)(TFormBoundProc<Sig>{this, QPointer<QWidget>(this), std::move(AHandler)});
        const TvForm* owner = this;
        this->AddUnbinder([owner, AGetter, ASetter] {
            if (!VMList || !VMList->Contains(TGenericClassList::KeyOf<T>()))
                return;
            T* vm = VMList->Get<T>();
            const std::function<Sig> current = (vm->*AGetter)();
            const auto* bound = current.template target<TFormBoundProc<Sig>>();
            if (bound && bound->Owner == owner)
                (vm->*ASetter)(nullptr);
        });
    }
};

// A dialog form bound to T that Esc closes as Cancel.
template <class T>
class TvDlg : public Tv<T, TvFormDialog>
{
public:
    TvDlg(QWidget* AOwner, const QString& AClassName) : Tv<T, TvFormDialog>(AOwner, AClassName)
    {
        this->FEscCloses = true;
        CreateEscCloseAction(this, [this] { OnCloseActionExecute(); });
    }

    // Closes the form; a modal dialog closed this way ends with mrCancel.
    void OnCloseActionExecute() { this->close(); }
};
