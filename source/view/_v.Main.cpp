#include "view/_v.Main.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "viewmodel/vm.Main.h"

#include <QCoreApplication>
#include <QWidget>

TvMain* vMain = nullptr;

TvMain::TvMain(QWidget* parent) : Tv(parent, QString::fromLatin1(staticMetaObject.className()))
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

void TvMain::FormFirstShow()
{
    if (!VMList || !VMList->Contains(TGenericClassList::KeyOf<TvmMain>()))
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
