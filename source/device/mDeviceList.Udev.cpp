/*
 * Finds USB serial ports and USB devices through libudev and reports them as TDetectedDevice
 * values with a readable description. Present lists what is plugged in now and refills FKnown, the
 * map from syspath to device. ReceiveEvents keeps that map up to date from the netlink monitor, so
 * a removal reports the device as it was read when it arrived. Listed extra devices go around
 * udev: a one-second timer compares their presence with FExtraPresent and reports only changes.
 * Without udev, only the extras are found.
 */
#include "device/mDeviceList.Udev.h"

#include "framework/mLog.CodeSite.h"

#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <libudev.h>

#include <exception>

namespace {

// A null device gives empty text, so callers can pass a missing USB parent without checking it.
QString Prop(udev_device* device, const char* name)
{
    return device ? QString::fromUtf8(udev_device_get_property_value(device, name)) : QString();
}

QString Attr(udev_device* device, const char* name)
{
    return device ? QString::fromUtf8(udev_device_get_sysattr_value(device, name)).trimmed() : QString();
}

// Either part may be missing. Two empty parts give empty text, which Describe takes as the sign to
// try its next source.
QString Joined(const QString& vendor, const QString& model)
{
    if (vendor.isEmpty())
        return model;
    if (model.isEmpty())
        return vendor;
    return vendor + ' ' + model;
}

// Vendor and product id of the device as 4 upper-case hex digits each, from sysfs or, for a
// device already gone, from its event's properties.
bool UsbIds(udev_device* device, udev_device* usb, QString& vendor, QString& product)
{
    vendor = Attr(usb, "idVendor");
    product = Attr(usb, "idProduct");
    if (vendor.isEmpty() || product.isEmpty()) {
        vendor = Prop(device, "ID_VENDOR_ID");
        product = Prop(device, "ID_MODEL_ID");
    }
    if (vendor.isEmpty() || product.isEmpty()) {
        const QStringList parts = Prop(device, "PRODUCT").split('/'); // "10c4/ea60/100"
        if (parts.size() < 2)
            return false;
        vendor = parts[0];
        product = parts[1];
    }
    bool okV = false, okP = false;
    // The ids are read as hex and written back padded: "10c4" becomes "10C4", and "c4" would
    // become "00C4". A value above 0xFFFF fails the whole lookup.
    const uint v = vendor.toUInt(&okV, 16), p = product.toUInt(&okP, 16);
    if (!okV || !okP || v > 0xFFFF || p > 0xFFFF)
        return false;
    vendor = QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper();
    product = QStringLiteral("%1").arg(p, 4, 16, QLatin1Char('0')).toUpper();
    return true;
}

// A listed port is there while its device node is (a pseudo-terminal goes with its master).
bool ExtraPresent(const TDetectedDevice& device)
{
    return device.Class != TDeviceClass::dvcPorts || QFileInfo::exists(device.DeviceNode);
}

// How often the listed ports are looked at: udev reports nothing about them.
constexpr int kExtraPollMs = 1000;

} // namespace

// Each extra's starting presence is recorded before the timer runs, so the first tick reports only
// real changes.
TUdevDeviceSource::TUdevDeviceSource(std::vector<TDetectedDevice> extras) : FExtras(std::move(extras))
{
    for (const TDetectedDevice& extra : FExtras)
        FExtraPresent.push_back(ExtraPresent(extra));
    FExtraTimer = std::make_unique<QTimer>();
    FExtraTimer->setInterval(kExtraPollMs);
    QObject::connect(FExtraTimer.get(), &QTimer::timeout, [this] { CheckExtras(); });
    if (!FExtras.empty())
        FExtraTimer->start();
    // If udev_new fails, the object keeps only the extras. FHwdb and FMonitor stay null.
    FUdev = udev_new();
    if (!FUdev) {
        if (Log)
            Log->Error(QStringLiteral("udev is not available; only listed devices are detected"));
        return;
    }
    FHwdb = udev_hwdb_new(FUdev);
    FMonitor = udev_monitor_new_from_netlink(FUdev, "udev");
    if (FMonitor) {
        // These filters admit the same two kinds that Read accepts: any tty, and USB devices of
        // type usb_device.
        udev_monitor_filter_add_match_subsystem_devtype(FMonitor, "tty", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(FMonitor, "usb", "usb_device");
        // If receiving fails, the monitor is dropped and no notifier is made. Present and the
        // extras still work.
        if (udev_monitor_enable_receiving(FMonitor) < 0) {
            udev_monitor_unref(FMonitor);
            FMonitor = nullptr;
        }
    }
    if (FMonitor) {
        FNotifier = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(FMonitor), QSocketNotifier::Read);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { ReceiveEvents(); });
    }
}

