/*
 * Benchmarks the two glucose list decoders on synthetic downloads of 5000 readings: cable frames
 * sent newest first and oldest first, and NFC responses that pack the same readings into records.
 * Each benchmark builds its bytes once, outside the timed loop, then decodes them over and over
 * and reports readings per second.
 */
#include "device/mPacket.Converter.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Readings = 5000;

QByteArray GlucoseFrame(int i)
{
    // one reading every 20 minutes, newest first as the meter sends them
    const TDateTime at = IncSecond(EncodeDateTime(2024, 6, 30, 23, 40, 0, 0), -qint64(i) * 1200);
    const TDateTimeParts d = DecodeDateTime(at);
    // The value 80 + i%200 is split into its high byte, then its low byte, so 270 (i = 190) gives
    // 1 and 14.
    const int bytes[] = {0x53, 0x30, 0x10, 0x20, 0, d.Year - 2000, d.Month, d.Day, d.Hour, d.Minute,
                         (80 + i % 200) >> 8, (80 + i % 200) & 0xFF, i % 4, 0, 0, 24, 0, 0, 0};
    QByteArray f;
    for (int b : bytes)
        f.append(char(b));
    return f;
}

TBytesList CableDownload(bool oldestFirst)
{
    TBytesList list;
    for (int i = 0; i < Readings; ++i)
        list.Add(GlucoseFrame(oldestFirst ? Readings - 1 - i : i));
    return list;
}

TBytesList NfcDownload()
{
    // 16-byte blocks of two records; 12 blocks per response
    TBytesList list;
    // 24 records of 8 bytes each (five date bytes, two value bytes, a zero) fill 192 bytes, which
    // is 12 blocks of 16. 5000 is not a multiple of 24, so the last response holds frames 4992 to
    // 5015.
    for (int first = 0; first < Readings; first += 24) {
        QByteArray r(13, '\0');
        r.append(char(12));
        for (int i = first; i < first + 24; ++i)
            r.append(GlucoseFrame(i).mid(5, 5)).append(GlucoseFrame(i).mid(10, 2)).append(char(0));
        list.Add(r);
    }
    return list;
}

void Decode(benchmark::State& state, TMeasurementList& list, const TBytesList& bytes, int offset)
{
    for (auto _ : state) {
        list.LoadFromBytes(bytes, offset);
        benchmark::DoNotOptimize(list.LastValues());
    }
    // Count comes from the last decode, so the items counted are readings decoded.
    state.SetItemsProcessed(state.iterations() * list.Count());
}

void CableNewestFirst(benchmark::State& state)
{
    const TBytesList bytes = CableDownload(false);
    TCP210xGlucoseList list;
    Decode(state, list, bytes, 0);
}

void CableOldestFirstSorted(benchmark::State& state)
{
    const TBytesList bytes = CableDownload(true);
    TCP210xGlucoseList list;
    Decode(state, list, bytes, 0);
}

void Nfc(benchmark::State& state)
{
    const TBytesList bytes = NfcDownload();
    TWyvexGlucoseList list;
    Decode(state, list, bytes, 0);
}

} // namespace

BENCHMARK(CableNewestFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(CableOldestFirstSorted)->Unit(benchmark::kMillisecond);
BENCHMARK(Nfc)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
