#pragma once

#include "device/mSocket.Common.h"
#include "device/mWyvex.Packet.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <memory>

// Hex-text items of a frame's block part; every setter returns the list so calls chain.
class IBlockList
{
public:
    virtual ~IBlockList() = default;
    virtual int GetCount() const = 0;
    int Count() const { return GetCount(); }
    virtual IBlockList& SetBlocks(int index, const QString& block) = 0;
    virtual IBlockList& SetBlocksFmt(int index, const QString& fmt, const QVariantList& args) = 0;
    virtual IBlockList& Add(const QString& hexStr) = 0;
    virtual IBlockList& AddFmt(const QString& fmt, const QVariantList& args) = 0;
    virtual IBlockList& Insert(int index, const QString& hexStr) = 0;
    virtual IBlockList& InsertFmt(int index, const QString& fmt, const QVariantList& args) = 0;
    virtual QByteArray ToBytes() const = 0;
    virtual QString ToHexStr() const = 0;
    virtual void Clear() = 0;
};

class TBlockList : public IBlockList
{
public:
    static constexpr int MaxCount = 256;
    TBlockList();
    int GetCount() const override { return static_cast<int>(FList.size()); }
    IBlockList& SetBlocks(int index, const QString& block) override;
    IBlockList& SetBlocksFmt(int index, const QString& fmt, const QVariantList& args) override;
    IBlockList& Add(const QString& hexStr) override;
    IBlockList& AddFmt(const QString& fmt, const QVariantList& args) override;
    IBlockList& Insert(int index, const QString& hexStr) override;
    IBlockList& InsertFmt(int index, const QString& fmt, const QVariantList& args) override;
    QByteArray ToBytes() const override;
    QString ToHexStr() const override;
    void Clear() override;

private:
    void CheckLimit() const;
    QStringList FList;
};

// Builds a frame as hex text.
class IPacketBuilder
{
public:
    virtual ~IPacketBuilder() = default;
    virtual void Clear() = 0;
    virtual IPacketBuilder& Append(const QString& AValue) = 0;
    virtual IPacketBuilder& Append(const char* AValue) = 0;
    virtual IPacketBuilder& Append(uint8_t AValue) = 0;
    virtual IPacketBuilder& Append(const QByteArray& AValue) = 0;
    virtual IPacketBuilder& AppendFormat(const QString& fmt, const QVariantList& args) = 0;
    virtual QByteArray Bytes() const = 0;
    virtual QString Str() const = 0;
};

class TPacketBuilder : public IPacketBuilder
{
public:
    void Clear() override { FPacket.clear(); }
    IPacketBuilder& Append(const QString& AValue) override;
    IPacketBuilder& Append(const char* AValue) override;
    IPacketBuilder& Append(uint8_t AValue) override;
    IPacketBuilder& Append(const QByteArray& AValue) override;
    IPacketBuilder& AppendFormat(const QString& fmt, const QVariantList& args) override;
    QByteArray Bytes() const override;
    QString Str() const override { return FPacket; }

private:
    QString FPacket;
};

VELTRANA_EXCEPTION(EFLCPacketFactory, Exception)
VELTRANA_EXCEPTION(ECanNotFindFLCBuildProcess, EFLCPacketFactory)

// Turns a request into the bytes the reader sends; also gives the two tag-discovery frames.
class IWyvexGlucosePacketFactory
{
public:
    virtual ~IWyvexGlucosePacketFactory() = default;
    virtual QByteArray Polling() = 0;
    virtual QByteArray ClearFlag() = 0;
    virtual void Build(const TWyvexPacket& packet, QByteArray& bytes) = 0;
};

// Used while no tag kind is known: builds nothing.
class TWyvexGlucosePacketFactory : public IWyvexGlucosePacketFactory
{
public:
    QByteArray Polling() override;
    QByteArray ClearFlag() override;
    void Build(const TWyvexPacket& packet, QByteArray& bytes) override;

    // Two-digit year, month, day, hour and minute as five bytes of those values.
    static QString DatePacketFmt(TDateTime date);
    // Value followed by "00" pairs up to length bytes.
    static QString FillHexStr(const QString& AValue, int length);

protected:
    // Block parts shared by both tag kinds.
    static QString WriteIDCodeBlocks(const TWyvexPacket& packet);
    static QString WriteDateTimeBlocks(const TWyvexPacket& packet);

    QString FBuffer;
};

class TFLCGlucosePacketFactory : public TWyvexGlucosePacketFactory
{
public:
    void Build(const TWyvexPacket& packet, QByteArray& bytes) override;

private:
    QByteArray CreateRWBytes(const QString& commandCode, const QString& idm, const QString& blocks,
                             const QString& timeoutCode);
};

class TSIC4310GlucosePacketFactory : public TWyvexGlucosePacketFactory
{
public:
    void Build(const TWyvexPacket& packet, QByteArray& bytes) override;
};

using IWyvexGlucosePacketFactoryPtr = std::shared_ptr<IWyvexGlucosePacketFactory>;

struct TWyvexGlucosePacketFactoryProvider
{
    // Puts a factory for the tag in place unless the one held already serves it (is of the wanted
    // class or derives from it); so a lost tag (ntNone) keeps the factory of the last tag.
    static void Assign(TNFCTag ANFCTag, IWyvexGlucosePacketFactoryPtr& AFactory);
};
