// The NFC clock rule at its boundary: a link of our own stands in for the reader, so the meter's
// clock can be set to the second (a tag's clock has whole minutes only).
#include "MainFixture.h"

#include <gtest/gtest.h>

namespace {

// Stands in for the reader's link: connecting and disconnecting only switch listening on and off,
// and the test drives the transaction callbacks itself.
class TFakeReaderLink : public TSocket
{
public:
    void Connect(const TStringList*) override { SetListen(true); }
    void Disconnect() override { SetListen(false); }
    void ClearBuffer() override {}

    // Asks the controller which step comes next by calling its scenario request with psNone and
    // returning whatever the controller puts there.
    TPacketScenario Ask()
    {
        TPacketScenario s = psNone;
        OnScenarioReq()(s);
        return s;
    }
};

} // namespace

TEST(MainReaderClock, MoreThan61SecondsOffWritesTheDateFirst)
{
    struct TCase { int secondsOff; TPacketScenario next; };
    // The boundary lies between 61 and 62 seconds in either direction: up to 61 seconds off, the
    // readings are read next; from 62 seconds off, the date is written first.
    for (const TCase c : {TCase{61, psReadMeasurements}, TCase{-61, psReadMeasurements}, TCase{62, psWriteDate},
                          TCase{-3600, psWriteDate}}) {
        SCOPED_TRACE(testing::Message() << c.secondsOff << " s off");
        auto link = std::make_shared<TFakeReaderLink>();
        // The factory returns the same link for any chipset, so the socket found below is this
        // link and the test can drive it directly.
        TMainFixture fixture([link](TDvcChipset) { return link; });
        fixture.Devices->AddReader(false);
        fixture.Socket().FindDevices();
        fixture.Main().DeviceFind();
        ASSERT_EQ(fixture.Socket().Socket(), link);
        link->WriteInfo(ikNFCTag, NFCTagToStr(ntFelica));

        // The order follows a real exchange: begin the transaction, expect a device-info read,
        // fill in the count and the clock, announce the ID, then end the info read with success.
        link->OnBeginTrans()();
        ASSERT_EQ(link->Ask(), psReadDvcInfo);
        link->WriteInfo(ikCnt, 3);
        // The meter's clock is set to now minus the offset, so an offset of 62 puts the meter 62
        // seconds behind.
        link->ModifyInfos([&](TStringList& infos) { SetInfo(infos, ikDate, IncSecond(Now(), -c.secondsOff)); });
        link->OnSendingID()();
        link->OnEndTrans()(psReadDvcInfo, true, {});
        EXPECT_EQ(link->Ask(), c.next) << c.secondsOff << " s off";
    }
}

TEST(MainReaderClock, UnreadableDateCountsAsNow)
{
    auto link = std::make_shared<TFakeReaderLink>();
    TMainFixture fixture([link](TDvcChipset) { return link; });
    fixture.Devices->AddReader(false);
    fixture.Socket().FindDevices();
    fixture.Main().DeviceFind();
    link->WriteInfo(ikNFCTag, NFCTagToStr(ntFelica));
    link->OnBeginTrans()();
    link->WriteInfo(ikCnt, 3);
    // A date that cannot be parsed is taken as now, so the controller goes straight to reading the
    // measurements instead of writing the date.
    link->ModifyInfos([](TStringList& infos) { infos.SetS(ikDate.Name(), "garbage"); });
    link->OnSendingID()();
    link->OnEndTrans()(psReadDvcInfo, true, {});
    EXPECT_EQ(link->Ask(), psReadMeasurements);
}
