#include "view/_v.Main.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "viewmodel/vm.Main.h"

#include <QShowEvent>
#include <QWidget>

TvMain* vMain = nullptr;

TvMain::TvMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("vMain"));
    setWindowTitle(QStringLiteral("VeltranaDMS"));
    setCentralWidget(new QWidget(this));
    resize(1024, 700);
    if (!vMain)
        vMain = this;
}

TvMain::~TvMain()
{
    if (vMain == this)
        vMain = nullptr;
}

void TvMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (FShown)
        return;
    FShown = true;
    if (!VMList || !VMList->Contains(TGenericClassList::KeyOf<TvmMain>()))
        return;
    try {
        VMList->Get<TvmMain>()->DeviceFind();
    } catch (const std::exception& e) {
        // A link that cannot be opened must not end the program; the next device change retries.
        if (Log)
            Log->Error(QStringLiteral("DeviceFind: %s"), {QString::fromUtf8(e.what())});
    }
}
