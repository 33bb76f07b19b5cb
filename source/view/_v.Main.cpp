#include "view/_v.Main.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.i18n.h"
#include "viewmodel/vm.Main.h"

#include <QMessageBox>
#include <QShowEvent>
#include <QWidget>

TvMain* vMain = nullptr;

namespace {
TvmMain* ViewModel()
{
    return VMList && VMList->Contains(TGenericClassList::KeyOf<TvmMain>()) ? VMList->Get<TvmMain>() : nullptr;
}
} // namespace

TvMain::TvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("vMain"));
    setWindowTitle(QStringLiteral("VeltranaDMS"));
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
    if (!vMain)
        vMain = this;
    if (TvmMain* vm = ViewModel())
        vm->SetOnFailure([this](const QString& text, const QString& reason) { ShowFailure(text, reason); });
}

TvMain::~TvMain()
{
    if (TvmMain* vm = ViewModel())
        vm->SetOnFailure(nullptr);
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

void TvMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    TvmMain* vm = ViewModel();
    if (!vm)
        return;
    try {
        vm->DeviceFind();
    } catch (const std::exception& e) {
        // A link that cannot be opened must not end the program; the next device change retries.
        if (Log)
            Log->Error(QStringLiteral("DeviceFind: %s"), {QString::fromUtf8(e.what())});
    }
}
