#pragma once
// The meters of a user as product name = serial number rows; the serial numbers can be edited,
// and a meter not stored yet is drawn with a red "New" before its product name.
#include <QString>
#include <QWidget>

class QTableWidget;
class TDevice;

class TfrDeviceList : public QWidget
{
    Q_OBJECT
public:
    explicit TfrDeviceList(QWidget* AOwner = nullptr);

    void BeginUpdate();
    void EndUpdate();
    // A new device's row shows "New" and AKey drawn by the list; its key text stays empty.
    void Add(const QString& AKey, const QString& AValue, bool IsNew);
    // A row for the device (its model's categories = its ID code), made the new row and selected.
    void NewDevice(const TDevice& ADevice);

    QString SerialNo(int AIndex) const;
    int Count() const;
    bool EditMode() const { return FEditMode; }
    void SetEditMode(bool AValue);

    int NewDeviceIdx() const { return FNewDeviceIdx; }
    const QString& NewDeviceText() const { return FNewDeviceText; }
    QTableWidget* DeviceList() const { return FDeviceList; }

Q_SIGNALS:
    // A serial number was changed, in edit mode only.
    void OnChange();

private:
    void Retranslate();

    int FNewDeviceIdx = -1;
    QString FNewDeviceText;
    bool FEditMode = false;
    QTableWidget* FDeviceList;
};
