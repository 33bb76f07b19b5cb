/*
 * Turns request records into the bytes the reader sends. The text is built as hex and converted
 * with HexToBytes only at the end. TBlockList and TPacketBuilder collect hex pieces in order. The
 * tag-specific factories choose those pieces by packet kind and check that each field fits its hex
 * width before adding it. The FeliCa factory wraps its block part in a header with a computed
 * length byte, the command code, the IDm, the service fields and a timeout code. The SIC4310
 * factory uses fixed leading and closing bytes, or passes block reads and writes through. The
 * provider keeps one factory per tag kind, replacing it only when the held one cannot serve the
 * tag.
 */
#include "device/mWyvex.Packet.Factory.h"

#include "device/mDevice.InfoKeys.h"
#include "device/mWyvex.Protocol.h"
#include "framework/mUtils.h"
#include "platform/Format.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// One all-zero block, two hex digits per byte. It pads a write to a second block.
const QString EmptyBlock = QString(Wyvex::kBlockBytes * 2, QLatin1Char('0'));
// Eleven zero bytes pad the five date bytes, or the five preference bytes, to sixteen bytes.
const QString ElevenZeroBytes = QString(22, QLatin1Char('0'));

// A field that does not fit its bytes would shift every later byte of the frame.
QString Hex2(int AValue, const char* what)
{
    // A value such as 256 would need three hex digits, so it is refused instead of being written
    // wider.
    if (AValue < 0 || AValue > 0xFF)
        throw EArgumentOutOfRangeException(Format("%s %d does not fit one byte", {QString(what), AValue}));
    return Format("%.2x", {AValue});
}

QString Hex4(int AValue, const char* what)
{
    if (AValue < 0 || AValue > 0xFFFF)
        throw EArgumentOutOfRangeException(Format("%s %d does not fit two bytes", {QString(what), AValue}));
    return Format("%.4x", {AValue});
}

QString HexLine(const TWyvexPacket& packet, const TInfoKey<QString>& key, int digits)
{
    // The value must have exactly `digits` characters, all hex. An empty or missing line fails the
    // length test whenever `digits` is above zero.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    const QString value = InfoOf(packet, key);
    if (value.length() != digits || !hex.match(value).hasMatch())
        throw EConvertError(Format("\"%s\" must be %d hex digits: \"%s\"", {key.Name(), digits, value}));
    return value;
}

}   // namespace

// --- TBlockList ---

TBlockList::TBlockList() { FList.reserve(MaxCount); }

void TBlockList::CheckLimit() const
{
    // Add and Insert call this before growing, so the list never goes past MaxCount (256) items
    // through them.
    if (FList.size() >= MaxCount)
        throw Exception(Format("The count of items can not be exceeded %d", {MaxCount}));
}

IBlockList& TBlockList::SetBlocks(int index, const QString& block)
{
    // Only existing items can be replaced. An index equal to the count is out of bounds here,
    // unlike for Insert.
    if (index < 0 || index >= FList.size())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    FList[index] = block;
    return *this;
}

IBlockList& TBlockList::SetBlocksFmt(int index, const QString& fmt, const QVariantList& args)
{
    return SetBlocks(index, Format(fmt, args));
}

IBlockList& TBlockList::Add(const QString& hexStr)
{
    CheckLimit();
    FList.append(hexStr);
    return *this;
}

IBlockList& TBlockList::AddFmt(const QString& fmt, const QVariantList& args)
{
    FList.append(Format(fmt, args));
    return *this;
}

IBlockList& TBlockList::Insert(int index, const QString& hexStr)
{
    CheckLimit();
    // Inserting at index == size appends, so the full 0..size range is allowed.
    if (index < 0 || index > FList.size())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    FList.insert(index, hexStr);
    return *this;
}

IBlockList& TBlockList::InsertFmt(int index, const QString& fmt, const QVariantList& args)
{
    // Both builders of write blocks call this after their Adds, so the item given here ends up at
    // the very front of the joined text.
    if (index < 0 || index > FList.size())
        throw EListError(Format("List index out of bounds (%d)", {index}));
    FList.insert(index, Format(fmt, args));
    return *this;
}

