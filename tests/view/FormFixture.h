#pragma once
// The forms' test fixture: log, router and registries, the form registry, the device dialogs' view
// models registered as at start-up, and the view layer's dialog openers. With a database module
// and the localisation module when asked (languages, fonts).
#include "framework/mLog.CodeSite.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "model/_svc.i18n.h"
#include "view/mvw.Openers.h"
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Device.DownloadMgrDlg.h"
#include "viewmodel/vm.Device.WriteDateDlg.h"
#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#include <memory>

class TFormFixture
{
public:
    explicit TFormFixture(bool ALocalisation = false)
    {
        LogInitialize();
        ServicesInitialize();
        vFormInitialize();
        VMList->Add(std::make_unique<TvmDeviceDownloadMgrDlg>());
        VMList->Add(std::make_unique<TvmDeviceWriteInfoDlg>());
        VMList->Add(std::make_unique<TvmDeviceWriteDateDlg>());
        if (ALocalisation) {
            FDB = std::make_unique<TDB>();
            FI18n = std::make_unique<Ti18n>();
        }
        InstallDialogOpeners();
    }
    ~TFormFixture()
    {
        RemoveDialogOpeners();
        FreeTopLevels();
        FI18n.reset();
        FDB.reset();
        VMList->Remove<TvmDeviceWriteDateDlg>();
        VMList->Remove<TvmDeviceWriteInfoDlg>();
        VMList->Remove<TvmDeviceDownloadMgrDlg>();
        vFormFinalize();
        ServicesFinalize();
    }

    // Runs the deferred deletions (windows that free themselves).
    static void Flush()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    static void FreeTopLevels()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!w->parentWidget())
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    std::unique_ptr<TDB> FDB;
    std::unique_ptr<Ti18n> FI18n;
};
