#include "device/mDevice.Port.h"

#include <QFile>

#include <cerrno>
#include <vector>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The group that may read and write the node; empty when only root's may, since adding a person
// to root's group is no advice to give.
QString GroupThatMayOpen(const struct stat& ANode)
{
    if ((ANode.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || ANode.st_gid == 0)
        return QString();
    long size = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 4096);
    struct group entry = {};
    struct group* found = nullptr;
    while (
        getgrgid_r(ANode.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A group without a name is still a group: usermod takes its number.
    return found && found->gr_name ? QString::fromLocal8Bit(found->gr_name) : QString::number(ANode.st_gid);
}

}   // namespace

TPortFailure PortFailureOf(TDvcChipset AKind, const QString& ANode, bool APermissionError, const QString& ADetail)
{
    TPortFailure failure;
    failure.Kind = AKind;
    failure.Port = ANode;
    failure.Detail = ADetail;
    if (ANode.isEmpty())
        return failure;
    const QByteArray node = QFile::encodeName(ANode);
    struct stat info = {};
    if (stat(node.constData(), &info) != 0)
        return failure;
    // access() honours the node's ACL, which is how a desktop session hands a device to the
    // person at the desk.
    if (access(node.constData(), R_OK | W_OK) != 0) {
        if (errno == EACCES) {
            failure.Reason = TPortFailureReason::pfrPermission;
            failure.Group = GroupThatMayOpen(info);
        }
        return failure;
    }
    if (APermissionError)
        failure.Reason = TPortFailureReason::pfrBusy;
    return failure;
}
