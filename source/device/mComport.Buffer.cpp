#include "device/mComport.Buffer.h"

#include "device/mPacket.CP210xProtocol.h"

#include <QList>

TSimpleBuffer::TSimpleBuffer(const QByteArray& ASupportModels) : FSupportModels(ASupportModels)
{
    FBuffer.reserve(1024);
}

void TSimpleBuffer::Add(const void* Buffer, int64_t Size)
{
    if (!Buffer || Size <= 0)
        return;
    FBuffer.append(static_cast<const char*>(Buffer), qsizetype(Size));

    const auto* p = reinterpret_cast<const uint8_t*>(FBuffer.constData());
    const qsizetype size = FBuffer.size();
    QList<QByteArray> frames;
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype held = size - pos;
        if (p[pos] == 0x00) {   // a stray zero before a frame
            ++pos;
            continue;
        }
        if (held < CP210x::kLengthNotCounted)
            break;
        // The length byte is held: it alone says where the frame ends. A 0x6A that happens to sit
        // at byte 7 (the first ID byte of an identity split there) is no end.
        const qsizetype need = qsizetype(p[pos + CP210x::kLengthAt]) + CP210x::kLengthNotCounted;
        if (held < need)
            break;
        frames.append(FBuffer.mid(pos, need));
        pos += need;
    }
    FBuffer.remove(0, pos);
    FBufferSize = FBuffer.size();

    if (frames.isEmpty())
        return;
    const TNotifyPointer onData = FOnData;   // a handler may replace itself
    if (!onData)
        return;
    for (const QByteArray& frame : frames)
        onData(this, reinterpret_cast<const uint8_t*>(frame.constData()), frame.size());
}

void TSimpleBuffer::Clear()
{
    FBuffer.resize(0);   // keeps its room
    FBufferSize = 0;
}
