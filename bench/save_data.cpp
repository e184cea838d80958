// Saving and loading every bucket of a typical save: the framework's
// buckets, the toolkit's, and a game bucket with per-level machine state for
// ten levels; beside the save, the raw work it cannot avoid: libdeflate at
// level 6 (one compressor, made once) and Base64 over the same table texts.

#include <benchmark/benchmark.h>

#include <libdeflate.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "core_framework/save_data/bucket_base.h"
#include "core_framework/save_data/core_buckets.h"
#include "core_framework/save_data/save_data_manager.h"
#include "engine/platform/base64.h"
#include "engine/platform/preference_store.h"

namespace {

class BucketGame final : public BRCore::BucketBase {
public:
    std::string_view GetBucketKey() const override { return "BUCKET_HYBRID"; }
    std::vector<std::string_view> KeyNames() const override {
        return {"bool_value", "int_value", "float_value", "string_value", "bag_value", "level_duration"};
    }
};

struct Project : BRCore::SaveDataManager::IDelegate {
    void CreateProjectBuckets(BRCore::SaveDataManager::BucketList& buckets) override {
        buckets.push_back(std::make_unique<BRCore::BucketGameplaySubmodule>());
        buckets.push_back(std::make_unique<BRCore::BucketGameplay>());
        buckets.push_back(std::make_unique<BucketGame>());
    }
};

void FillTypicalSave(BRCore::SaveDataManager& m) {
    m.SetString("vendor_id", "com.pelliwand.welldriver:0123456789ABCDEF0123456789ABCDEF");
    m.SetInt("stats_boot_count", 42);
    m.SetLong("stats_install_time", 1'700'000'000'000);
    m.SetLong("accumulative_session_time", 12'345'678);
    m.SetString("current_install_version", "0.0.1.0");
    m.SetInt("progress_manager_level_index", 9);
    m.SetInt("progress_manager_stage_index", 2);
    m.SetBool("MUSIC_ENABLED", true);
    m.SetBool("haptic_enabled", true);
    m.SetString("AB_TEST_GROUP", "groupA", "test_1");
    m.SetLong("simple_bank_money", 123'456'789);
    m.SetList<std::string>("unlocked_items", {"hat_1", "hat_2", "skin_3", "skin_4", "pack_5"});
    for (int level = 0; level < 10; ++level) {
        const std::string suffix = "_l" + std::to_string(level);
        for (int machine = 0; machine < 12; ++machine) {
            const std::string id = "machine_" + std::to_string(machine) + suffix;
            m.SetInt("int_value", machine * 3 + level, id + "_stage");
            m.SetInt("int_value", machine * 7, id + "_invested");
            m.SetBool("bool_value", machine % 2 == 0, id + "_built");
            m.SetFloat("float_value", 0.25f * machine, id + "_progress");
        }
        m.SetInt("bool_value", 1, "tutorial_done" + suffix);
        m.SetFloat("level_duration", 312.5f + level, std::to_string(level));
    }
}

// A save with everything in it, and what a stretch of play between two
// saves changes: every bucket (one entry each, so each is written), the
// money and the session time, and the machines of the level being played
// (24 entries of the ~500 in the game's bucket).
struct PlayedSave {
    engine::MemoryPreferenceStore prefs;
    Project project;
    BRCore::SaveDataManager m{prefs};
    int round = 0;

    PlayedSave() {
        m.Initialise(&project);
        FillTypicalSave(m);
    }
    void Play() {
        ++round;
        for (const auto& bucket : m.Buckets()) {
            auto names = bucket->KeyNames();
            bucket->SetValue(std::string(names.front()) + "_touch", int32_t{round});
        }
        const std::string suffix = "_l" + std::to_string(round % 10);
        for (int machine = 0; machine < 12; ++machine) {
            const std::string id = "machine_" + std::to_string(machine) + suffix;
            m.SetInt("int_value", machine * 7 + round, id + "_invested");
            m.SetFloat("float_value", 0.25f * static_cast<float>((machine + round) % 40), id + "_progress");
        }
        m.SetLong("simple_bank_money", 123'456'789 + round);
        m.SetLong("accumulative_session_time", 12'345'678 + 60 * round);
        // The test store logs every call; keeping that log from growing
        // without end is no part of a save.
        prefs.ClearCalls();
    }
};

// The reference's work on a round's table texts: libdeflate at level 6
// (one compressor for the run) and Base64, text by text, nothing else.
class RawPacker {
public:
    RawPacker() : m_compressor(libdeflate_alloc_compressor(6)) {}
    ~RawPacker() { libdeflate_free_compressor(m_compressor); }
    RawPacker(const RawPacker&) = delete;
    RawPacker& operator=(const RawPacker&) = delete;

