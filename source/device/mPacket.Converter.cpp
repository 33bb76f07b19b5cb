/*
 * Turns the blocks received in one download into dated rows of name=value text fields. Each list
 * subclass binds one decoding procedure. LoadFromBytes clears the list, lets that procedure fill a
 * TDecodedRows, takes its rows, fires OnConverted, and sorts stably only when the decoder saw a
 * date go backwards. The factory picks the list from the model and the chipset it was read over.
 * LastValues renders the five newest rows as one text line.
 */
#include "device/mPacket.Converter.h"

#include "device/mSocket.Records.h"
#include "framework/mLog.CodeSite.h"
#include "platform/Format.h"

#include <algorithm>

namespace {

// The progress callback is optional: true announces the total, false reports how far decoding has
// got.
void Progress(const TProcProgress& AProgress, bool total, qint64 AValue)
{
    if (AProgress)
        AProgress(total, AValue);
}

// Fields are stored as "name=value" text; the int overload writes the number in decimal.
void Field(TStringList& row, const char* name, const QString& AValue)
{
    row.Add(QLatin1String(name) + QLatin1Char('=') + AValue);
}

void Field(TStringList& row, const char* name, int AValue) { Field(row, name, QString::number(AValue)); }

// Appends a row for a reading of this date, noting when it breaks the date order so far.
TStringList& AppendRow(TDecodedRows& AOut, TDateTime date)
{
    // Comparing only with the previous row is enough, since any disorder has some adjacent pair
    // going backwards; for dates 5, 7, 6 the flag is set at 6. Once set, it stays set.
    if (!AOut.NeedSort && !AOut.Rows.empty() && date < AOut.Rows.back().Date)
        AOut.NeedSort = true;
    AOut.Rows.push_back(TReadingRow{date, TStringList()});
    // The reference is good only until the next push_back, so each decoder fills a row completely
    // before it appends another.
    TStringList& row = AOut.Rows.back().Fields;
    Field(row, "Date", DateTimeToText(date));
    return row;
}

// An intact frame with an impossible date is the meter's own bad record: it can never be read
// better, so it is skipped and the rest kept.
void LogDropped(const char* kind, int index, const QByteArray& frame)
{
    // Log may be unset; dropping the frame does not depend on it.
    if (Log)
        Log->Error(Format("LoadFromBytes: %s frame[%d] dropped", {QString::fromLatin1(kind), index}), frame);
}

} // namespace

// The cable meters send their newest reading first, so the frames are read from the last one:
// an undisturbed download comes out oldest first without a sort. A frame too short for its layout
// raises: the download is not whole, and none of it may be used.

void DecodeCP210xGlucose(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut)
{
    const int n = ABytes.Count();
    Progress(AProgress, true, n);
    // Walking from the last frame makes the first row the meter's oldest reading.
    for (int i = n - 1; i >= 0; --i) {
        const QByteArray& frame = ABytes[i];
        const TRX30Measure m(frame);
        TDateTime date = 0;
        if (m.TryDate(date)) {
            TStringList& row = AppendRow(AOut, date);
            Field(row, "Value", m.Value());
            Field(row, "Event", m.Event());
            Field(row, "Temp", m.Temperature());
        } else {
            LogDropped("glucose", i, frame);
        }
        // Counts frames done: i = n - 1 reports 1, and i = 0 reports n.
        Progress(AProgress, false, n - i);
    }
}

void DecodeCP210xHbA1c(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut)
{
    const int n = ABytes.Count();
    Progress(AProgress, true, n);
    for (int i = n - 1; i >= 0; --i) {
        const QByteArray& frame = ABytes[i];
        const TKT10Measure m(frame);
        TDateTime date = 0;
        if (m.TryDate(date)) {
            TStringList& row = AppendRow(AOut, date);
            Field(row, "Value", m.Value());
            // Only these two model bytes carry DataReference, and ValueSE is written only when
            // DataReference is 4, so rows of one list can differ in their fields.
            if (m.Model() == 0x42 || m.Model() == 0x43) {
                Field(row, "DataReference", m.DataReference());
                if (m.DataReference() == 4)
                    Field(row, "ValueSE", m.ValueSE());
            }
            Field(row, "Event", m.Event());
            Field(row, "BarCode", m.BarCode());
        } else {
            LogDropped("HbA1c", i, frame);
        }
        Progress(AProgress, false, i + 1);
    }
}

