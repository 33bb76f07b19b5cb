/*
 * Builds the main window from top to bottom: a header with the logo and three buttons, a client
 * panel where pages are docked, a hidden notice bar with the time-sync button, and a footer.
 * Buttons and view-model callbacks are wired only when a TvmMain is registered in VMList, and
 * several handlers check that again, so the window can also be built without one. On first show it
 * asks for the password while TvMainLockout keeps the other windows disabled, ends the program on
 * refusal, then searches for the device and docks the user list. Downloads the view model holds
 * back while a modal dialog is open are delivered after that dialog closes.
 */
#include "view/_v.Main.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "view/_v.Main.Pictures.h"
#include "view/mvw.Application.h"
#include "view/mvw.PlainText.h"
#include "view/mvw.ScreenFit.h"
#include "view/mvw.vForm.Helpers.h"
#include "viewmodel/vm.Main.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Set by the first TvMain built while it is null, and reset by that window's own destructor.
TvMain* vMain = nullptr;

namespace {

const QColor kPanelColor(0xE1, 0xE1, 0xE1);
const QColor kNoticeColor(0xF5, 0xF5, 0xF5);
// On a narrow screen the window leaves at least 10 pixels of its width for its frame.
const QSize kFrameAtLeast(10, 0);

// Checked before the view model is reached, since the window can exist with no view model
// registered.
bool ViewModelExists() { return VMList && VMList->Contains(TGenericClassList::KeyOf<TvmMain>()); }

QFrame* Panel(QWidget* AParent, const char* AName, const QColor& AColor, int AHeight)
{
    auto* panel = new QFrame(AParent);
    panel->setObjectName(QString::fromLatin1(AName));
    panel->setFrameShape(QFrame::NoFrame);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, AColor);
    panel->setPalette(palette);
    // A height of 0 or less leaves the panel's height to the layout.
    if (AHeight > 0)
        panel->setFixedHeight(AHeight);
    return panel;
}

// A 1-pixel line in the panels' colour.
QFrame* Shape(QWidget* AParent, const char* AName)
{
    // One pixel high and stretching across the width, it draws a separating line in the panel
    // colour.
    QFrame* line = Panel(AParent, AName, kPanelColor, 1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

QToolButton* HeaderButton(QWidget* AParent, const char* AName, TMainGlyph AGlyph)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIcon(QIcon(MainGlyph(AGlyph, 32)));
    button->setIconSize(QSize(32, 32));
    // The fixed 110 x 59 leaves room for the 32-point icon with its caption beneath it.
    button->setFixedSize(110, 59);
    return button;
}

QToolButton* FooterButton(QWidget* AParent, const char* AName, TMainGlyph AGlyph, const QString& AHint)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIcon(QIcon(MainGlyph(AGlyph, 28)));
    button->setIconSize(QSize(28, 28));
    button->setFixedSize(42, 36);
    button->setToolTip(AHint);
    return button;
}

// Any dialog shown modally through exec(), whether or not the platform has activated it yet. The
// failure box (window-modal, it edits nothing) does not hold a download back.
bool ModalWindowOpen()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* w) { return w->isVisible() && w->windowModality() == Qt::ApplicationModal; });
}

TvForm* RegisteredPage(const char* AClassName)
{
    const QString name = QString::fromLatin1(AClassName);
    // Null when no form of that class name is registered, so a caller can check before docking.
    return TvForm::ExistsForms(name) ? TvForm::GetFormsFormName(name) : nullptr;
}

} // namespace

TvMain::TvMain(QWidget* parent) : Tv(parent, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vMain"));
    setWindowTitle(ApplicationTitle());
    auto* client = new QWidget(this);
    setCentralWidget(client);
    auto* form = new QVBoxLayout(client);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(BuildHeader(client));

    // The docked page.
    FPanelClient = new QWidget(client);
    FPanelClient->setObjectName(QStringLiteral("PanelClient"));
    // Stretch 1 makes the docked page take all the height the fixed-height header, notice bar and
    // footer leave; with the notice bar hidden, the designed 684 pixels leave 684 - 60 - 43 = 581
    // for it.
    form->addWidget(FPanelClient, 1);

    form->addWidget(BuildNoticeBar(client));
    form->addWidget(BuildFooter(client));

    resize(1106, 684);
    // Narrowed first, then centred: centred at the designed width, it would start off the screen.
    FitToScreen();
    // Only the first window claims the global; a later one leaves it pointing at the first.
    if (!vMain)
        vMain = this;

    FollowLanguage(this, [this] { Retranslate(); });
    // Without a registered view model no button or callback is connected.
    if (ViewModelExists())
        ConnectViewModel();
}

