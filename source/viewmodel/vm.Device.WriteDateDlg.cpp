#include "viewmodel/vm.Device.WriteDateDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

namespace {
QString Key(const char* key) { return QString::fromLatin1(key); }
} // namespace

TvmDeviceWriteDateDlg::TvmDeviceWriteDateDlg()
{
    FOpenExecutor = MakeFunc([this] { return FOnOpen ? FOnOpen() : false; });
    MsgRouter->On(Key(enDeviceWriteDateDlgOpen), FOpenExecutor);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(Key(enDeviceWriteDate), FDateHandler);
}

TvmDeviceWriteDateDlg::~TvmDeviceWriteDateDlg()
{
    if (MsgRouter) {
        // The executor's closure holds this instance.
        if (MsgRouter->HasExecutor(Key(enDeviceWriteDateDlgOpen)))
            MsgRouter->RemoveHandler(Key(enDeviceWriteDateDlgOpen));
        MsgRouter->RemoveHandler(Key(enDeviceWriteDate), FDateHandler);
    }
}

void TvmDeviceWriteDateDlg::CloseNotify() { MsgRouter->Notify(Key(enDeviceWriteIDDlgClose)); }
