#pragma once
// Every dialog of the program, each as the program opens it over its main window, for the tests
// that walk them all; with a stored person (Maija, 40 readings) for those opened from her page.
#include "ProgramWindows.h"
#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"
#include "model/_svc.DB.h"
#include "platform/DateTime.h"
#include "view/_v.Glucose.Report.MemoDlg.h"
#include "view/_v.Glucose.ReportDlg.h"
#include "view/mvw.vForm.h"
#include "viewmodel/vm.Glucose.ReportDlg.h"

#include <QApplication>
#include <QDir>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

namespace ProgramDialogs {

inline qint64 StorePerson()
{
    TUser user;
    user.SetFirstName(QStringLiteral("Maija"));
    user.SetLastName(QStringLiteral("Virtanen"));
    user.SetHypo(70);
    user.SetHyper(180);
    for (int i = 0; i < 40; ++i) {
        auto g = std::make_unique<TGlucose>();
        g->SetDate(DateTimeToText(EncodeDateTime(2024, 3, 1 + i / 3, 7 + 5 * (i % 3), 0, 0, 0)));
        g->SetValue(55 + 7 * i);
        g->SetEvent(i % 2 ? 0x10 : 0x20);
        user.Glucoses().push_back(std::move(g));
    }
    DB->UserUpdate(user);
    return user.ID();
}

// The dialog on top: the modal one, else the newest shown dialog form (the non-modal ones).
inline QWidget* OpenDialog()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<TvFormDialog*>(w))
            return w;
    return nullptr;
}

// The report dialog's printers while no printer is installed.
class TNoPrinters : public IReportPrinters
{
public:
    int Count() const override { return 0; }
    QString Name(int) const override { return QString(); }
    int DefaultIndex() const override { return -1; }
    void Select(int) override { }
    int Selected() const override { return -1; }
};

struct TDialogCase
{
    const char* Name;
    std::function<void()> Open;   // returns once the dialog has closed (or, non-modal, is shown)
    bool OnReadings = false;   // opened from a person's readings page
    bool Modal = true;
};

inline std::vector<TDialogCase> Cases(const TProgramWindows& AWindows, qint64 APersonID)
{
    const auto pageButton = [&AWindows](const char* AName) {
        return [&AWindows, AName] { AWindows.Page->findChild<QToolButton*>(QString::fromLatin1(AName))->click(); };
    };
    return {
        {"About", [] { MsgRouter->Notify(id_open_about_dlg); }},
        {"Preferences", [] { MsgRouter->Notify(enPreferencesDlgOpen); }},
        {"PreferencesTarget", [] { MsgRouter->Excute(enPreferencesTargetGlucoseDlg); }},
        {"UserEdit",
            [APersonID] {
                auto user = DB->Get<TUser>(APersonID, false);
                MsgRouter->Excute(enUserEditDlgOpen, user.get());
            }},
        {"UserSelect", [] { MsgRouter->Excute(enUserListSelectDlgOpen); }},
        {"Print", pageButton("ButtonExportReport"), true},
        {"Export", pageButton("ButtonExportExcel"), true},
        {"Note",
            [&AWindows] {
                QString note = QStringLiteral("Note");
                TvGlucoseReportNoteDlg::Open(note, AWindows.Main);
            }},
        {"HeaderFooter", [] { MsgRouter->Excute(enHeadFootSettingDlgOpen); }},
        {"FileComplete",
            [] {
                MsgRouter->Notify(
                    enFileWorkCompleteDlgOpen, QDir::current().filePath(QStringLiteral("VeltranaDMS.xls")));
            }},
        {"WriteDate", [] { MsgRouter->Excute(enDeviceWriteDateDlgOpen); }},
        {"WriteID", [] { MsgRouter->Notify(enDeviceWriteIDDlgOpen); }, false, false},
        {"Download", [] { MsgRouter->Notify(enDeviceDownloadMeasure, TProgressInfo(true, 100)); }, false, false},
    };
}

}   // namespace ProgramDialogs
