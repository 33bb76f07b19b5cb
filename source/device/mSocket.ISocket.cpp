/*
 * Locked access to the device information: copies, replacements, clears and edits each hold
 * FInfosLock, and the typed reads go through Info, which takes the same lock.
 */
#include "device/mSocket.ISocket.h"

TStringList TSocket::Infos() const
{
    std::lock_guard lock(FInfosLock);
    return FDeviceInfos;
}

QString TSocket::InfoStrs(const TInfoKey<QString>& AKey) const
{
    return Info(AKey);
}

int TSocket::InfoInts(const TInfoKey<int>& AKey) const
{
    return Info(AKey);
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
    // The lock is held for the whole call, so every change made here appears at once.
    change(FDeviceInfos);
}