// The items are joined with no separator before conversion, so each must hold whole hex byte
// pairs.
QByteArray TBlockList::ToBytes() const { return HexToBytes(ToHexStr()); }

QString TBlockList::ToHexStr() const { return FList.join(QString()); }

void TBlockList::Clear()
{
    FList.clear();
    // Clearing also drops the reserved capacity, so it is reserved again to keep the list ready
    // for up to MaxCount items.
    FList.reserve(MaxCount);
}

// --- TPacketBuilder ---

IPacketBuilder& TPacketBuilder::Append(const QString& AValue)
{
    FPacket += AValue;
    return *this;
}

IPacketBuilder& TPacketBuilder::Append(const char* AValue)
{
    FPacket += QString::fromLatin1(AValue);
    return *this;
}

IPacketBuilder& TPacketBuilder::Append(uint8_t AValue)
{
    // One byte always becomes two lowercase hex digits, for example 10 becomes "0a".
    FPacket += Format("%.2x", {static_cast<int>(AValue)});
    return *this;
}

IPacketBuilder& TPacketBuilder::Append(const QByteArray& AValue)
{
    FPacket += BytesToHex(AValue);
    return *this;
}

IPacketBuilder& TPacketBuilder::AppendFormat(const QString& fmt, const QVariantList& args)
{
    FPacket += Format(fmt, args);
    return *this;
}

QByteArray TPacketBuilder::Bytes() const { return HexToBytes(FPacket); }

// --- TWyvexGlucosePacketFactory ---

QByteArray TWyvexGlucosePacketFactory::Polling()
{
    // Both discovery frames are fixed protocol text, so they do not depend on any request.
    return HexToBytes(Wyvex::kPolling);
}

QByteArray TWyvexGlucosePacketFactory::ClearFlag()
{
    return HexToBytes(Wyvex::kClearFlag);
}

// Until a tag kind is known, any request yields an empty frame.
void TWyvexGlucosePacketFactory::Build(const TWyvexPacket&, QByteArray& bytes) { bytes.clear(); }

QString TWyvexGlucosePacketFactory::DatePacketFmt(TDateTime date)
{
    const TDateTimeParts d = DecodeDateTime(date);
    // Only the last two year digits fit. For example, 5 March 2024 14:07 becomes 24, 3, 5, 14, 7,
    // which is "1803050e07"; seconds are dropped.
    return Format("%.2x%.2x%.2x%.2x%.2x", {d.Year % 100, d.Month, d.Day, d.Hour, d.Minute});
}

QString TWyvexGlucosePacketFactory::FillHexStr(const QString& AValue, int length)
{
    QString out = AValue;
    // Padding only lengthens. A value already at or above length bytes is returned unchanged, and
    // "ab" with length 3 becomes "ab0000".
    while (out.length() < length * 2)
        out += QStringLiteral("00");
    return out;
}

QString TWyvexGlucosePacketFactory::WriteIDCodeBlocks(const TWyvexPacket& packet)
{
    TBlockList blocks;
    // The third item is one line: the device ID, 13 zero bytes (26 digits) and the ID code. Each
    // part must be exactly its protocol width in hex digits, or HexLine throws.
    blocks.Add(Wyvex::kWriteItem)
        .Add(Wyvex::kIDCodeItem)
        .Add(HexLine(packet, rqDvcID, Wyvex::kIDBytes * 2) + QString(26, QLatin1Char('0')) +
            HexLine(packet, rqDvcIDCode, Wyvex::kIDCodeBytes * 2))
        .InsertFmt(0, "%.2x", {2});
    return blocks.ToHexStr();
}

QString TWyvexGlucosePacketFactory::WriteDateTimeBlocks(const TWyvexPacket& packet)
{
    TBlockList blocks;
    // Five date bytes plus eleven zero bytes fill one sixteen-byte item, followed by one empty
    // block.
    blocks.Add(Wyvex::kWriteItem)
        .Add(Wyvex::kDateTimeItem)
        .Add(DatePacketFmt(InfoOf(packet, rqDvcDateTime)) + ElevenZeroBytes)
        .Add(EmptyBlock)
        .InsertFmt(0, "%.2x", {2});
    return blocks.ToHexStr();
}

