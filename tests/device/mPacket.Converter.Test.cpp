/*
 * Checks how TMeasurementListFactory picks a decoder for a meter model and link chipset, and how
 * each decoder turns downloaded byte blocks into rows. Helpers build cable glucose frames and
 * reader responses byte by byte, while HbA1c and lipid frames start from fixed hex templates with
 * a few bytes overwritten. Tests read rows through Datas and Lines, the progress and converted
 * callbacks, LastValues, and the global log through TLogCapture. The last test feeds seeded random
 * blocks to every decoder to check that rows stay in date order without any read past the input.
 */
#include "device/mPacket.Converter.h"

#include "framework/mLog.CodeSite.h"
#include "framework/mUtils.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <utility>

// Readable failures for texts.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Calendar fields with a full four-digit year; the builders store the year minus 2000.
struct TStamp { int y, mo, d, h, mi; };

// Lays out a 19-byte cable frame. The setting sits at byte 4, then year minus 2000, month, day,
// hour and minute at bytes 5 to 9. The value goes high byte first at 10 and 11, the event at 12,
// and temp low byte first at 15 and 16. For value 0x1234, bytes 10 and 11 hold 0x12 and 0x34,
// which decode to 4660.
QByteArray GlucoseFrame(TStamp t, int value, int event = 0, int setting = 0, int temp = 0)
{
    QByteArray f(19, '\0');
    const int bytes[] = {0x53, 0x30, 0x10, 0x20, setting, t.y - 2000, t.mo, t.d, t.h, t.mi, value >> 8, value & 0xFF,
                         event, 0, 0, temp & 0xFF, temp >> 8, 0, 0};
    for (int i = 0; i < 19; ++i)
        f[i] = char(bytes[i]);
    return f;
}

// Adds the blocks in the given order, so the first item is the first block the decoder sees.
TBytesList List(const std::vector<QByteArray>& items)
{
    TBytesList l;
    for (const QByteArray& b : items)
        l.Add(b);
    return l;
}

// Gives one field of every row as text, row 0 first, so the decoded order fits in a single
// comparison.
QStringList Column(const IMeasurementList& list, const QString& name)
{
    QStringList out;
    for (int i = 0; i < list.Count(); ++i)
        out << list.Datas(i).GetS(name);
    return out;
}

// Puts an observed log sink in place for one test.
class TLogCapture
{
public:
    // Saves the current global Log and restores it in the destructor, so the sink goes away even
    // when an ASSERT ends the test early.
    TLogCapture() : FSaved(Log)
    {
        auto sink = std::make_shared<TLogCodeSite>();
        // Every logged text is appended to Lines for the test to search.
        sink->SetObserver([this](int, const QString& text) { Lines << text; });
        Log = sink;
    }
    ~TLogCapture() { Log = FSaved; }
    QStringList Lines;

private:
    std::shared_ptr<ILog> FSaved;
};

} // namespace

