/*
 * Tests of the TWyvexDll wrapper against SimReader, a simulated reader library: each fixture test
 * opens the port in SetUp and closes it in TearDown, scripts what the next library call returns,
 * then checks the wrapper's result, its answer buffer and its error state. The library test
 * installs a log sink and a library path that cannot be loaded, then checks how the library file
 * name falls back first to an environment variable and then to a default.
 */
#include "device/mWyvex.Dll.h"

#include "SimReader.h"
#include "framework/mLog.CodeSite.h"
#include "framework/mUtils.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

namespace {

class WyvexDll : public ::testing::Test
{
protected:
    // Every fixture test starts with an open port; a failed open stops the test before its body
    // runs.
    void SetUp() override { ASSERT_TRUE(TWyvexDll::InitPort()); }
    void TearDown() override
    {
        TWyvexDll::Close();
        // The simulator counts calls whose arguments it rejected, and any such call fails the test
        // here.
        EXPECT_EQ(Sim.BadArguments(), 0);
    }
    SimReader Sim;
};

TEST_F(WyvexDll, OpensThePortAndReadsTheVersion)
{
    EXPECT_TRUE(TWyvexDll::PortOpen());
    EXPECT_EQ(Sim.PortOpen(), 1);
    // Right after a successful open the wrapper reports error code 100 and Success is false, so
    // Success does not simply mean the port is open.
    EXPECT_EQ(TWyvexDll::ErCode(), 100);
    EXPECT_FALSE(TWyvexDll::Success());
    EXPECT_EQ(TWyvexDll::Version(), "7");
    TWyvexDll::Close();
    EXPECT_FALSE(TWyvexDll::PortOpen());
    EXPECT_EQ(Sim.PortOpen(), 0);

    // Scripting a return of 0 makes the next open fail; the port stays closed and the error code
    // follows the scripted value.
    Sim.Script("DE_InitPort", 0);
    EXPECT_FALSE(TWyvexDll::InitPort());
    EXPECT_FALSE(TWyvexDll::PortOpen());
    EXPECT_EQ(TWyvexDll::ErCode(), 0);
}

TEST_F(WyvexDll, KeepsOnlyAnswersThatFitAndMatch)
{
    struct Case
    {
        const char* name;
        const char* call;
        int code;
        QByteArray data;
        // The length the simulated call reports back: AsData reports the real size of data, while
        // any other value is reported as given, even when it disagrees with data.
        int reported;
        std::function<bool()> run;
        bool result;
        QString buffer;
    };
    // An answer is kept only when the call succeeds and its reported length is neither negative
    // nor too large (1025 for polling and 257 for a block read are refused), and an idle answer
    // must have at least three bytes. A refused answer empties the buffer, but an idle answer with
    // a different value is kept even though the call returns false.
    const std::vector<Case> cases = {
        {"polling answer", "DE_Polling", 0, QByteArray::fromHex("5012010102"), SimReader::AsData,
         [] { return TWyvexDll::Polling(QByteArray::fromHex("50060012FC0000C0")); }, true, "5012010102"},
        {"polling without bytes", "DE_Polling", 0, {}, 0,
         [] { return TWyvexDll::Polling(QByteArray::fromHex("00")); }, false, ""},
        {"polling failure", "DE_Polling", 5, QByteArray::fromHex("01"), SimReader::AsData,
         [] { return TWyvexDll::Polling(QByteArray::fromHex("00")); }, false, ""},
        {"polling longer than its buffer", "DE_Polling", 0, QByteArray(16, 'x'), 1025,
         [] { return TWyvexDll::Polling(QByteArray::fromHex("00")); }, false, ""},
        {"polling negative length", "DE_Polling", 0, QByteArray(4, 'x'), -5,
         [] { return TWyvexDll::Polling(QByteArray::fromHex("00")); }, false, ""},
        {"idle answer of a tag", "DEA_Idle_Req", 0, QByteArray::fromHex("004400"), SimReader::AsData,
         [] { return TWyvexDll::IdleReq(); }, true, "004400"},
        {"idle answer of something else stays", "DEA_Idle_Req", 0, QByteArray::fromHex("004401"), SimReader::AsData,
         [] { return TWyvexDll::IdleReq(); }, false, "004401"},
        {"idle answer too short", "DEA_Idle_Req", 0, QByteArray::fromHex("0044"), SimReader::AsData,
         [] { return TWyvexDll::IdleReq(); }, false, ""},
        {"anti-collision", "DEA_AntiSelLevel", 0, QByteArray::fromHex("43101122"), SimReader::AsData,
         [] { return TWyvexDll::AntiSelLevel(); }, true, "43101122"},
        {"block read", "DEA_Read", 0, QByteArray(16, '\x11'), SimReader::AsData, [] { return TWyvexDll::Read(53); }, true,
         QString(32, '1')},
        {"block read longer than its buffer", "DEA_Read", 0, QByteArray(16, '\x11'), 257,
         [] { return TWyvexDll::Read(53); }, false, ""},
        {"block read failure", "DEA_Read", 9, {}, 0, [] { return TWyvexDll::Read(53); }, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sim.Script(c.call, c.code, c.data, c.reported);
        EXPECT_EQ(c.run(), c.result);
        // Both views of the buffer must agree: GetBufferStr gives hex text and Buffer gives the
        // bytes, so 16 bytes of 0x11 read as 32 '1' characters.
        EXPECT_EQ(TWyvexDll::GetBufferStr(), c.buffer);
        EXPECT_EQ(BytesToHex(TWyvexDll::Buffer()), c.buffer);
    }
}

TEST_F(WyvexDll, BlockWriteLeavesTheBufferAlone)
{
    // The write needs a simulated tag in the field; the Read before it fills the buffer so the
    // test can show the write leaves it untouched.
    const int tag = Sim.AddTag(SimReader::SIC4310);
    Sim.Enter(tag);
    Sim.Script("DEA_Read", 0, QByteArray::fromHex("0A0B"));
    ASSERT_TRUE(TWyvexDll::Read(1));
    const QByteArray block = QByteArray::fromHex("00000004000118087276000000070100");
    EXPECT_TRUE(TWyvexDll::Write(53, block));
    EXPECT_EQ(TWyvexDll::GetBufferStr(), "0A0B");
    QByteArray stored(16, '\0');
    // The simulator's copy of block 53 holds all 16 bytes exactly as written.
    ASSERT_EQ(Sim.GetBlock(tag, 53, reinterpret_cast<unsigned char*>(stored.data())), 16);
    EXPECT_EQ(stored, block);
    Sim.Leave();
    // Once the tag has left the field, the same write fails.
    EXPECT_FALSE(TWyvexDll::Write(53, block));
}

TEST_F(WyvexDll, BuzzerAndRfStopAtTheFirstFailure)
{
    QElapsedTimer timer;
    timer.start();
    // A failing buzzer-on call must end BuzzerPlay at once, well under its 400 ms, with no
    // buzzer-off call and with the failing code kept.
    Sim.Fail("DE_BuzzerOn", 4);
    EXPECT_FALSE(TWyvexDll::BuzzerPlay(400));
    EXPECT_LT(timer.elapsed(), 300);
    EXPECT_EQ(Sim.Calls("DE_BuzzerOff"), 0);
    EXPECT_EQ(TWyvexDll::ErCode(), 4);
    EXPECT_TRUE(TWyvexDll::BuzzerPlay(1));
    EXPECT_EQ(Sim.Calls("DE_BuzzerOff"), 1);

    // RFRefresh turns RF off before turning it on, and a failed off skips the on call; the message
    // reads as a reader error until a later call succeeds.
    Sim.Fail("DE_RFOff", 6);
    EXPECT_FALSE(TWyvexDll::RFRefresh());
    EXPECT_EQ(Sim.Calls("DE_RFOn"), 0);
    EXPECT_EQ(TWyvexDll::ErMsg(), "Reader error");
    EXPECT_TRUE(TWyvexDll::RFRefresh());
    EXPECT_EQ(Sim.Calls("DE_RFOn"), 1);
    EXPECT_TRUE(TWyvexDll::Success());
    EXPECT_EQ(TWyvexDll::ErMsg(), "Success");
}

TEST(WyvexDllLibrary, MissingLibraryLeavesTheReaderUnusableAndSaysSo)
{
    auto sink = std::make_shared<TLogCodeSite>();
    QStringList errors;
    sink->SetObserver([&](int type, const QString& text) {
        if (type == lmtError)
            errors << text;
    });
    // Log is global, so it is reset before the test ends; until then, the sink's observer collects
    // only error lines.
    Log = sink;
    // A path in the current directory where no library exists makes every later call fail.
    TWyvexDll::SetLibraryFile(QDir::current().filePath("libDualCardDll.so"));
    EXPECT_FALSE(TWyvexDll::InitPort());
    EXPECT_FALSE(TWyvexDll::Loaded());
    EXPECT_FALSE(TWyvexDll::PortOpen());
    // Without a loaded library, each call returns false or an empty version.
    EXPECT_FALSE(TWyvexDll::Polling(QByteArray::fromHex("00")));
    EXPECT_FALSE(TWyvexDll::IdleReq());
    EXPECT_FALSE(TWyvexDll::BuzzerPlay(1));
    EXPECT_EQ(TWyvexDll::Version(), "");
    TWyvexDll::Close();
    ASSERT_FALSE(errors.isEmpty());
    // The first error names the file and says it cannot be loaded.
    EXPECT_TRUE(errors.first().contains("libDualCardDll.so")) << errors.first().toStdString();
    EXPECT_TRUE(errors.first().contains("can not be loaded")) << errors.first().toStdString();
    Log.reset();

    // The file comes from the environment when no file is set.
    TWyvexDll::SetLibraryFile(QString());
    // With no file set, LibraryFile reads the environment variable; with neither set, it falls
    // back to the bare name libDualCardDll.so.
    qputenv(TWyvexDll::LibraryFileVariable, "/elsewhere/libreader.so");
    EXPECT_EQ(TWyvexDll::LibraryFile(), "/elsewhere/libreader.so");
    qunsetenv(TWyvexDll::LibraryFileVariable);
    EXPECT_EQ(TWyvexDll::LibraryFile(), "libDualCardDll.so");
}

}   // namespace
