/*
 * Checks the model records without a database: parsing of last-value and date texts, and how
 * TDevice, TGlucose, TUser and TOption build, copy and derive their fields. Row builds the named
 * fields a TGlucose reads, and NearNow allows five seconds for values that fall back to the
 * current time.
 */
#include "model/m.db.h"
#include "device/mDevice.InfoKeys.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

TStringList Row(const QString& date, int value, int event)
{
    TStringList row;
    row.SetS("Date", date);
    row.SetI("Value", value);
    row.SetI("Event", event);
    return row;
}

bool NearNow(TDateTime t) { return SecondsBetween(t, Now()) < 5; }

} // namespace

TEST(TLastValue, ItemsOfSeventeenCharactersOrMore)
{
    // Read from the cases: characters 0 to 11 are the date, the next 3 the value and the rest the
    // event. For example, "20240131080599902" gives date 202401310805, value 999 and event 02 = 2.
    // A part that is not a number reads as 0, and fewer than 17 characters throws.
    const struct { const char* text; bool ok; const char* date; int value; int event; } cases[] = {
        {"20240131080512316", true, "202401310805", 123, 16},
        {"20240131080599902", true, "202401310805", 999, 2},
        {"2024013108051x316", true, "202401310805", 0, 16},
        {"202401310805123ab", true, "202401310805", 123, 0},
        {"202401310805123128", true, "202401310805", 123, 128},   // three-digit event
        {"2024013108051231", false, "", 0, 0},
        {"", false, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.ok) {
            try {
                TLastValue::Create(c.text);
                ADD_FAILURE() << c.text;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), "Error parameter \"AValues\"'s Length is diffrent");
            }
            continue;
        }
        const TLastValue v = TLastValue::Create(c.text);
        EXPECT_EQ(v.DateTime, c.date) << c.text;
        EXPECT_EQ(v.Value, c.value) << c.text;
        EXPECT_EQ(v.Event, c.event) << c.text;
    }
}

TEST(TLastValue, SameDateTimeToTheMillisecond)
{
    // The 12-character date has no seconds, so it matches only 08:05:00.000 exactly. A bad date
    // throws only when compared, not when created.
    const TLastValue v = TLastValue::Create("20240131080512316");
    EXPECT_TRUE(v.SameDateTime(EncodeDateTime(2024, 1, 31, 8, 5, 0, 0)));
    EXPECT_FALSE(v.SameDateTime(EncodeDateTime(2024, 1, 31, 8, 5, 30, 0)));
    EXPECT_FALSE(v.SameDateTime(EncodeDateTime(2024, 1, 31, 8, 5, 0, 1)));
    EXPECT_FALSE(v.SameDateTime(EncodeDateTime(2024, 1, 30, 8, 5, 0, 0)));
    EXPECT_THROW(TLastValue::Create("2024ab31080512316").SameDateTime(0), EConvertError);
}

