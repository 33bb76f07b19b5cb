/*
 * Checks the lookup helpers around meter models: turning a model byte into its enumerator, product
 * name and category, turning enumerators into text and back, family membership, serial step
 * decoding, serial numbers taken from an ID code, and the rules of the device ID generator. Most
 * tests walk a table of rows under SCOPED_TRACE, so a failing row names itself. Nothing here opens
 * a port or starts a thread. The category lookup is the one helper expected to throw, and its
 * exception message is compared word for word.
 */
#include "device/mDevice.Common.h"
#include "device/mSocket.Common.h"

#include <gtest/gtest.h>

TEST(MeterModels, ModelByteGivesModelAndProductName)
{
    // Each row gives a model byte, the enumerator expected for it and the expected product name.
    // An empty name covers both a model without a display name (0x41, 0x5A) and a byte missing
    // from the table (0x13), so only the model check tells these apart.
    struct Row { uint8_t byte; TQXModel model; const char* name; };
    const Row rows[] = {
        {0x11, RX11, "QX Plessa"},
        {0x20, RX00, "QX Glucose Meter"},
        {0x26, RX26, "QX Veltrana Torvel NFC Voice"},
        {0x31, RX40, "QX Veltrana NFC"},
        {0x41, KT20, ""},            // a model without a display name
        {0x50, VB10, "QX Fennova Analyzer"},
        {0x52, RX52, "OEM base on RX51"},
        {0x5A, RX5A, ""},
        {0x13, qmNone, ""},          // not in the table
        {0x00, qmNone, ""},
        {0xFF, qmNone, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.byte);
        EXPECT_EQ(ModelFromByte(r.byte), r.model);
        // ProductNameOfModel takes the raw byte, not the enumerator, so the same row byte feeds
        // both lookups.
        EXPECT_EQ(ProductNameOfModel(r.byte), QString::fromLatin1(r.name));
    }
}

TEST(MeterModels, EnumeratorNamesFollowTheirOrdinals)
{
    EXPECT_EQ(ModelToStr(qmNone), "qmNone");
    EXPECT_EQ(ModelToStr(RX30), "RX30");
    EXPECT_EQ(ModelToStr(RX40_A1), "RX40_A1");
    // PZ20 is pinned to ordinal 24, and the next line expects ordinal 25 to convert to an empty
    // string. Adding an enumerator after PZ20 therefore changes both checks.
    EXPECT_EQ(int(PZ20), 24);
    EXPECT_EQ(ModelToStr(PZ20), "PZ20");
    EXPECT_EQ(ModelToStr(static_cast<TQXModel>(25)), "");
    EXPECT_EQ(ScenarioToStr(psReadMeasurements), "psReadMeasurements");
    EXPECT_EQ(ScenarioToStr(psWriteDvcPreference), "psWriteDvcPreference");
    EXPECT_EQ(ChipsetToStr(dcCP210x), "dcCP210x");
    EXPECT_EQ(ChipsetToStr(dcMockCustomComport), "dcMockCustomComport");
    EXPECT_EQ(NFCTagToStr(ntSIC4310), "ntSIC4310");
    EXPECT_EQ(FennovaTestedKindToStr(ltkHDL), "ltkHDL");
    // Serial step text drops the "ssn" prefix, while the other conversions above keep their
    // prefixes.
    EXPECT_EQ(SerialStepToStr(ssnSearchingHOST), "SearchingHOST");
    EXPECT_EQ(SerialStepToStr(ssnEnd_Comm), "End_Comm");
    EXPECT_EQ(SerialStepToStr(ssnNone), "None");
}

TEST(MeterModels, NFCTagFromStrIsExact)
{
    EXPECT_EQ(NFCTagFromStr("ntFelica"), ntFelica);
    EXPECT_EQ(NFCTagFromStr("ntSIC4310"), ntSIC4310);
    // Text lookup is case-sensitive: a lowercase spelling falls back to ntNone, as the empty
    // string does.
    EXPECT_EQ(NFCTagFromStr("ntsic4310"), ntNone);
    EXPECT_EQ(NFCTagFromStr(""), ntNone);
    EXPECT_TRUE(ChipsetIn(dcSIC4310, {dcFelica, dcSIC4310}));
    EXPECT_FALSE(ChipsetIn(dcCP210x, {dcFelica, dcSIC4310}));
    // An empty set holds no chipset.
    EXPECT_FALSE(ChipsetIn(dcCP210x, {}));
}

