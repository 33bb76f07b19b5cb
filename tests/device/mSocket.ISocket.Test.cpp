#include "device/mSocket.ISocket.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class TTestSocket : public TSocket
{
public:
    void Connect(const TStringList*) override { SetListen(true); }
    void Disconnect() override { SetListen(false); }
    void Receive(const QByteArray& bytes) { BytesBuffer().Add(bytes); }
};

} // namespace

TEST(Socket, StartsClosedAndEmpty)
{
    auto s = std::make_shared<TTestSocket>();
    EXPECT_FALSE(s->Listen());
    EXPECT_EQ(s->Scenario(), psNone);
    EXPECT_EQ(s->Infos().Count(), 0);
    EXPECT_EQ(s->BytesCount(), 0);
    EXPECT_FALSE(s->OnBeginTrans());
    EXPECT_FALSE(s->OnStep());
    std::shared_ptr<ISocket> link = s;
    link->Connect(nullptr);
    EXPECT_TRUE(link->Listen());
    link->Disconnect();
    EXPECT_FALSE(link->Listen());
}

TEST(Socket, InfoAccessors)
{
    TTestSocket s;
    s.SetInfoStrs("Cnt", "300");
    s.SetInfoStrs("Model", "abc");
    s.SetInfoInts("Type", 83);
    EXPECT_EQ(s.InfoInts("Cnt"), 300);
    EXPECT_EQ(s.InfoInts("cnt"), 300);   // names ignore case
    EXPECT_EQ(s.InfoInts("Model"), 0);
    EXPECT_EQ(s.InfoInts("Missing"), 0);
    EXPECT_EQ(s.InfoStrs("Missing"), "");
    EXPECT_EQ(s.InfoStrs("Type"), "83");
    s.SetInfoStrs("Model", "");
    EXPECT_FALSE(s.Infos().Exists("Model"));

    TStringList snapshot = s.Infos();
    s.ModifyInfos([](TStringList& infos) {
        infos.SetS("ID", "0B0C0E");
        infos.SetS("IDCode", QString(32, 'A'));
    });
    EXPECT_FALSE(snapshot.Exists("ID"));   // a snapshot does not follow later writes
    EXPECT_EQ(s.InfoStrs("IDCode"), QString(32, 'A'));
    s.ClearInfos();
    EXPECT_EQ(s.Infos().Count(), 0);
}

TEST(Socket, ClearBufferEmptiesReceivedRecords)
{
    TTestSocket s;
    s.Receive(QByteArray("\x01", 1));
    s.Receive(QByteArray("\x02", 1));
    EXPECT_EQ(s.BytesCount(), 2);
    EXPECT_EQ(s.Bytes()[1], QByteArray("\x02", 1));
    s.ClearBuffer();
    EXPECT_EQ(s.BytesCount(), 0);
}

TEST(Socket, SettingAHandlerReplacesTheFormer)
{
    TTestSocket s;
    int first = 0, second = 0;
    s.SetOnBeginTrans([&] { ++first; });
    s.SetOnBeginTrans([&] { ++second; });
    s.OnBeginTrans()();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    TPacketScenario got = psNone;
    s.SetOnScenarioReq([](TPacketScenario& sc) { sc = psWriteDate; });
    s.OnScenarioReq()(got);
    EXPECT_EQ(got, psWriteDate);
    s.SetOnScenarioReq(nullptr);
    EXPECT_FALSE(s.OnScenarioReq());

    // the released handler's captures go with it
    auto token = std::make_shared<int>(1);
    s.SetOnEndTrans([token](TPacketScenario, bool, const QByteArray&) {});
    EXPECT_EQ(token.use_count(), 2);
    s.SetOnEndTrans({});
    EXPECT_EQ(token.use_count(), 1);
}

TEST(Socket, WorkerWritesWhileGuiReads)
{
    TTestSocket s;
    s.SetInfoStrs("Model", "49");
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 2000; ++i) {
            s.ModifyInfos([i](TStringList& infos) {
                infos.SetS("ID", QString::number(i));
                infos.SetS("IDCode", QString::number(i));
            });
            s.SetOnDateTimeReq([](TDateTime&) {});
        }
        done = true;
    });
    int torn = 0;
    while (!done) {
        const TStringList infos = s.Infos();
        torn += infos.GetS("ID") != infos.GetS("IDCode");
        (void)s.InfoInts("Model");
        (void)s.OnDateTimeReq();
    }
    worker.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(s.InfoInts("ID"), 1999);
}
