#include "view/_v.Main.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "viewmodel/vm.Main.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

TvMain* vMain = nullptr;

namespace {
bool ViewModelExists() { return VMList && VMList->Contains(TGenericClassList::KeyOf<TvmMain>()); }
} // namespace

TvMain::TvMain(QWidget* parent) : Tv(parent, QString::fromLatin1(staticMetaObject.className()))
{
    setObjectName(QStringLiteral("vMain"));
    setWindowTitle(QStringLiteral("VeltranaDMS"));
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
    if (!vMain)
        vMain = this;
    if (ViewModelExists())
        Bind(&TvmMain::OnFailure, &TvmMain::SetOnFailure,
             TvmMain::TFailureProc([this](const QString& text, const QString& reason) { ShowFailure(text, reason); }));
}

TvMain::~TvMain()
{
    if (vMain == this)
        vMain = nullptr;
}

void TvMain::ShowFailure(const QString& AText, const QString& AReason)
{
    const QString text = i18n ? i18n->Localizer().Translate(AText) : AText;
    // Not modal through exec(): the meter link that reported it goes on receiving meanwhile.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("FailureMessage"));
    box->setInformativeText(AReason);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
    if (Log)
        Log->Msg(QStringLiteral("Message box: %s %s"), {text, AReason});
}

void TvMain::FormFirstShow()
{
    if (!ViewModelExists())
        return;
    try {
        Getvm()->DeviceFind();
    } catch (const std::exception& e) {
        // A link that cannot be opened must not end the program; the next device change retries.
        if (Log)
            Log->Error(QStringLiteral("DeviceFind: %s"), {QString::fromUtf8(e.what())});
    }
}

void TvMain::FormClose() { QCoreApplication::quit(); }