    // Packs every text; answers the size of the last one packed.
    size_t Pack(const std::vector<std::string>& texts) {
        size_t bytes = 0;
        for (const std::string& text : texts) {
            m_packed.resize(libdeflate_gzip_compress_bound(m_compressor, text.size()));
            const size_t n =
                libdeflate_gzip_compress(m_compressor, text.data(), text.size(), m_packed.data(), m_packed.size());
            std::string encoded = engine::Base64Encode(std::string_view(m_packed.data(), n));
            bytes = encoded.size();
            benchmark::DoNotOptimize(encoded);
        }
        return bytes;
    }

private:
    libdeflate_compressor* m_compressor;
    std::vector<char> m_packed;
};

// The table texts a save of `save` compresses now, one per bucket.
void TableTexts(const PlayedSave& save, std::vector<std::string>& texts) {
    texts.resize(save.m.Buckets().size());
    for (size_t i = 0; i < texts.size(); ++i) texts[i] = save.m.Buckets()[i]->BuildDecompressedData().value_or("");
}

void BM_SaveAllBuckets(benchmark::State& state) {
    PlayedSave save;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        save.Play();
        state.ResumeTiming();
        const long before = bench::Allocations();
        benchmark::DoNotOptimize(save.m.SaveToDisk());
        allocations += bench::Allocations() - before;
    }
    state.counters["buckets"] = static_cast<double>(save.m.Buckets().size());
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SaveAllBuckets)->Unit(benchmark::kMicrosecond);

// The same rounds of play; the table texts that round's save compresses
// are packed with libdeflate and Base64 and nothing else.
void BM_RawDeflateBase64(benchmark::State& state) {
    PlayedSave save;
    std::vector<std::string> texts;
    RawPacker packer;
    size_t bytes = 0;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        save.Play();
        TableTexts(save, texts);
        state.ResumeTiming();
        const long before = bench::Allocations();
        bytes = packer.Pack(texts);
        allocations += bench::Allocations() - before;
    }
    state.counters["buckets"] = static_cast<double>(texts.size());
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_RawDeflateBase64)->Unit(benchmark::kMicrosecond);

// Ours and the reference in turns, on a machine that others load: every
// iteration plays the same stretch on two twin saves, then times one
// save's SaveToDisk and the packing of the other's texts (the same bytes),
// the one first in even iterations and the other first in odd ones, in
// this thread's CPU time. ratio = ours / reference over the run.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_SaveBesideRawInTurns(benchmark::State& state) {
    PlayedSave ours;
    PlayedSave twin;
    std::vector<std::string> texts;
    RawPacker packer;
    double oursSeconds = 0;
    double rawSeconds = 0;
    long turn = 0;
    const auto save = [&] {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ours.m.SaveToDisk());
        oursSeconds += ThreadSeconds() - start;
    };
    const auto raw = [&] {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(packer.Pack(texts));
        rawSeconds += ThreadSeconds() - start;
    };
    for (auto _ : state) {
        ours.Play();
        twin.Play();
        TableTexts(twin, texts);
        if (turn++ % 2 == 0) {
            save();
            raw();
        } else {
            raw();
            save();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = 1e6 * oursSeconds / n;
    state.counters["raw_us"] = 1e6 * rawSeconds / n;
    state.counters["ratio"] = oursSeconds / rawSeconds;
}
BENCHMARK(BM_SaveBesideRawInTurns)->Unit(benchmark::kMicrosecond);

// The reference at its most favourable: one round's texts packed again and
// again back to back, hot in the cache, with nothing between the rounds.
void BM_RawDeflateBase64SameTexts(benchmark::State& state) {
    PlayedSave save;
    save.Play();
    std::vector<std::string> texts;
    TableTexts(save, texts);
    RawPacker packer;
    size_t bytes = 0;
    for (auto _ : state) bytes = packer.Pack(texts);
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(BM_RawDeflateBase64SameTexts)->Unit(benchmark::kMicrosecond);

void BM_LoadAllBuckets(benchmark::State& state) {
    engine::MemoryPreferenceStore prefs;
    Project project;
    {
        BRCore::SaveDataManager m(prefs);
        m.Initialise(&project);
        FillTypicalSave(m);
        m.Save();
    }
    for (auto _ : state) {
        BRCore::SaveDataManager m(prefs);
        benchmark::DoNotOptimize(m.Initialise(&project));
    }
}
BENCHMARK(BM_LoadAllBuckets)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