// The timer and the notifier go first, so no callback can run against a monitor that has already
// been released.
TUdevDeviceSource::~TUdevDeviceSource()
{
    FExtraTimer.reset();
    FNotifier.reset();
    if (FMonitor)
        udev_monitor_unref(FMonitor);
    if (FHwdb)
        udev_hwdb_unref(FHwdb);
    if (FUdev)
        udev_unref(FUdev);
}

// Sources are tried in order: the device's database names, the USB parent's database names, and
// then a direct hwdb lookup. For ids 10C4 and EA60, that lookup uses the key "usb:v10C4pEA60".
// After those come the sysfs manufacturer and product, and last ID_VENDOR and ID_MODEL with their
// underscores turned into spaces.
QString TUdevDeviceSource::Describe(udev_device* device, udev_device* usb) const
{
    QString text = Joined(Prop(device, "ID_VENDOR_FROM_DATABASE"), Prop(device, "ID_MODEL_FROM_DATABASE"));
    if (text.isEmpty())
        text = Joined(Prop(usb, "ID_VENDOR_FROM_DATABASE"), Prop(usb, "ID_MODEL_FROM_DATABASE"));
    QString vendor, product;
    if (text.isEmpty() && FHwdb && UsbIds(device, usb, vendor, product)) {
        const QByteArray key = QStringLiteral("usb:v%1p%2").arg(vendor, product).toLatin1();
        QString dbVendor, dbModel;
        // Every entry of the match is walked, and only the two database names are kept.
        udev_list_entry* entry = udev_hwdb_get_properties_list_entry(FHwdb, key.constData(), 0);
        for (; entry; entry = udev_list_entry_get_next(entry)) {
            const QByteArray name = udev_list_entry_get_name(entry);
            if (name == "ID_VENDOR_FROM_DATABASE")
                dbVendor = QString::fromUtf8(udev_list_entry_get_value(entry));
            else if (name == "ID_MODEL_FROM_DATABASE")
                dbModel = QString::fromUtf8(udev_list_entry_get_value(entry));
        }
        text = Joined(dbVendor, dbModel);
    }
    if (text.isEmpty())
        text = Joined(Attr(usb, "manufacturer"), Attr(usb, "product"));
    if (text.isEmpty())
        text = Joined(Prop(device, "ID_VENDOR"), Prop(device, "ID_MODEL")).replace('_', ' ');
    return text;
}

std::optional<TDetectedDevice> TUdevDeviceSource::Read(udev_device* device) const
{
    const QByteArray subsystem = udev_device_get_subsystem(device);
    TDetectedDevice result;
    udev_device* usb = nullptr; // borrowed: owned by the child
    if (subsystem == "tty") {
        // A tty counts only when it hangs under a USB device or its ID_BUS property says usb.
        // Every other tty is skipped.
        usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
        if (!usb && Prop(device, "ID_BUS") != QLatin1String("usb"))
            return std::nullopt;
        result.Class = TDeviceClass::dvcPorts;
    } else if (subsystem == "usb" && QByteArray(udev_device_get_devtype(device)) == "usb_device") {
        usb = device;
        result.Class = TDeviceClass::dvcUSB;
    } else {
        return std::nullopt;
    }
    // The node falls back to DEVNAME. A port without a node is dropped, but a USB device is kept
    // without one.
    result.DeviceNode = QString::fromUtf8(udev_device_get_devnode(device));
    if (result.DeviceNode.isEmpty())
        result.DeviceNode = Prop(device, "DEVNAME");
    if (result.Class == TDeviceClass::dvcPorts && result.DeviceNode.isEmpty())
        return std::nullopt;
    result.Description = Describe(device, usb);
    result.FriendlyName = DeviceFriendlyName(result.Description, result.DeviceNode);
    return result;
}