TEST(MeterModels, FamiliesOverlapWhereMetersHaveBothLinks)
{
    int both = 0;
    // Walks every ordinal from RX00 through PZ20 and counts the models in both the cable glucose
    // family and the NFC family. Each bool adds one when true, and eight models are expected to be
    // in both.
    for (int m = RX00; m <= PZ20; ++m)
        both += ModelIn(TQXModel(m), CableGlucoseModels) && ModelIn(TQXModel(m), NfcModels);
    EXPECT_EQ(both, 8);
    // Neither qmNone nor an ordinal outside the enumeration, such as 200, belongs to AllModels.
    EXPECT_FALSE(ModelIn(qmNone, AllModels));
    EXPECT_FALSE(ModelIn(static_cast<TQXModel>(200), AllModels));
}

TEST(SerialSteps, StepOfMessageAndSubCode)
{
    struct Row { uint8_t message, sub; TSerialStepName step; };
    // Under message 0x10 the sub code picks the step: 0x10 Updated, 0x30 SearchingHOST, 0x70
    // End_Comm, and 0x40 none. Messages 0x20 and 0x21 give SendData whatever the sub code, 0x22
    // gives none, and 0x30 gives SendingID. Sub code 0x70 under message 0x01 gives none, so
    // End_Comm depends on the message too.
    const Row rows[] = {
        {0x10, 0x10, ssnUpdated}, {0x10, 0x30, ssnSearchingHOST}, {0x10, 0x70, ssnEnd_Comm},
        {0x10, 0x40, ssnNone},    {0x20, 0x00, ssnSendData},      {0x21, 0x99, ssnSendData},
        {0x22, 0x00, ssnNone},    {0x30, 0x10, ssnSendingID},     {0x01, 0x70, ssnNone},
    };
    for (const Row& r : rows) {
        // The bytes are cast to int so the trace prints numbers rather than raw characters.
        SCOPED_TRACE(testing::Message() << int(r.message) << "/" << int(r.sub));
        EXPECT_EQ(SerialStepOf(r.message, r.sub), r.step);
    }
}

TEST(SerialNo, OnlyNfcIDCodesCarryOne)
{
    // "ABCDEFGHIPQR" as hex
    const QString letters = "414243444546474849505152";
    // Only the ID prefix 0B0C0E yields a serial number: the 24 hex digits after it read back as 12
    // characters. The prefix 0B0C0F gives an empty result.
    EXPECT_EQ(SerialNoFromDeviceIDCode("0B0C0E" + letters + "00000000"), "ABCDEFGHIPQR");
    EXPECT_EQ(SerialNoFromDeviceIDCode("0B0C0F" + letters + "00000000"), "");
    // A lowercase prefix with no trailing zeros gives an empty result.
    EXPECT_EQ(SerialNoFromDeviceIDCode("0b0c0e" + letters), "");
    EXPECT_EQ(SerialNoFromDeviceIDCode(""), "");
    // Input that is not hex returns an empty string instead of raising.
    EXPECT_EQ(SerialNoFromDeviceIDCode("0B0C0EZZ"), "");   // not hex: nothing, no exception
}

TEST(DeviceIDGenerator, RulesByKindAndModel)
{
    // A row gives the generate kind, the model, the expected ID and the one character the
    // 32-character ID code should repeat. "old" in both columns means the call must leave the
    // outputs untouched.
    struct Row { TDeviceIDGenerateKind kind; TQXModel model; const char* id; const char* idCode; };
    const QString A32(32, 'A'), F32(32, 'F');
    // With digkQXModel only cable models get a rule (RX30 gets As, KT10 gets Fs). NFC-only RX51
    // and VB10 are untouched. digkFactory also covers RX51, VB20 and PZ20 but not qmNone.
    // digkCustorm leaves RX30 untouched.
    const Row rows[] = {
        {digkQXModel, RX30, "AAAAAA", "A"},
        {digkQXModel, KT10, "FFFFFF", "F"},
        {digkQXModel, RX51, "old", "old"},    // NFC only: no rule
        {digkQXModel, VB10, "old", "old"},
        {digkFactory, RX51, "AAAAAA", "A"},
        {digkFactory, VB20, "AAAAAA", "A"},
        {digkFactory, PZ20, "FFFFFF", "F"},
        {digkFactory, qmNone, "old", "old"},
        {digkCustorm, RX30, "old", "old"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.kind) << " " << ModelToStr(r.model).toStdString());
        // Both outputs start as "old" so the test can see whether a call left them alone.
        QString id = "old", code = "old";
        // Get returns true in every row, including those with no rule, so the return value does
        // not show whether anything was written.
        EXPECT_TRUE(TDeviceIDGenerator::Get(r.kind, r.model, id, code));
        EXPECT_EQ(id, r.id);
        // Builds the expected code: "old" stays "old", and otherwise the row's character is
        // repeated 32 times, so "A" becomes 32 As.
        const QString expected = QString(r.idCode) == "old" ? "old" : QString(32, QLatin1Char(r.idCode[0]));
        EXPECT_EQ(code, expected);
    }
}