void DecodeCP210xFennova(const TBytesList& ABytes, const TProcProgress& AProgress, TDecodedRows& AOut)
{
    const int n = ABytes.Count();
    Progress(AProgress, true, n);
    for (int i = n - 1; i >= 0; --i) {
        const QByteArray& frame = ABytes[i];
        const TFennovaMeasure m(frame);
        // The length check runs before the date check, so a short frame raises even if its date
        // would have been rejected.
        if (!m.Complete())
            throw Exception(QStringLiteral("ABytes Length is shoter then TFennovaMeasure"));
        TDateTime date = 0;
        if (m.TryDate(date)) {
            TStringList& row = AppendRow(AOut, date);
            Field(row, "TotalCholesterol", m.TotalCholesterol());
            Field(row, "Triglycerides", m.Triglycerides());
            Field(row, "HDLCholesterol", m.HDLCholesterol());
            Field(row, "BloodGlucose", m.BloodGlucose());
            Field(row, "Event", m.Event());
            Field(row, "TestedKind", FennovaTestedKindToStr(m.Kind()));
        } else {
            LogDropped("lipid", i, frame);
        }
        Progress(AProgress, false, n - i);
    }
}

void DecodeWyvexGlucose(const TBytesList& ABytes, int AOffSet, const TProcProgress& AProgress, TDecodedRows& AOut)
{
    // A record whose five date bytes equal this marker ends the response.
    static const uint8_t EmptyKVBDate[5] = {0, 0, 0, 0, 0};
    const int n = ABytes.Count();
    Progress(AProgress, true, n);
    for (int p = 0; p < n; ++p) {
        const QByteArray& response = ABytes[p];
        const auto* b = reinterpret_cast<const uint8_t*>(response.constData());
        const qsizetype size = response.size();
        // The count byte sits 13 bytes after the offset: byte 13 for AOffSet 0, byte 14 for
        // AOffSet 1. A response too short to hold it yields no rows.
        int position = AOffSet + 13;
        if (position >= 0 && position < size) {
            const int blockCnt = b[position];
            // Each block holds two 8-byte records.
            const int recordCnt = 2 * blockCnt;
            for (int k = 0; k < recordCnt; ++k) {
                // A record takes bytes position+1 through position+8, so it needs position + 8 <
                // size; with size 30 and position 14 it reads bytes 15 to 22.
                if (position + 8 >= size)
                    break;   // the record is not all there, nor is anything after it
                // Record layout: five date bytes, a big-endian value in bytes 5 and 6, and the
                // event in byte 7.
                const uint8_t* record = b + position + 1;
                if (std::equal(record, record + 5, EmptyKVBDate))
                    break;   // an empty record ends what the response holds
                TDateTime date = 0;
                // A record with an impossible date is skipped alone; the records after it are
                // read as usual, or they would never be stored.
                if (!TryPacketDate(record, date)) {
                    if (Log) {
                        Log->Error(QStringLiteral("LoadFromBytes.Exception"));
                        Log->Msg(QStringLiteral("ABytes[%d/%d], LBlockDataCnt[%d, %d], IdxMeasure%d, BlockCnt: %d"),
                                 QVariantList{p, n - 1, k + 1, recordCnt, position, blockCnt}, response);
                        Log->Msg(QStringLiteral("Date[%d]: %.2x"), QVariantList{p, int(record[0])});
                        Log->Msg(QStringLiteral("Value[%d]: %.2x %.2x"), QVariantList{p, int(record[5]), int(record[6])});
                        Log->Msg(QStringLiteral("Event[%d]: %.2x"), QVariantList{p, int(record[7])});
                    }
                    // A skipped record still moves on by its 8 bytes, so the records after it stay
                    // aligned.
                    position += 8;
                    continue;
                }
                TStringList& row = AppendRow(AOut, date);
                // Bytes 0x01 and 0x2C give 256 + 44 = 300.
                Field(row, "Value", (record[5] << 8) | record[6]);
                Field(row, "Event", record[7]);
                position += 8;
            }
        }
        Progress(AProgress, false, p + 1);
    }
}