// Logo on the left, the buttons on the right.
QWidget* TvMain::BuildHeader(QWidget* AClient)
{
    FPanelPelko = Panel(AClient, "PanelPelko", kPanelColor, 60);
    auto* logo = new QLabel(FPanelPelko);
    logo->setObjectName(QStringLiteral("ImageLogo"));
    logo->setPixmap(ProductLogo());
    // The logo sits 8 pixels below the header's top.
    logo->setContentsMargins(0, 8, 0, 0);
    // Forty-eight pixels high: the 8-pixel top margin plus the 40-point logo.
    logo->setFixedSize(258, 48);
    logo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FButtonUpdate = HeaderButton(FPanelPelko, "ButtonUpdate", TMainGlyph::Update);
    // Hidden from the start; nothing here shows it again.
    FButtonUpdate->hide();
    FButtonSetting = HeaderButton(FPanelPelko, "ButtonSetting", TMainGlyph::Preferences);
    FButtonAbout = HeaderButton(FPanelPelko, "ButtonAbout", TMainGlyph::About);
    auto* header = new QVBoxLayout(FPanelPelko);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    auto* headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(3, 0, 0, 0);
    headerRow->setSpacing(0);
    headerRow->addWidget(logo, 0, Qt::AlignTop);
    headerRow->addStretch(1);
    headerRow->addWidget(FButtonUpdate);
    headerRow->addWidget(FButtonSetting);
    headerRow->addWidget(FButtonAbout);
    header->addLayout(headerRow, 1);
    header->addWidget(Shape(FPanelPelko, "Shape2"));
    return FPanelPelko;
}

// The cable notice bar.
QWidget* TvMain::BuildNoticeBar(QWidget* AClient)
{
    FPanelCP210x = Panel(AClient, "PanelCP210x", kNoticeColor, 37);
    auto* bar = new QVBoxLayout(FPanelCP210x);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto* lineRow = new QHBoxLayout;
    lineRow->setContentsMargins(173, 0, 0, 0);
    lineRow->addWidget(Shape(FPanelCP210x, "ShapeBottom"));
    bar->addLayout(lineRow);
    auto* barRow = new QHBoxLayout;
    barRow->setContentsMargins(0, 0, 0, 0);
    barRow->setSpacing(0);
    FButtonTimeSync = new QToolButton(FPanelCP210x);
    FButtonTimeSync->setObjectName(QStringLiteral("ButtonsCp210x"));
    FButtonTimeSync->setAutoRaise(true);
    FButtonTimeSync->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    FButtonTimeSync->setIcon(QIcon(MainGlyph(TMainGlyph::TimeSync, 32)));
    FButtonTimeSync->setIconSize(QSize(32, 32));
    FButtonTimeSync->setFixedSize(176, 36);
    barRow->addWidget(FButtonTimeSync);
    FPanelCP210xNoti = new QLabel(FPanelCP210x);
    FPanelCP210xNoti->setObjectName(QStringLiteral("PanelCP210xNoti"));
    FPanelCP210xNoti->setAlignment(Qt::AlignCenter);
    QFont bold = FPanelCP210xNoti->font();
    bold.setBold(true);
    FPanelCP210xNoti->setFont(bold);
    QPalette black = FPanelCP210xNoti->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    FPanelCP210xNoti->setPalette(black);
    barRow->addWidget(FPanelCP210xNoti, 1);
    bar->addLayout(barRow, 1);
    // Stays hidden until DeviceChanged shows it on the view model's CP210xConnected answer.
    FPanelCP210x->hide();
    return FPanelCP210x;
}

