// A scene file from content: any text loads or fails with errors, never
// crashes the loader; what loads is unloaded again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/register_types.h"
#include "engine/scene/scene_manager.h"

namespace {

// Built once per process. The process id in the folder name keeps fuzzers running side by side
// from overwriting each other's scene file. Resources is handed a pointer to the registry, so the
// registry must live as long as content is loaded.
struct Setup {
    std::filesystem::path root;
    engine::TypeRegistry registry;
    Setup() {
        root = std::filesystem::temp_directory_path() / ("welldriver-fuzz-content-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Scenes");
        std::filesystem::create_directories(root / "Resources");
        engine::Resources::SetRoot(root);
        engine::RegisterEngineTypes(registry);
        engine::Resources::SetRegistry(&registry);
        engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Static, so the folders and type registration are made for the first input and reused by
    // every later one.
    static Setup setup;
    {
        // The inner scope closes the stream, which flushes the bytes before LoadScene reads them.
        std::ofstream file(setup.root / "Scenes" / "Fuzz.json", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // A new engine for each input, destroyed on return.
    engine::Engine engine;
    engine.GetSubsystem<engine::SceneManager>().LoadScene("Fuzz", engine::LoadMode::Additive);
    engine.Step();
    return 0;
}