TEST(DateText, ReadByPositionOrNow)
{
    // Only a full yyyy-mm-dd hh:nn:ss.zzz text is read. A missing time, an impossible date,
    // letters or an empty text fall back to the current time.
    EXPECT_EQ(DateTextToDateTime("2024-02-29 13:45:07.250"), EncodeDateTime(2024, 2, 29, 13, 45, 7, 250));
    for (const char* bad : {"2024-02-29", "2023-02-29 13:45:07.250", "abcd-02-29 13:45:07.250", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(NearNow(DateTextToDateTime(bad)));
    }
}

TEST(TDevice, FromDeviceInformationAndLastValues)
{
    TStringList info;
    SetInfo(info, ikModel, 7);
    SetInfo(info, ikID, "0A1B");
    SetInfo(info, ikIDCode, "FF");
    // The ID code joins ikID and ikIDCode ("0A1B" + "FF"). A new device has no ID yet and is
    // marked dirty.
    TDevice d(info, 5);
    EXPECT_EQ(d.Kind(), 0);   // the reader records no ikType
    EXPECT_EQ(d.Model(), 7);
    EXPECT_EQ(d.DeviceIDCode(), "0A1BFF");
    EXPECT_EQ(d.UserID(), 5);
    EXPECT_EQ(d.ID(), 0);
    EXPECT_EQ(d.ObjStatus(), osDirty);

    EXPECT_EQ(d.LastValueCount(), 0);
    // Items are comma-separated; the second has 18 characters, so its event has three digits.
    d.SetLastValues("20240131080512316,202401310905200128");
    EXPECT_EQ(d.LastValueCount(), 2);
    EXPECT_EQ(d.LastValue(1).Event, 128);

    TDevice other;
    other.SetID(9);
    other.SetUserID(3);
    other.SetSerialNo("S1");
    other.SetLastValues("x");
    d.SetSyncDate("2024-01-01 00:00:00.000");
    // Assign copies the device data and sync date but keeps the target's ID, user ID, serial
    // number and last values.
    other.Assign(d);
    EXPECT_EQ(other.DeviceIDCode(), "0A1BFF");
    EXPECT_EQ(other.SyncDate(), d.SyncDate());
    EXPECT_EQ(other.ID(), 9);
    EXPECT_EQ(other.UserID(), 3);
    EXPECT_EQ(other.SerialNo(), "S1");
    EXPECT_EQ(other.LastValues(), "x");
}

TEST(TGlucose, FromADecodedRow)
{
    TUser user;
    user.SetID(4);
    // The user ID comes from the owner; the device ID is the second argument.
    TGlucose owned(&user, 2, Row("2024-01-31 08:05:00.000", 123, 16));
    EXPECT_EQ(owned.UserID(), 4);
    EXPECT_EQ(owned.Owner(), &user);
    EXPECT_EQ(owned.DeviceID(), 2);
    EXPECT_EQ(owned.Value(), 123);
    EXPECT_EQ(owned.Event(), 16);
    EXPECT_EQ(owned.DateTime(), EncodeDateTime(2024, 1, 31, 8, 5, 0, 0));

    owned.SetOwner(nullptr);   // ignored
    EXPECT_EQ(owned.Owner(), &user);

    TDevice device;
    device.SetID(8);
    device.SetUserID(6);
    // Built from a device, the glucose takes the device's user ID, and the device's ID as its
    // device ID.
    TGlucose download(device, Row("2024-01-31 08:05:00.000", 99, 2));
    EXPECT_EQ(download.UserID(), 6);
    EXPECT_EQ(download.DeviceID(), 8);
}

TEST(TUser, LastSyncDateIsTheLatestDevice)
{
    TUser user;
    TDateTime date = 1;
    // With no device holding a sync date, LastSyncDate returns false but still writes -657434.0
    // into the output.
    EXPECT_FALSE(user.LastSyncDate(date));
    EXPECT_EQ(date, -657434.0);
    user.Devices().push_back(std::make_unique<TDevice>());
    EXPECT_FALSE(user.LastSyncDate(date));
    user.Devices().back()->SetSyncDate("2024-03-01 10:00:00.000");
    user.Devices().push_back(std::make_unique<TDevice>());
    user.Devices().back()->SetSyncDate("2024-05-01 10:00:00.000");
    user.Devices().push_back(std::make_unique<TDevice>());
    user.Devices().back()->SetSyncDate("2024-04-01 10:00:00.000");
    // The latest date wins whatever the order: May beats the April added after it.
    EXPECT_TRUE(user.LastSyncDate(date));
    EXPECT_EQ(date, EncodeDateTime(2024, 5, 1, 10, 0, 0, 0));
}

TEST(TOption, PasswordIsStoredEnciphered)
{
    TOption option;
    option.SetPassword("Geheim-1ä");
    EXPECT_NE(option.Password(), "Geheim-1ä");
    // The length is that of padded base64 over two bytes per character: 9 characters make 18
    // bytes, and 4*((18+2)/3) = 24 characters.
    EXPECT_EQ(option.Password().size(), 4 * ((2 * 9 + 2) / 3));
    EXPECT_EQ(option.GetPassword(), "Geheim-1ä");
    option.SetPassword("");
    EXPECT_EQ(option.Password(), "");

    option.SetPassword("abc");
    // Another key makes the stored text read back as something else. After an empty key text the
    // key is 13 characters long and the password reads back again.
    TOption::SetKeyText("Another13Char");
    EXPECT_NE(option.GetPassword(), "abc");
    TOption::SetKeyText("");
    EXPECT_EQ(option.GetPassword(), "abc");
    EXPECT_EQ(TOption::KeyText().size(), 13);
}