// --- TFLCGlucosePacketFactory ---

void TFLCGlucosePacketFactory::Build(const TWyvexPacket& packet, QByteArray& bytes)
{
    const TWyvexPacketKind kind = packet.Kind();
    QString blocks;
    // The block part depends on the kind. dpkRead and dpkWrite reach the default branch and raise
    // ECanNotFindFLCBuildProcess, because FeliCa frames are only built for the named device
    // requests.
    switch (kind) {
    case dpkReadDvcInfo: {
        TBlockList list;
        list.Add(Wyvex::kReadItem)
            .Add(Hex2(InfoOf(packet, rqMsgCmd), rqMsgCmd.Text) + Hex2(InfoOf(packet, rqDataCmd), rqDataCmd.Text))
            .InsertFmt(0, "%.2x", {2});
        blocks = list.ToHexStr();
        break;
    }
    case dpkReadMeasurement: {
        const int range = InfoOf(packet, rqIntervalRange);
        // A request for no records cannot be framed, so it is refused before the block count is
        // derived.
        if (range < 1)
            throw EArgumentOutOfRangeException(Format("IntervalRange %d is not a record count", {range}));
        // Two records fit in a block. Example: 5 records give blockCnt 3, so the items are "03",
        // kReadCommand+"03", then the start and end indexes as four digits each. For 1 record the
        // first item stays "03" while the second carries "01".
        const int blockCnt = CeilDiv(range, 2);
        TBlockList list;
        // Hex2 throws once blockCnt passes 255, that is for more than 510 records.
        list.Add(Hex2(std::max(3, blockCnt), "Block count"))
            .Add(Wyvex::kReadCommand + Hex2(blockCnt, "Block count"))
            .Add(Hex4(InfoOf(packet, rqStrIdx), rqStrIdx.Text))
            .Add(Hex4(InfoOf(packet, rqEndIdx), rqEndIdx.Text));
        blocks = list.ToHexStr();
        break;
    }
    case dpkWriteIDCode: blocks = WriteIDCodeBlocks(packet); break;
    case dpkWriteDateTime: blocks = WriteDateTimeBlocks(packet); break;
    default:
        throw ECanNotFindFLCBuildProcess(Format("Packet \"%s\" can not find Bytes FLC build process. ",
                                                {TWyvexPacketKindHelper::ToString(kind)}));
    }
    // The IDm line must be exactly kIDmBytes bytes of hex. The header around the blocks is the
    // same for every kind handled above.
    bytes = CreateRWBytes(TWyvexPacketKindHelper::CommandCode(kind), HexLine(packet, ikNfcIDm, Wyvex::kIDmBytes * 2),
        blocks, TWyvexPacketKindHelper::TimeoutCode(kind));
}

QByteArray TFLCGlucosePacketFactory::CreateRWBytes(const QString& commandCode, const QString& idm,
                                                   const QString& blocks, const QString& timeoutCode)
{
    FBuffer.clear();
    // "%.2x" holds the length's place until the full text is known. FBuffer is cleared first, so
    // text from an earlier build never leaks in.
    FBuffer += Wyvex::kFelicaFrame + QStringLiteral("%.2x") + commandCode + idm + Wyvex::kServiceCount +
        Wyvex::kServiceCode + blocks + timeoutCode;
    // The length counts every byte after itself: all text but the frame's first byte and the placeholder.
    FBuffer = Format(FBuffer, {(FBuffer.length() - 6) / 2});
    return HexToBytes(FBuffer);
}

// --- TSIC4310GlucosePacketFactory ---