// Matches each built list's concrete type against the expected decoder for its model and chipset.
// Pairs with no decoder must throw EMatchedMeasurementListNotExists with a message that names
// both.
TEST(MeasurementListFactory, DecoderByModelAndLink)
{
    struct Row { TQXModel model; TDvcChipset drv; const char* kind; };
    const Row rows[] = {
        {RX24, dcFelica, "nfc"},    {RX24, dcSIC4310, "nfc"},  {RX24, dcCP210x, "cable"},
        {RX30, dcCP210x, "cable"},  {RX00, dcCP210x, "cable"}, {KT10, dcFelica, "hba1c"},
        {PZ20, dcNone, "hba1c"},    {VB10, dcCP210x, "lipid"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(ModelToStr(r.model).toStdString() + " " + ChipsetToStr(r.drv).toStdString());
        IMeasurementListPtr list = TMeasurementListFactory::Build(r.model, r.drv);
        // Each decoder class is tried in turn and "?" marks any other type, so an unexpected
        // decoder fails the comparison.
        const std::string kind = dynamic_cast<TWyvexGlucoseList*>(list.get())    ? "nfc"
                                 : dynamic_cast<TCP210xGlucoseList*>(list.get()) ? "cable"
                                 : dynamic_cast<TCP210xHbA1cList*>(list.get())   ? "hba1c"
                                 : dynamic_cast<TCP210xFennovaList*>(list.get()) ? "lipid"
                                                                                 : "?";
        EXPECT_EQ(kind, r.kind);
    }
    for (auto [model, drv, text] : {std::tuple{RX51, dcCP210x, "RX51, dcCP210x matched measurements list is not exists"},
                                    std::tuple{RX00, dcFelica, "RX00, dcFelica matched measurements list is not exists"},
                                    std::tuple{qmNone, dcNone, "qmNone, dcNone matched measurements list is not exists"}}) {
        SCOPED_TRACE(text);
        try {
            TMeasurementListFactory::Build(model, drv);
            ADD_FAILURE() << text;
        } catch (const EMatchedMeasurementListNotExists& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
}

// With no blocks, each cable decoder reports a total of 0 and nothing else, signals converted once
// and keeps no rows; Datas(0) then throws EListError.
TEST(MeasurementList, EmptyDownload)
{
    for (TQXModel model : {RX30, KT10, VB10}) {
        SCOPED_TRACE(ModelToStr(model).toStdString());
        IMeasurementListPtr list = TMeasurementListFactory::Build(model, dcCP210x);
        std::vector<std::pair<bool, qint64>> progress;
        int converted = 0;
        list->SetOnProgress([&](bool total, qint64 value) { progress.emplace_back(total, value); });
        list->SetOnConverted([&] { ++converted; });
        list->LoadFromBytes(TBytesList(), 0);
        EXPECT_EQ(progress, (std::vector<std::pair<bool, qint64>>{{true, 0}}));
        EXPECT_EQ(converted, 1);
        EXPECT_EQ(list->Count(), 0);
        EXPECT_EQ(list->LastValues(), "");
        EXPECT_THROW(list->Datas(0), EListError);
    }
}

// The meter sends newest first, but rows come out oldest first. Progress reports the total of 3,
// then each block. In the expected LastValues each entry is the 12-digit stamp, a three-digit
// value with 4660 shown as 999, then the event.
TEST(CableGlucoseList, NewestFirstDownloadGivesRowsOldestFirst)
{
    const TBytesList bytes = List({GlucoseFrame({2024, 3, 7, 9, 15}, 0x1234, 0x10, 0x04, 25),
                                   GlucoseFrame({2024, 3, 6, 21, 0}, 170, 2),
                                   GlucoseFrame({2024, 3, 6, 8, 30}, 95, 0, 0, 0x0119)});
    TCP210xGlucoseList list;
    std::vector<std::pair<bool, qint64>> progress;
    list.SetOnProgress([&](bool total, qint64 value) { progress.emplace_back(total, value); });
    list.LoadFromBytes(bytes, 5);   // the offset means nothing to the cable
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Datas(0).Lines(), QStringList({"Date=2024-03-06 08:30:00.000", "Value=95", "Event=0", "Temp=281"}));
    EXPECT_EQ(list.Datas(2).Lines(), QStringList({"Date=2024-03-07 09:15:00.000", "Value=4660", "Event=16", "Temp=770"}));
    EXPECT_EQ(progress, (std::vector<std::pair<bool, qint64>>{{true, 3}, {false, 1}, {false, 2}, {false, 3}}));
    EXPECT_EQ(list.LastValues(), "20240306083009500,20240306210017002,20240307091599916");
    EXPECT_EQ(bytes.Count(), 3);   // the caller's blocks stay as they were
}

// Whatever order the blocks arrive in, values come out 1, 2, 3 by date. The converted callback
// already sees every row, so the sort is done before it fires.
TEST(CableGlucoseList, OutOfOrderDownloadsAreSortedOldestFirst)
{
    const QByteArray a = GlucoseFrame({2024, 1, 1, 8, 0}, 1), b = GlucoseFrame({2024, 1, 2, 8, 0}, 2),
                     c = GlucoseFrame({2024, 1, 3, 8, 0}, 3);
    const std::vector<std::vector<QByteArray>> orders = {{a, b}, {a, b, c}, {c, a, b}, {b, c, a}, {a, c, b}};
    for (const auto& order : orders) {
        // The address difference gives the case's index in orders.
        SCOPED_TRACE(testing::Message() << "order " << &order - orders.data());
        TCP210xGlucoseList list;
        QStringList datesAtConverted;
        list.SetOnConverted([&] { datesAtConverted = Column(list, "Value"); });
        list.LoadFromBytes(List(order), 0);
        const QStringList values = Column(list, "Value");
        EXPECT_EQ(values, order.size() == 2 ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"}));
        EXPECT_EQ(datesAtConverted.size(), values.size());
    }
}

TEST(CableGlucoseList, EqualDatesKeepTheirOrderThroughTheSort)
{
    // 300 readings on a few distinct minutes, newest first, value = reception index; one late
    // reading received last forces the sort.
    std::vector<QByteArray> frames;
    // i / 60 puts 60 readings on each minute, from i 0 to 59 at 12:50 down to i 240 to 299 at
    // 12:46.
    for (int i = 0; i < 300; ++i)
        frames.push_back(GlucoseFrame({2024, 5, 1, 12, 50 - i / 60}, i));
    // The frames are already newest first, so this list gives the expected row order without a
    // sort.
    TCP210xGlucoseList ordered;
    ordered.LoadFromBytes(List(frames), 0);

    frames.push_back(GlucoseFrame({2024, 5, 2, 0, 0}, 999));
    TCP210xGlucoseList sorted;
    // The extra reading, a day later but received last, is out of order, so this load must sort.
    // Every earlier row must still match ordered row for row, as a stable sort would leave them.
    sorted.LoadFromBytes(List(frames), 0);

    ASSERT_EQ(ordered.Count(), 300);
    ASSERT_EQ(sorted.Count(), 301);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(sorted.Datas(i).Lines(), ordered.Datas(i).Lines()) << i;
    EXPECT_EQ(sorted.Datas(300).GetS("Value"), "999");
    // rows of one minute follow the meter's own order
    EXPECT_EQ(ordered.Datas(0).GetS("Value"), "299");
    EXPECT_EQ(ordered.Datas(59).GetS("Value"), "240");

    // a second download of the same meter gives the same last values
    TCP210xGlucoseList again;
    again.LoadFromBytes(List(frames), 0);
    EXPECT_EQ(again.LastValues(), sorted.LastValues());
}

// Byte 6 is the month and byte 8 the hour in GlucoseFrame, so 13 and 24 make two impossible dates.
// Those two frames are dropped with a log line each, the other three stay, and progress still
// counts all 5 blocks.
TEST(CableGlucoseList, AnImpossibleDateSkipsThatReadingOnly)
{
    QByteArray badMonth = GlucoseFrame({2024, 1, 1, 8, 0}, 7);
    badMonth[6] = 13;
    QByteArray badHour = GlucoseFrame({2024, 1, 1, 8, 0}, 8);
    badHour[8] = 24;
    const TBytesList bytes = List({GlucoseFrame({2024, 1, 3, 8, 0}, 3), badMonth, GlucoseFrame({2024, 1, 2, 8, 0}, 2),
                                   badHour, GlucoseFrame({2024, 1, 1, 8, 0}, 1)});
    TLogCapture log;
    TCP210xGlucoseList list;
    qint64 lastProgress = 0;
    list.SetOnProgress([&](bool, qint64 value) { lastProgress = value; });
    list.LoadFromBytes(bytes, 0);
    EXPECT_EQ(Column(list, "Value"), QStringList({"1", "2", "3"}));
    EXPECT_EQ(lastProgress, 5);
    EXPECT_EQ(log.Lines.filter("dropped").size(), 2);
}

// A frame too short for its layout means the download is not whole: the load fails and keeps no row.
TEST(CableDecoders, AFrameTooShortForItsLayoutFailsTheLoad)
{
    const QByteArray glucose = GlucoseFrame({2024, 1, 2, 8, 0}, 2);
    const QByteArray hba1c = HexToBytes("73402220" "00" "1804010A0B" "0234" "03" "00" "0056" "0000" "00") +
                             QByteArray("  A1C-7\0\0\0\0\0\0\0\0\0", 16);
    const QByteArray lipid = HexToBytes("7350" "19" "21" "00" "1805010708" "0011" "0022" "0033" "0044" "55"
                                        "000000000000" "09" "00" "AA");
    struct Case { const char* name; TQXModel model; QByteArray good; QByteArray shortFrame; QString message; };
    // Each short frame sits between two good ones, and the whole load throws with the decoder's
    // own message.
    const Case cases[] = {
        {"glucose one byte short", RX30, glucose, glucose.left(18), "ABytes Length is shoter then TRX30Measure"},
        {"glucose without its bytes", RX30, glucose, QByteArray(), "ABytes Length is shoter then TRX30Measure"},
        {"HbA1c one byte short", KT10, hba1c, hba1c.left(34), "ABytes Length is shoter then TKT10Measure"},
        {"lipid multi test cut inside its words", VB10, lipid, lipid.left(15), "ABytes Length is shoter then TFennovaMeasure"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IMeasurementListPtr list = TMeasurementListFactory::Build(c.model, dcCP210x);
        // Loading two good frames first means the count of 0 after the failing load shows the
        // earlier rows are gone, not kept.
        list->LoadFromBytes(List({c.good, c.good}), 0);
        ASSERT_EQ(list->Count(), 2);
        try {
            list->LoadFromBytes(List({c.good, c.shortFrame, c.good}), 0);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(list->Count(), 0);
        EXPECT_EQ(list->LastValues(), "");
    }
}

// Seven readings, days 7 down to 1. LastValues keeps days 3 to 7, oldest first, with day 7's 1200
// shown as 999 and day 6's event 0xAA as 170.
TEST(CableGlucoseList, LastValuesTakeTheFiveNewest)
{
    std::vector<QByteArray> frames;
    for (int day = 7; day >= 1; --day)
        frames.push_back(GlucoseFrame({2023, 12, day, 23, 59}, day == 7 ? 1200 : day * 10, day == 6 ? 0xAA : 1));
    TCP210xGlucoseList list;
    list.LoadFromBytes(List(frames), 0);
    EXPECT_EQ(list.LastValues(), "20231203235903001,20231204235904001,20231205235905001,"
                                 "202312062359060170,20231207235999901");
}

TEST(CableHbA1cList, FieldsByModelAndDataReference)
{
    // Copies a fixed frame, then overwrites byte 1 with the model, byte 7 with the day and byte 13
    // with the data reference.
    auto frame = [](int model, int ref, int day) {
        QByteArray f = HexToBytes("73002220" "00" "1804000A0B" "0234" "03" "00" "0056" "0000" "00");
        f[1] = char(model);
        f[7] = char(day);
        f[13] = char(ref);
        return f + QByteArray("  A1C-7\0\0\0\0\0\0\0\0\0", 16);
    };
    // Rows follow the day, so the day 1 frame of model 0x40 becomes row 0. The expected rows show
    // the field set changing with model and reference: 0x40 adds no DataReference, 0x43 adds one,
    // and 0x42 with reference 4 adds DataReference and ValueSE.
    const TBytesList bytes = List({frame(0x42, 4, 3), frame(0x43, 3, 2), frame(0x40, 4, 1)});
    TCP210xHbA1cList list;
    std::vector<qint64> progress;
    list.SetOnProgress([&](bool, qint64 value) { progress.push_back(value); });
    list.LoadFromBytes(bytes, 0);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Datas(0).Lines(), QStringList({"Date=2024-04-01 10:11:00.000", "Value=564", "Event=3", "BarCode=A1C-7"}));
    EXPECT_EQ(list.Datas(1).Lines(),
              QStringList({"Date=2024-04-02 10:11:00.000", "Value=564", "DataReference=3", "Event=3", "BarCode=A1C-7"}));
    EXPECT_EQ(list.Datas(2).Lines(), QStringList({"Date=2024-04-03 10:11:00.000", "Value=564", "DataReference=4",
                                                  "ValueSE=86", "Event=3", "BarCode=A1C-7"}));
    // Progress gives a total of 3, then 3, 2, 1.
    EXPECT_EQ(progress, (std::vector<qint64>{3, 3, 2, 1}));
}

TEST(CableFennovaList, RowsOfLipidFrames)
{
    // Copies a fixed lipid frame, then overwrites byte 2 with the length, byte 3 with the message
    // and byte 7 with the day.
    auto frame = [](int length, int message, int day) {
        QByteArray f = HexToBytes("7350" "00" "00" "00" "1805000708" "0011" "0022" "0033" "0044" "55"
                                  "000000000000" "09" "00" "AA");
        f[2] = char(length);
        f[3] = char(message);
        f[7] = char(day);
        return f;
    };
    // The third frame is cut to 22 bytes and still decodes, unlike the 15-byte lipid frame that
    // fails a load above. The two frames of message 0x21 differ only in length and day, yet their
    // rows fill different fields, so the length byte decides how the words are read.
    const TBytesList bytes = List({frame(0x19, 0x21, 3), frame(0x17, 0x21, 2), frame(0x19, 0x24, 1).left(22)});
    TCP210xFennovaList list;
    list.LoadFromBytes(bytes, 0);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Datas(0).Lines(), QStringList({"Date=2024-05-01 07:08:00.000", "TotalCholesterol=0", "Triglycerides=0",
                                                  "HDLCholesterol=17", "BloodGlucose=0", "Event=0", "TestedKind=ltkHDL"}));
    EXPECT_EQ(list.Datas(1).Lines(), QStringList({"Date=2024-05-02 07:08:00.000", "TotalCholesterol=17", "Triglycerides=34",
                                                  "HDLCholesterol=51", "BloodGlucose=0", "Event=9", "TestedKind=ltkMulti"}));
    EXPECT_EQ(list.Datas(2).GetS("BloodGlucose"), "17");
    EXPECT_EQ(list.Datas(2).GetS("HDLCholesterol"), "68");
    EXPECT_EQ(list.LastValues(), "20240501070800000,20240502070800009,20240503070800009");
}

namespace {

// One reader record. A zero year writes byte 0, which makes Empty all zero bytes.
struct TRecord { TStamp t; int value; int event; };

// An NFC measurement response: AOffSet prefix bytes, 13 bytes before the block count, then records.
QByteArray NfcResponse(int offset, int blockCnt, const std::vector<TRecord>& records)
{
    QByteArray r(offset + 13, '\x07');
    r.append(char(blockCnt));
    for (const TRecord& rec : records) {
        const int b[] = {rec.t.y ? rec.t.y - 2000 : 0, rec.t.mo, rec.t.d, rec.t.h, rec.t.mi, rec.value >> 8,
                         rec.value & 0xFF, rec.event};
        for (int x : b)
            r.append(char(x));
    }
    return r;
}

const TRecord Empty{{0, 0, 0, 0, 0}, 0, 0};

} // namespace

// Each case decodes its responses at its offset and checks the values, oldest first. Progress must
// report the response count as its total and end on it.
TEST(WyvexGlucoseList, RecordsOfResponses)
{
    auto rec = [](int day, int value) { return TRecord{{2024, 2, day, 7, 30}, value, 1}; };
    struct Case { const char* name; int offset; std::vector<QByteArray> responses; QStringList values; };
    // A block holds two records, so three blocks stop before the seventh record, and an all-zero
    // record ends its response even when the count allows more. A cut record or a count beyond the
    // data stops at the last whole record. A response too short to hold its count, and an empty
    // one, give no rows but still count in progress.
    const std::vector<Case> cases = {
        {"three blocks hold six records", 0, {NfcResponse(0, 3, {rec(1, 1), rec(2, 2), rec(3, 3), rec(4, 4), rec(5, 5), rec(6, 6), rec(7, 7)})},
         {"1", "2", "3", "4", "5", "6"}},
        {"SIC4310 responses start one byte later", 1, {NfcResponse(1, 1, {rec(1, 1), rec(2, 2)})}, {"1", "2"}},
        {"an empty record ends the response", 0, {NfcResponse(0, 2, {rec(1, 1), Empty, rec(3, 3), rec(4, 4)})}, {"1"}},
        {"a record missing its last byte is not decoded", 0, {NfcResponse(0, 1, {rec(1, 1), rec(2, 2)}).chopped(1)}, {"1"}},
        {"more blocks than bytes", 0, {NfcResponse(0, 200, {rec(1, 1)})}, {"1"}},
        {"too short for its block count", 0, {NfcResponse(0, 1, {}).left(13), QByteArray()}, {}},
        {"newest first within and across responses", 0,
         {NfcResponse(0, 1, {rec(9, 9), rec(8, 8)}), NfcResponse(0, 1, {rec(7, 7), rec(6, 6)})}, {"6", "7", "8", "9"}},
        {"an impossible date skips that record only", 0,
         {NfcResponse(0, 2, {rec(1, 1), TRecord{{2024, 13, 1, 0, 0}, 5, 0}, rec(3, 3), rec(4, 4)}), NfcResponse(0, 1, {rec(5, 5)})},
         {"1", "3", "4", "5"}},
        {"an impossible date mid-block keeps the records after it", 0,
         {NfcResponse(0, 8, {rec(1, 1), TRecord{{2024, 2, 30, 0, 0}, 5, 0}, rec(3, 3), rec(4, 4), rec(5, 5), rec(6, 6),
                             rec(7, 7), rec(8, 8), rec(9, 9), rec(10, 10), rec(11, 11), rec(12, 12), rec(13, 13),
                             rec(14, 14), rec(15, 15), rec(16, 16)})},
         {"1", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBytesList bytes;
        for (const QByteArray& r : c.responses)
            bytes.Add(r);
        TWyvexGlucoseList list;
        std::vector<std::pair<bool, qint64>> progress;
        list.SetOnProgress([&](bool total, qint64 value) { progress.emplace_back(total, value); });
        list.LoadFromBytes(bytes, c.offset);
        EXPECT_EQ(Column(list, "Value"), c.values);
        // One total report plus one per response, whether or not it held rows.
        ASSERT_EQ(progress.size(), c.responses.size() + 1);
        EXPECT_EQ(progress.front(), std::make_pair(true, qint64(c.responses.size())));
        EXPECT_EQ(progress.back().second, qint64(c.responses.size()));
    }
}

// The second record's day 32 fails to decode. The first record is kept, with value 0x0102 as 258
// and event 0x20 as 32. The log gets an exception line and a dump of the bad record's date, value
// and event bytes.
TEST(WyvexGlucoseList, RowFieldsAndDecodingErrorLog)
{
    TLogCapture log;
    TWyvexGlucoseList list;
    list.LoadFromBytes(List({NfcResponse(0, 1, {TRecord{{2025, 12, 31, 23, 59}, 0x0102, 0x20},
                                                TRecord{{2025, 1, 32, 0, 0}, 0xABCD, 0x11}})}),
                       0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Datas(0).Lines(), QStringList({"Date=2025-12-31 23:59:00.000", "Value=258", "Event=32"}));
    EXPECT_TRUE(log.Lines.contains("LoadFromBytes.Exception"));
    EXPECT_EQ(log.Lines.filter("[ABytes[0/0], LBlockDataCnt[2, 2], IdxMeasure21, BlockCnt: 1]").size(), 1);
    EXPECT_TRUE(log.Lines.contains("Date[0]: 19"));
    EXPECT_TRUE(log.Lines.contains("Value[0]: AB CD"));
    EXPECT_TRUE(log.Lines.contains("Event[0]: 11"));
}

TEST(MeasurementList, ArbitraryBytesNeverCrash)
{
    // Random blocks of every length through every decoder: only rows or nothing, never a read past the end.
    QRandomGenerator rng(1234);
    TBytesList bytes;
    for (int i = 0; i < 400; ++i) {
        QByteArray b(int(rng.bounded(60)), '\0');
        for (char& c : b)
            c = char(rng.bounded(256));
        bytes.Add(b);
    }
    for (auto [model, drv] : {std::pair{RX30, dcCP210x}, std::pair{RX24, dcFelica}, std::pair{KT10, dcCP210x},
                              std::pair{VB10, dcCP210x}}) {
        SCOPED_TRACE(ModelToStr(model).toStdString());
        IMeasurementListPtr list = TMeasurementListFactory::Build(model, drv);
        // The same list loads twice, at offsets 0 and 1, so the check below sees the second load's
        // rows. Those are none if it threw, as the short-frame test shows for the cable decoders.
        for (int offset : {0, 1}) {
            try {
                list->LoadFromBytes(bytes, offset);
            } catch (const Exception&) {
                // a cable download with a short frame is refused whole
            }
        }
        // Rows must be in non-decreasing date order, whatever the bytes held.
        for (int i = 1; i < list->Count(); ++i)
            EXPECT_LE(list->Datas(i - 1).GetD("Date"), list->Datas(i).GetD("Date"));
    }
}
