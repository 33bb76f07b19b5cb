#pragma once

#include "device/mSocket.Common.h"

#include <QByteArray>

#include <cstdint>

// Cuts the byte stream of a cable meter into frames.
class IgSimpleBuffer
{
public:
    virtual ~IgSimpleBuffer() = default;
    virtual TNotifyPointer GetOnData() const = 0;
    virtual void SetOnData(TNotifyPointer AValue) = 0;
    // Appends received bytes and hands every frame they complete to OnData.
    virtual void Add(const void* Buffer, int64_t Size) = 0;
    // Forgets what is held.
    virtual void Clear() = 0;
};

// A frame is header, model, length, then `length` bytes (message through the end byte), so once
// the length byte is held the frame is exactly length + 3 bytes, however the port splits or joins
// the stream; the seven-byte frame that ends in 0x6A is cut by its length like any other. A 0x00
// where a frame would start is dropped. Whether a cut frame is intact is for its reader to check.
// OnData may call Clear; frames already cut from the same chunk are still delivered.
class TSimpleBuffer : public IgSimpleBuffer
{
public:
    explicit TSimpleBuffer(const QByteArray& ASupportModels = {});

    TNotifyPointer GetOnData() const override { return FOnData; }
    void SetOnData(TNotifyPointer AValue) override { FOnData = std::move(AValue); }
    void Add(const void* Buffer, int64_t Size) override;
    void Clear() override;

    // Bytes held that do not yet make a frame.
    int64_t BufferSize() const { return FBufferSize; }

private:
    QByteArray FSupportModels;
    TNotifyPointer FOnData;
    int64_t FBufferSize = 0;
    QByteArray FBuffer;
};