void TSIC4310GlucosePacketFactory::Build(const TWyvexPacket& packet, QByteArray& bytes)
{
    const TWyvexPacketKind kind = packet.Kind();
    if (kind == dpkRead) {
        // A block read produces no frame here. The caller takes the empty result as its sign to do
        // the read itself.
        bytes.clear();   // the worker reads the block itself
        return;
    }
    if (kind == dpkWrite) {
        // A block write sends the rqBlock line as is, so that line must be hex text with an even
        // number of digits.
        bytes = HexToBytes(InfoOf(packet, rqBlock));
        return;
    }
    QString blocks;
    switch (kind) {
    // Reads of fixed items are a leading count item followed by the read item and the item code,
    // without a TBlockList.
    case dpkReadDvcInfo: blocks = QStringLiteral("02") + Wyvex::kReadItem + Wyvex::kDvcInfoItem; break;
    case dpkReadDvcPreference: blocks = QStringLiteral("02") + Wyvex::kReadItem + Wyvex::kDvcPreferenceItem; break;
    case dpkReadMeasurement:
        // Measurement reads send the start and end record numbers as two bytes each. Either value
        // above 0xFFFF throws.
        blocks = QStringLiteral("03") + Wyvex::kReadItem + Hex4(InfoOf(packet, rqStrIdx), rqStrIdx.Text) +
            Hex4(InfoOf(packet, rqEndIdx), rqEndIdx.Text);
        break;
    case dpkWriteIDCode: blocks = WriteIDCodeBlocks(packet); break;
    case dpkWriteDateTime: blocks = WriteDateTimeBlocks(packet); break;
    case dpkWriteDvcPreference: {
        TBlockList list;
        // The sixteen-byte item holds hypo enable, hypo value (one byte), hyper enable, hyper
        // value (two bytes, high first) and eleven zero bytes. Values are masked, not checked, so
        // a hypo value of 300 is written as 0x2c.
        list.Add(Wyvex::kWriteItem)
            .Add(Wyvex::kPreferenceItem)
            .Add(QString(InfoOf(packet, ikHypoEnable) ? "01" : "00") +
                Format("%.2x", {InfoOf(packet, ikHypoValue) & 0xFF}) +
                QString(InfoOf(packet, ikHyperEnable) ? "01" : "00") +
                Format("%.4x", {InfoOf(packet, ikHyperValue) & 0xFFFF}) + ElevenZeroBytes)
            .Add(EmptyBlock)
            .InsertFmt(0, "%.2x", {2});
        blocks = list.ToHexStr();
        break;
    }
    default: break;
    }
    TPacketBuilder builder;
    // Length: command byte, the fixed bytes, the block part and the closing bytes.
    builder.Append(Wyvex::kSIC4310Frame)
        .Append(static_cast<uint8_t>(
            1 + Wyvex::HexBytes(Wyvex::kSIC4310Fixed) + blocks.length() / 2 + Wyvex::HexBytes(Wyvex::kSIC4310End)))
        .Append(TWyvexPacketKindHelper::CommandCode(kind))
        .Append(Wyvex::kSIC4310Fixed)
        .Append(blocks)
        .Append(Wyvex::kSIC4310End);
    bytes = builder.Bytes();
}

// --- TWyvexGlucosePacketFactoryProvider ---

void TWyvexGlucosePacketFactoryProvider::Assign(TNFCTag ANFCTag, IWyvexGlucosePacketFactoryPtr& AFactory)
{
    // A null factory fails every cast, so the first call always creates one. A held factory of the
    // right class is kept, together with its state.
    switch (ANFCTag) {
    case ntFelica:
        if (!dynamic_cast<TFLCGlucosePacketFactory*>(AFactory.get()))
            AFactory = std::make_shared<TFLCGlucosePacketFactory>();
        break;
    case ntSIC4310:
        if (!dynamic_cast<TSIC4310GlucosePacketFactory*>(AFactory.get()))
            AFactory = std::make_shared<TSIC4310GlucosePacketFactory>();
        break;
    default:
        // Both tag factories derive from the base class, so an unknown tag keeps whichever tag
        // factory is held and only replaces a null one.
        if (!dynamic_cast<TWyvexGlucosePacketFactory*>(AFactory.get()))
            AFactory = std::make_shared<TWyvexGlucosePacketFactory>();
        break;
    }
}