// The maker's name on the left, its home page and video channel on the right.
QWidget* TvMain::BuildFooter(QWidget* AClient)
{
    FPanel1 = Panel(AClient, "Panel1", kPanelColor, 43);
    auto* footer = new QVBoxLayout(FPanel1);
    footer->setContentsMargins(1, 0, 0, 0);
    footer->setSpacing(0);
    footer->addWidget(Shape(FPanel1, "Shape3"));
    auto* footerRow = new QHBoxLayout;
    footerRow->setContentsMargins(0, 0, 0, 0);
    footerRow->setSpacing(1);
    FLabel1 = new QLabel(QStringLiteral("Veltrana Medical"), FPanel1);
    FLabel1->setObjectName(QStringLiteral("Label1"));
    QFont company = FLabel1->font();
    company.setBold(true);
    company.setPixelSize(17);
    FLabel1->setFont(company);
    // Black as the notice's text.
    FLabel1->setPalette(FPanelCP210xNoti->palette());
    FLabel1->setContentsMargins(5, 0, 0, 0);
    footerRow->addWidget(FLabel1, 0, Qt::AlignVCenter);
    footerRow->addStretch(1);
    auto* bug = new QToolButton(FPanel1);
    bug->setObjectName(QStringLiteral("ButtonBug"));
    // Made but hidden, together with the image next to it; nothing here shows either.
    bug->hide();
    auto* image1 = new QLabel(FPanel1);
    image1->setObjectName(QStringLiteral("Image1"));
    image1->hide();
    footerRow->addWidget(bug);
    footerRow->addWidget(image1);
    FButtonKVBHome = FooterButton(FPanel1, "ButtonKVBHome", TMainGlyph::Homepage, QStringLiteral("Veltrana"));
    FButtonKVBYoutube = FooterButton(FPanel1, "ButtonKVBYoutube", TMainGlyph::Video, QStringLiteral("Veltrana video"));
    footerRow->addWidget(FButtonKVBHome);
    footerRow->addWidget(FButtonKVBYoutube);
    footer->addLayout(footerRow, 1);
    return FPanel1;
}

// FormCreate: the view model's callbacks.
void TvMain::ConnectViewModel()
{
    connect(FButtonSetting, &QToolButton::clicked, this, Guarded([this] { Getvm()->OpenPreferencesDlg(); }));
    connect(FButtonAbout, &QToolButton::clicked, this, Guarded([this] { Getvm()->OpenAboutDlg(); }));
    connect(FButtonKVBHome, &QToolButton::clicked, this, Guarded([this] { Getvm()->OpenKVBHomepage(); }));
    connect(FButtonKVBYoutube, &QToolButton::clicked, this, Guarded([this] { Getvm()->OpenKVBYoutube(); }));
    connect(FButtonTimeSync, &QToolButton::clicked, this, Guarded([this] { Getvm()->OpenDateSyncDlg(); }));
    Bind(&TvmMain::OnFailure, &TvmMain::SetOnFailure,
         TvmMain::TFailureProc([this](const QString& text, const QString& reason) { ShowFailure(text, reason); }));
    Bind(&TvmMain::OnDeviceChange, &TvmMain::SetOnDeviceChange, std::function<void()>([this] { DeviceChanged(); }));
    Bind(&TvmMain::OnGlucoseLoaed, &TvmMain::SetOnGlucoseLoaed, std::function<void()>([this] { PlaceUserGlucose(); }));
    Bind(&TvmMain::OnPlaceUserList, &TvmMain::SetOnPlaceUserList, std::function<void()>([this] { PlaceUserList(); }));
    // A language change checks again whether the video button can be shown.
    Bind<void()>(&TvmMain::OnLangChange, &TvmMain::SetOnLangChange, std::function<void()>([this] { YoutubuButtonVisibleCheck(); }));
    // A download that ends under a modal dialog waits for it to close.
    Bind(&TvmMain::OnModalActive, &TvmMain::SetOnModalActive,
         std::function<bool()>([] { return ModalWindowOpen(); }));
    // Run once now, so the video button matches the view model before any language change.
    YoutubuButtonVisibleCheck();
}

TvMain::~TvMain()
{
    // Cleared only when this window is the one held, so a later window's destruction leaves the
    // first's pointer in place.
    if (vMain == this)
        vMain = nullptr;
}

void TvMain::Retranslate()
{
    FButtonUpdate->setText(vTr("Update"));
    FButtonSetting->setText(vTr("Preferences"));
    FButtonAbout->setText(vTr("About"));
    FButtonTimeSync->setText(vTr("Time Sync"));
    FPanelCP210xNoti->setText(vTr("Please press the power button, after checking the power of glucose meter is turned off."));
    // Runs after the captions are set, so the accessible names follow the new text.
    AccessibleNamesFromCaptions(this);
}

void TvMain::DeviceChanged()
{
    // The bar shows exactly while the view model reports the connection; with no view model it
    // keeps its current visibility.
    if (ViewModelExists())
        FPanelCP210x->setVisible(Getvm()->CP210xConnected());
}

void TvMain::ShowFailure(const QString& AText, const QString& AReason)
{
    // Translated when i18n exists; otherwise the text is shown as given.
    const QString text = i18n ? i18n->Localizer().Translate(AText) : AText;
    // Not modal through exec(): the meter link that reported it goes on receiving meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("FailureMessage"));
    box->setInformativeText(AReason);
    PlainMessageBox(box);   // the reason may name a person
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Window-modal and shown with open(), the call returns at once, and WA_DeleteOnClose frees the
    // box when it is closed, so nothing keeps its pointer.
    box->setWindowModality(Qt::WindowModal);
    box->open();
    // The log line records both the translated text and the reason.
    if (Log)
        Log->Msg(QStringLiteral("Message box: %s %s"), {text, AReason});
}