TEST(DeviceIDGenerator, GuidIDsByFamily)
{
    struct Row { TQXModel model; const char* id; };
    // The GUID kind picks the ID by family: RX24 and RX51 share 0B0C0E, RX30 gets 0B0C0F, KT20
    // 0B0C10 and VB10 0B0C11. qmNone keeps "old" as its ID, but the checks on the code still run
    // for it.
    const Row rows[] = {{RX24, "0B0C0E"}, {RX51, "0B0C0E"}, {RX30, "0B0C0F"}, {KT20, "0B0C10"},
                        {VB10, "0B0C11"}, {qmNone, "old"}};
    QString previous;
    for (const Row& r : rows) {
        SCOPED_TRACE(ModelToStr(r.model).toStdString());
        QString id = "old", code = "old";
        EXPECT_TRUE(TDeviceIDGenerator::Get(int(digkGUID), r.model, id, code));
        EXPECT_EQ(id, r.id);
        // Each generated code is 32 uppercase characters with no dashes.
        EXPECT_EQ(code.size(), 32);
        EXPECT_EQ(code, code.toUpper());
        EXPECT_FALSE(code.contains('-'));
        // Each code must differ from the one before, so every call generates a new value.
        EXPECT_NE(code, previous);
        previous = code;
    }
    QString id = "old", code = "old";
    // Kind 99 matches no rule: Get still returns true and leaves both outputs as they were.
    EXPECT_TRUE(TDeviceIDGenerator::Get(99, RX30, id, code));   // no such kind: nothing changes
    EXPECT_EQ(id, "old");
    EXPECT_EQ(code, "old");
}

TEST(ModelCategories, CategoryAndLinkOfModelByte)
{
    struct Row { uint8_t byte; const char* text; };
    // Every byte here is also expected to report CommunicationType 1. For example, 0x30 and 0x31
    // both map to GDH.
    const Row rows[] = {{0x20, "BG"}, {0x11, "GOD"}, {0x5A, "GOD"}, {0x30, "GDH"}, {0x31, "GDH"}, {0x41, "HbA1c"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.byte);
        const TModelCategory c = ModelCategories(r.byte);
        EXPECT_EQ(CategoriesToStr(c), r.text);
        EXPECT_EQ(c.CommunicationType, 1);
    }
    TModelCategory several;
    // Categories is a bit set indexed by the dc constants. The text lists the set bits in a fixed
    // order (GOD, HbA1c, BG), not in the order they were OR'd in.
    several.Categories = (1 << dcBG) | (1 << dcGOD) | (1 << dcHbA1c);
    EXPECT_EQ(CategoriesToStr(several), "GOD,HbA1c,BG");
    // A default category has no bits set and gives an empty string.
    EXPECT_EQ(CategoriesToStr(TModelCategory{}), "");
}

TEST(ModelCategories, ModelsWithoutCategoryRaise)
{
    // Bytes without a category raise ECaterizeNotMatch, and the message shows the byte as two
    // uppercase hex digits (0xAB gives "[AB]"). 0x50 is here even though it has a product name in
    // the first test.
    for (auto [byte, text] : {std::pair{0x50, "Model[50] can not matches Caterize"},
                              std::pair{0x13, "Model[13] can not matches Caterize"},
                              std::pair{0xAB, "Model[AB] can not matches Caterize"}}) {
        SCOPED_TRACE(text);
        try {
            ModelCategories(uint8_t(byte));
            // Reached only when the call returns without raising.
            ADD_FAILURE() << "no exception for " << byte;
        } catch (const ECaterizeNotMatch& e) {
            EXPECT_EQ(e.Message(), text);
            EXPECT_STREQ(e.ClassName(), "ECaterizeNotMatch");
        }
    }
}
