// Cost of packing one saved-data bucket the way it is stored (gzip, then
// Base64) and of reading it back, at the sizes buckets reach in play.

#include <string>

#include <benchmark/benchmark.h>

#include "engine/platform/base64.h"
#include "engine/platform/gzip.h"

namespace {

// Adds whole entries until the text reaches targetSize, so it can run over by less than one entry;
// a target below 2 adds none and leaves a lone closing brace.
std::string BucketJson(size_t targetSize) {
    std::string json = "{";
    for (int i = 0; json.size() < targetSize; ++i) {
        // Stepping by 37 keeps neighbouring values apart within 0 to 999: i = 28 gives 1036 % 1000
        // = 36.
        json += "\"upgrade_purchased" + std::to_string(i) + "\":" + std::to_string(i * 37 % 1000) + ",";
    }
    // Overwrites the last entry's trailing comma, which JSON does not allow, so the length stays
    // the same.
    json.back() = '}';
    return json;
}

void PackBucket(benchmark::State& state) {
    const std::string json = BucketJson(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::Base64Encode(engine::GzipCompress(json)));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

void UnpackBucket(benchmark::State& state) {
    const std::string json = BucketJson(static_cast<size_t>(state.range(0)));
    // Packed once, ahead of the loop, so that only decoding and decompressing are timed.
    const std::string stored = engine::Base64Encode(engine::GzipCompress(json));
    for (auto _ : state) {
        auto packed = engine::Base64Decode(stored);
        benchmark::DoNotOptimize(engine::GzipDecompress(*packed));
    }
    // Counts JSON bytes rather than stored ones, which keeps the rate comparable with PackBucket.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}

} // namespace

BENCHMARK(PackBucket)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(UnpackBucket)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK_MAIN();
