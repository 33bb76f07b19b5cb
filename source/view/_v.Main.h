#pragma once

#include "view/_v.Main.Lockout.h"
#include "view/mvw.vForm.h"

class QFrame;
class QLabel;
class QToolButton;
class TvmMain;

// The main window: a header with the logo and the Preferences and About buttons, the page of the
// moment (the user list or a set of readings), the cable notice bar with "Time Sync" while the
// cable is the active link, and a footer with the maker's home-page and video buttons. It asks
// for the password once, when first shown; a refused login ends the program.
class TvMain : public Tv<TvmMain, TvFormMainWindow>
{
    Q_OBJECT
public:
    explicit TvMain(QWidget* parent = nullptr);
    ~TvMain() override;

    // Start-up calls it once every form exists; nothing to do.
    void Init() {}

    // Tells the person of a failure reported by the view model (a box that does not block).
    void ShowFailure(const QString& AText, const QString& AReason);

    // Docks the user list page and reloads it.
    void PlaceUserList();
    // Docks the readings page.
    void PlaceUserGlucose();
    // The video button is shown unless the interface language is Chinese, 1 pixel right of the
    // home-page button.
    void YoutubuButtonVisibleCheck();
    // Asks for the password when password use is on; True when the program may go on.
    bool PasswordDlgOpen();
    // A screen narrower than the window makes the window its width less 10 pixels (less its frame,
    // when that is wider); the window is then centred in the room the screen leaves.
    void FitToScreen();

    // What a refused login does: ends the event loop (a test puts something harmless in).
    void SetTerminate(std::function<void()> AValue) { FTerminate = std::move(AValue); }

    // The host of the docked pages.
    QWidget* PanelClient() const { return FPanelClient; }

Q_SIGNALS:
    // The login was refused; the program is ending.
    void LoginRefused();

protected:
    // Before the first paint: while the password is asked for, nothing else can be reached.
    void FormShow() override;
    // After the first show, with the event loop running: the login, then meters and the user list.
    void FormFirstShow() override;
    // Closing the main window ends the program, even while a window without owner is open.
    void FormClose() override;
    // A page or a language that makes the window grow past the screen fits it again.
    void resizeEvent(QResizeEvent* AEvent) override;
    // The last modal dialog over the window has closed: downloads kept meanwhile go on.
    bool event(QEvent* AEvent) override;

private:
    QWidget* BuildHeader(QWidget* AClient);
    QWidget* BuildNoticeBar(QWidget* AClient);
    QWidget* BuildFooter(QWidget* AClient);
    void ConnectViewModel();
    void Retranslate();
    void DeviceChanged();

    QFrame* FPanelPelko;
    QToolButton* FButtonUpdate;
    QToolButton* FButtonSetting;
    QToolButton* FButtonAbout;
    QWidget* FPanelClient;
    QFrame* FPanelCP210x;
    QLabel* FPanelCP210xNoti;
    QToolButton* FButtonTimeSync;
    QFrame* FPanel1;
    QLabel* FLabel1;
    QToolButton* FButtonKVBHome;
    QToolButton* FButtonKVBYoutube;
    std::function<void()> FTerminate;
    TvMainLockout FLockout;
    bool FLoginAsked = false;
    bool FRefitQueued = false;
};

// The global of the unit, set while the main window exists.
extern TvMain* vMain;