void TvMain::PlaceUserList()
{
    TvForm* page = RegisteredPage("TvUserListForm");
    if (!page)
        return;
    TvForm::PlaceOn(page, FPanelClient);
    // Load is invoked by name through Qt's meta-object system, synchronously, with true; if the
    // page has no invokable Load(bool), invokeMethod returns false and nothing is loaded.
    QMetaObject::invokeMethod(page->Widget(), "Load", Qt::DirectConnection, Q_ARG(bool, true));
}

void TvMain::PlaceUserGlucose() { TvForm::PlaceOn(RegisteredPage("TvUserGlucose"), FPanelClient); }

void TvMain::YoutubuButtonVisibleCheck()
{
    // The layout keeps the video button 1 pixel right of the home-page button.
    FButtonKVBYoutube->setVisible(ViewModelExists() && Getvm()->YoutubeCanConnect());
}

bool TvMain::PasswordDlgOpen()
{
    // With no password set there is nothing to ask, and the login counts as accepted.
    if (!Getvm()->PasswordExists())
        return true;
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PasswordDlg"));
    dialog.setWindowTitle(vTr("Login to Veltrana DMS"));
    dialog.setLabelText(vTr("Password:"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(QLineEdit::Password);
    // Cancel or closing the prompt is a refusal; the typed text is judged only by the view model's
    // Login.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return Getvm()->Login(dialog.textValue());
}

void TvMain::FitToScreen() { FitAndCentreOnScreen(this, kFrameAtLeast); }

bool TvMain::event(QEvent* AEvent)
{
    // Sent while the dialog is still being hidden, so the kept downloads wait for the next turn.
    if (AEvent->type() == QEvent::WindowUnblocked)
        QTimer::singleShot(0, this, [this] {
            if (ViewModelExists())
                Getvm()->DeliverPending();
        });
    return Tv::event(AEvent);
}

void TvMain::resizeEvent(QResizeEvent* AEvent)
{
    Tv::resizeEvent(AEvent);
    // Grew when either dimension increased: 1000 x 700 to 1000 x 720 counts, and so does 1000 x
    // 700 to 1100 x 650, but a pure shrink does not.
    const bool grew = AEvent->size().width() > AEvent->oldSize().width() || AEvent->size().height() > AEvent->oldSize().height();
    // Skipped while hidden, maximised, full screen, or with a check already queued, so a burst of
    // resize events schedules only one.
    if (!grew || !isVisible() || FRefitQueued || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    // After the layout has settled: the frame is where the window system put it then.
    FRefitQueued = true;
    QTimer::singleShot(0, this, [this] {
        FRefitQueued = false;
        if (!LiesOnScreen(this))
            FitToScreen();
    });
}

void TvMain::FormShow()
{
    // FLoginAsked stays false until the prompt has run, so shows after the login never lock the
    // windows again.
    if (!FLoginAsked && ViewModelExists() && Getvm()->PasswordExists())
        FLockout.Lock(this);
}

void TvMain::FormFirstShow()
{
    if (!ViewModelExists())
        return;
    // One try: Cancel or a wrong password ends the program, and nothing else is shown.
    // Shown now, the window's frame is known: fitted again before the prompt opens over it.
    FitToScreen();
    const bool accepted = PasswordDlgOpen();
    // Set before the outcome is handled, so FormShow never locks again, whatever the answer was.
    FLoginAsked = true;
    if (!accepted) {
        if (Log)
            Log->Msg(QStringLiteral("Login refused"));
        Q_EMIT LoginRefused();
        // FTerminate, when set, replaces the application exit.
        if (FTerminate)
            FTerminate();
        else
            QCoreApplication::exit(0);
        return;
    }
    // Released only on acceptance; after a refusal the windows stay disabled until the program
    // ends.
    FLockout.Release();
    try {
        // Only exceptions derived from std::exception are caught and logged here.
        Getvm()->DeviceFind();
    } catch (const std::exception& e) {
        // A link that cannot be opened must not end the program; the next device change retries.
        if (Log)
            Log->Error(QStringLiteral("DeviceFind: %s"), {QString::fromUtf8(e.what())});
    }
    // The user list is docked and loaded only after the login has passed and the device search has
    // run or failed.
    PlaceUserList();
}

// Ends the application's event loop, so closing the main window ends the program even while other
// top-level windows remain.
void TvMain::FormClose() { QCoreApplication::quit(); }
