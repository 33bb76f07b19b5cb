#include "device/mSocket.ISocket.h"

TStringList TSocket::Infos() const
{
    std::lock_guard lock(FInfosLock);
    return FDeviceInfos;
}

QString TSocket::InfoStrs(const QString& name) const
{
    std::lock_guard lock(FInfosLock);
    return FDeviceInfos.GetS(name);
}

int TSocket::InfoInts(const QString& name) const
{
    std::lock_guard lock(FInfosLock);
    return FDeviceInfos.GetI(name);
}

void TSocket::SetInfoStrs(const QString& name, const QString& AValue)
{
    std::lock_guard lock(FInfosLock);
    FDeviceInfos.SetS(name, AValue);
}

void TSocket::SetInfoInts(const QString& name, int AValue)
{
    std::lock_guard lock(FInfosLock);
    FDeviceInfos.SetI(name, AValue);
}

void TSocket::SetInfos(const TStringList& infos)
{
    std::lock_guard lock(FInfosLock);
    FDeviceInfos = infos;
}

void TSocket::ClearInfos()
{
    std::lock_guard lock(FInfosLock);
    FDeviceInfos.Clear();
}

void TSocket::ModifyInfos(const std::function<void(TStringList& infos)>& change)
{
    std::lock_guard lock(FInfosLock);
    change(FDeviceInfos);
}