void PacketDataListSort(std::vector<TReadingRow>& ARows)
{
    // Stable, so rows with equal dates keep the order they were decoded in.
    std::stable_sort(ARows.begin(), ARows.end(),
                     [](const TReadingRow& a, const TReadingRow& b) { return a.Date < b.Date; });
}

QString LastValuesOf(const std::vector<TReadingRow>& ARows)
{
    // Takes the last five rows, or every row when there are fewer; with no rows the join gives "".
    const size_t first = ARows.size() > 5 ? ARows.size() - 5 : 0;
    QStringList items;
    for (size_t i = first; i < ARows.size(); ++i) {
        const TReadingRow& row = ARows[i];
        const TDateTimeParts d = DecodeDateTime(row.Date);
        const QString date = QString::asprintf("%04d%02d%02d%02d%02d", d.Year, d.Month, d.Day, d.Hour, d.Minute);
        // Values are read back from their text fields; a value above 999 is capped so the value
        // part stays three digits, and value 85 with event 3 gives "08503" after the date.
        const int value = std::min(row.Fields.GetI(QStringLiteral("Value")), 999);
        items << Format("%s%.3d%.2d", {date, value, row.Fields.GetI(QStringLiteral("Event"))});
    }
    return items.join(QLatin1Char(','));
}

const TStringList& TMeasurementList::Datas(int index) const
{
    // Indexes outside 0..Count()-1 raise EListError.
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    return FDatas[static_cast<size_t>(index)].Fields;
}

void TMeasurementList::LoadFromBytes(const TBytesList& ABytes, int AOffSet)
{
    // Clearing first means that when a decoder raises, the list is left empty and unsorted rather
    // than holding the previous download.
    FNeedSort = false;
    FDatas.clear();
    TDecodedRows out;
    // One row per block is only a hint; an NFC response can yield several rows.
    out.Rows.reserve(static_cast<size_t>(ABytes.Count()));
    FParseProc(ABytes, AOffSet, FOnProgress, out);
    FDatas = std::move(out.Rows);
    FNeedSort = out.NeedSort;
    // The callback runs before the sort, so when NeedSort is set it sees the rows in decoded
    // order.
    if (FOnConverted)
        FOnConverted();
    if (FNeedSort)
        PacketDataListSort(FDatas);
}

TCP210xGlucoseList::TCP210xGlucoseList()
    : TMeasurementList([](const TBytesList& b, int, const TProcProgress& p, TDecodedRows& o) { DecodeCP210xGlucose(b, p, o); })
{
}

TWyvexGlucoseList::TWyvexGlucoseList() : TMeasurementList(DecodeWyvexGlucose) {}

TCP210xHbA1cList::TCP210xHbA1cList()
    : TMeasurementList([](const TBytesList& b, int, const TProcProgress& p, TDecodedRows& o) { DecodeCP210xHbA1c(b, p, o); })
{
}

TCP210xFennovaList::TCP210xFennovaList()
    : TMeasurementList([](const TBytesList& b, int, const TProcProgress& p, TDecodedRows& o) { DecodeCP210xFennova(b, p, o); })
{
}

IMeasurementListPtr TMeasurementListFactory::Build(TQXModel AModel, TDvcChipset AConnectedDrv)
{
    // Order matters: NFC models go first, and only over FeliCa or SIC4310; cable glucose needs
    // CP210x; HbA1c and lipid models match whatever the chipset.
    if (ModelIn(AModel, NfcModels) && ChipsetIn(AConnectedDrv, {dcFelica, dcSIC4310}))
        return std::make_shared<TWyvexGlucoseList>();
    if (ModelIn(AModel, CableGlucoseModels) && AConnectedDrv == dcCP210x)
        return std::make_shared<TCP210xGlucoseList>();
    if (ModelIn(AModel, HbA1cModels))
        return std::make_shared<TCP210xHbA1cList>();
    if (ModelIn(AModel, LipidModels))
        return std::make_shared<TCP210xFennovaList>();
    // Any other pair of model and chipset raises.
    throw EMatchedMeasurementListNotExists(Format("%s, %s matched measurements list is not exists",
                                                  {ModelToStr(AModel), ChipsetToStr(AConnectedDrv)}));
}