void TUdevDeviceSource::Enumerate(const char* subsystem, const char* devtype, std::vector<TDetectedDevice>& into)
{
    udev_enumerate* enumerate = udev_enumerate_new(FUdev);
    if (!enumerate)
        return;
    udev_enumerate_add_match_subsystem(enumerate, subsystem);
    if (devtype)
        udev_enumerate_add_match_property(enumerate, "DEVTYPE", devtype);
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry = udev_enumerate_get_list_entry(enumerate);
    for (; entry; entry = udev_list_entry_get_next(entry)) {
        const char* path = udev_list_entry_get_name(entry);
        udev_device* device = udev_device_new_from_syspath(FUdev, path);
        if (!device)
            continue;
        if (std::optional<TDetectedDevice> found = Read(device)) {
            // Each device is remembered under its syspath, so a later remove event can report it
            // as it was read here.
            FKnown[QString::fromUtf8(path)] = *found;
            into.push_back(*found);
        }
        // The result holds only copied text, so the udev device is released right away.
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
}

// FKnown is cleared and rebuilt here. The extras' presence is refreshed too, so the timer will not
// report again what this list already shows.
std::vector<TDetectedDevice> TUdevDeviceSource::Present()
{
    std::vector<TDetectedDevice> result;
    if (FUdev) {
        FKnown.clear();
        Enumerate("tty", nullptr, result);
        Enumerate("usb", "usb_device", result);
    }
    for (size_t i = 0; i < FExtras.size(); ++i) {
        FExtraPresent[i] = ExtraPresent(FExtras[i]);
        if (FExtraPresent[i])
            result.push_back(FExtras[i]);
    }
    return result;
}

// Only changes are reported; an extra that stays present or stays absent says nothing.
void TUdevDeviceSource::CheckExtras()
{
    for (size_t i = 0; i < FExtras.size(); ++i) {
        const bool present = ExtraPresent(FExtras[i]);
        if (present == FExtraPresent[i])
            continue;
        FExtraPresent[i] = present;
        Report(present, FExtras[i]);
    }
}

void TUdevDeviceSource::Report(bool AArrived, const TDetectedDevice& ADevice)
{
    try {
        const TProcDeviceEvent& handler = AArrived ? FOnArrived : FOnRemoved;
        if (handler)
            handler(ADevice);
    } catch (const std::exception& e) {
        // An event handler's failure must not unwind through the event loop.
        if (Log)
            Log->Error(QStringLiteral("Device event: %1").arg(QString::fromUtf8(e.what())));
    }
}

// This drains every queued event, and the loop ends when the monitor has nothing left to give.
void TUdevDeviceSource::ReceiveEvents()
{
    while (udev_device* device = udev_monitor_receive_device(FMonitor)) {
        const QByteArray action = udev_device_get_action(device);
        const QString path = QString::fromUtf8(udev_device_get_syspath(device));
        std::optional<TDetectedDevice> event;
        bool arrived = false;
        // An add is reported only if Read accepts the device, and it is remembered for its
        // removal.
        if (action == "add") {
            event = Read(device);
            if (event)
                FKnown[path] = *event;
            arrived = true;
        } else if (action == "remove") {
            // The record taken on arrival is preferred, because after removal the sysfs attributes
            // are gone. Otherwise the event is read itself, and UsbIds then falls back to the
            // event's properties.
            if (auto known = FKnown.find(path); known != FKnown.end()) {
                event = known->second;
                FKnown.erase(known);
            } else {
                event = Read(device);
            }
        }
        // Other actions leave event empty and are skipped.
        udev_device_unref(device);
        if (!event)
            continue;
        Report(arrived, *event);
    }
}
