// Decode and encode of a backend-reply-like document (~600 KB: arrays of
// records with texts, ints, longs, floats, nested objects and lists) with
// our codec beside nlohmann/json and RapidJSON, all on the same text, with
// the heap allocations each makes per operation.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "bench/alloc_counter.h"
#include "core_framework/json/json.h"
#include "core_framework/json/json_serializer.h"
#include "engine/platform/random.h"

namespace {

// A reply shaped like the backend's: a header, then documents each with
// ids, counters, timestamps, prices, a nested stats record and an
// inventory list.
const std::string& ReplyText() {
    // Built once, on the first call, and shared by the benchmarks here so that they work on
    // identical text. The fixed seed keeps the random values the same from run to run.
    static const std::string text = [] {
        engine::Random random(7);
        nlohmann::json reply;
        reply["status"] = "ok";
        reply["server_time"] = int64_t{1767000000000};
        reply["segment_ids"] = {3, 17, 42};
        nlohmann::json resources = nlohmann::json::array();
        std::string out;
        // The size is only refreshed when i is a multiple of 50, as dumping after each record
        // would be slow. The loop therefore ends right after such a record, and the number of
        // records is a multiple of 50 plus one, such as 101 or 151.
        for (int i = 0; out.size() < 600 * 1024; ++i) {
            nlohmann::json doc;
            // Starting from 100000 keeps the number at six digits, so the ids have equal length.
            doc["object_id"] = "5f1c0d" + std::to_string(100000 + i) + "a9e3";
            doc["object_type"] = i % 3 == 0 ? "player" : (i % 3 == 1 ? "inventory" : "bank");
            doc["version"] = random.Range(1, 500);
            // The sum does not fit in 32 bits, so this field makes the codecs take their 64-bit
            // integer path.
            doc["created"] = int64_t{1700000000000} + random.Range(0, 1000000000);
            // nlohmann::json stores a float as a double and prints enough digits to restore that
            // double: 0.1f would come out as 0.10000000149011612. The float fields are thus longer
            // in the text than their float precision suggests.
            doc["score"] = random.Range(0.0f, 10000.0f);
            // The escaped bytes are multi-byte UTF-8, so the texts are not plain ASCII throughout.
            doc["name"] = "Driller #" + std::to_string(i) + " \xc3\xa9\xe2\x82\xac";
            doc["active"] = (i % 2) == 0;
            doc["note"] = nullptr;
            // nlohmann::json turns a braced list into an object when each element is a pair
            // starting with a string; otherwise it becomes an array, as with segment_ids above.
            // The same rule makes "wells" a nested object.
            doc["stats"] = {{"level", random.Range(1, 80)},
                            {"xp", random.Range(0.0f, 1.0f)},
                            {"wells", {{"built", random.Range(0, 30)}, {"upgraded", random.Range(0, 30)}}}};
            nlohmann::json items = nlohmann::json::array();
            for (int k = 0; k < 6; ++k)
                items.push_back({{"id", "item_" + std::to_string(k)},
                                 {"count", random.Range(0, 999)},
                                 {"price", random.Range(0.5f, 99.5f)}});
            doc["items"] = std::move(items);
            resources.push_back(std::move(doc));
            if (i % 50 == 0) {
                // Copied, not moved, because the array goes on growing; the move after the loop is
                // the final use.
                reply["resources"] = resources;
                out = reply.dump();
            }
        }
        reply["resources"] = std::move(resources);
        return reply.dump();
    }();
    return text;
}

void Decode_Ours(benchmark::State& state) {
    const std::string& text = ReplyText();
    // Taken after ReplyText has returned, since the first call builds the document and would
    // otherwise add its own allocations to the count.
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        bool ok = false;
        BRCore::JsonValue v = JSON::JsonDecode(text, ok);
        // A failed decode is reported as an error, so that giving up early cannot pass for a fast
        // result.
        if (!ok) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(v);
    }
    // kAvgIterations divides the total by the number of iterations: 3,000 counted allocations over
    // 10 iterations show as 300. The counter is thread-local, so only this thread's allocations
    // are in it.
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Decode_Nlohmann(benchmark::State& state) {
    const std::string& text = ReplyText();
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        // parse throws on malformed text, so there is no error flag to test. The tree lives inside
        // the loop body, which puts its destruction in the measured time as well.
        nlohmann::json v = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(v);
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Decode_RapidJSON(benchmark::State& state) {
    const std::string& text = ReplyText();
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        // A new Document for each pass starts with an empty memory pool; reusing one would hide
        // the cost of filling it.
        rapidjson::Document d;
        d.Parse(text.c_str(), text.size());
        // RapidJSON reports errors through the document and does not throw by default, so the
        // check is needed here.
        if (d.HasParseError()) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(d);
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void Encode_Ours(benchmark::State& state) {
    // The tree is decoded once before the loop, so only the encoding is timed and counted.
    const BRCore::JsonValue tree = JSON::JsonDecode(std::string_view(ReplyText()));
    size_t bytes = 0;
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        std::optional<std::string> text = JSON::JsonEncode(tree);
        // An empty optional means that nothing was encoded and counts as 0 bytes. The tree does
        // not change between passes, so the size of the last text can stand for all of them when
        // multiplied by the iterations.
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// Same tree as Encode_Ours, but encoded with the pretty flag set. Throughput is based on the
// length of its own output, so compare the times with the compact encoder, not the bytes per
// second.
void Encode_OursPretty(benchmark::State& state) {
    const BRCore::JsonValue tree = JSON::JsonDecode(std::string_view(ReplyText()));
    size_t bytes = 0;
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        std::optional<std::string> text = BRCore::JsonSerializer::JsonEncode(tree, true);
        bytes = text ? text->size() : 0;
        benchmark::DoNotOptimize(text);
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Encode_Nlohmann(benchmark::State& state) {
    const nlohmann::json tree = nlohmann::json::parse(ReplyText());
    size_t bytes = 0;
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        // dump without arguments writes compact text with no indentation, which makes it the
        // counterpart of Encode_Ours and not of the pretty variant.
        std::string text = tree.dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void Encode_RapidJSON(benchmark::State& state) {
    rapidjson::Document tree;
    // Both calls return the same static string, so pointer and length belong together.
    tree.Parse(ReplyText().c_str(), ReplyText().size());
    size_t bytes = 0;
    const long allocationsBefore = bench::Allocations();
    for (auto _ : state) {
        // The buffer is new in each pass, so its growth from empty is part of the measurement, as
        // it is for the encoders that return a new string.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        // Accept walks the tree and passes each value to the writer, which appends its text to the
        // buffer.
        tree.Accept(writer);
        bytes = buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(bench::Allocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

}  // namespace

// All seven report in milliseconds, so their times can be read side by side.
BENCHMARK(Decode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_OursPretty)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode_RapidJSON)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
