#include "viewmodel/vm.Device.WriteInfoDlg.h"

#include "framework/mMsgRouter.Keys.h"
#include "framework/mvw.Services.h"

namespace {
QString Key(const char* key) { return QString::fromLatin1(key); }
} // namespace

TvmDeviceWriteInfoDlg::TvmDeviceWriteInfoDlg()
{
    FOpenHandler = MakeProc([this] {
        if (FOnOpen)
            FOnOpen();
    });
    MsgRouter->On(Key(enDeviceWriteIDDlgOpen), FOpenHandler);
    FIDHandler = MakeProc([this] {
        if (FOnIDWrited)
            FOnIDWrited();
    });
    MsgRouter->On(Key(enDeviceWriteID), FIDHandler);
    FDateHandler = MakeProc([this] {
        if (FOnDateWrited)
            FOnDateWrited();
    });
    MsgRouter->On(Key(enDeviceWriteDate), FDateHandler);
}

TvmDeviceWriteInfoDlg::~TvmDeviceWriteInfoDlg()
{
    if (MsgRouter) {
        MsgRouter->RemoveHandler(Key(enDeviceWriteIDDlgOpen), FOpenHandler);
        MsgRouter->RemoveHandler(Key(enDeviceWriteID), FIDHandler);
        MsgRouter->RemoveHandler(Key(enDeviceWriteDate), FDateHandler);
    }
}

void TvmDeviceWriteInfoDlg::Close() { MsgRouter->Notify(Key(enDeviceWriteIDDlgClose)); }
