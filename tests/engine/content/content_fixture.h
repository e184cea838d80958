/*
 * Gives each content test its own root folder, type registry and engine, and connects them before
 * the test body runs. Text passed to WriteScene or WriteResource lands where the scene manager and
 * Resources look for it, and the registry turns type names in that text into the components and
 * assets defined here. Their Reflect methods list the fields that content may set. The hook log
 * and the settings in Resources are shared by the whole process, so the fixture clears the log on
 * entry and resets Resources on exit, and two fixtures must not be alive at once.
 */
#pragma once
// A throw-away content root ("<tmp>/content") with a small registry of test
// components, and helpers to write scene, template and asset files into it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/asset.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/content/resource_ref.h"
#include "engine/content/resources.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/scene/scene_manager.h"
#include "tests/support/temp_folder.h"

namespace engine::test {

// What the probes' hooks saw, in order.
inline std::vector<std::string>& HookLog() {
    // A static inside an inline function is one object for the whole program, so entries outlive a
    // test until the next fixture clears them.
    static std::vector<std::string> s_log;
    return s_log;
}

// Not a component itself, so a Ref<IPing> field has to find its target by interface.
struct IPing {
    virtual ~IPing() = default;
    virtual int Ping() const = 0;
};

// Has no EnumNames table, so content must give these values as integers; "Run" is refused.
enum class Mode { Idle = 0, Run = 1, Stop = 2 };

struct Tuning {
    float m_gain = 1.0f;
    std::vector<float> m_weights;
    void Reflect(Fields& f) {
        f("m_gain", m_gain);
        f("m_weights", m_weights);
    }
};

// A component with one field of most kinds.
class Probe : public Component {
public:
    float m_speed = 1.5f;
    int m_count = 0;
    uint8_t m_small = 0;
    std::string m_label;
    Mode m_mode = Mode::Idle;
    Vector3 m_offset{};
    Quaternion m_turn{};
    Colour m_colour = Colour::White();
    std::vector<int> m_list;
    std::map<std::string, double> m_table;
    Tuning m_tuning;
    Ref<SceneObject> m_other;
    Ref<Transform> m_target;
    Ref<Probe> m_peer;
    Ref<IPing> m_ping;
    ResourceRef<Template> m_popup;

    // Whether the target was already set when the creation hook ran.
    bool m_targetSetAtCreation = false;

    // The names are the keys used in content files and error messages. m_targetSetAtCreation is
    // left out on purpose of being test state, so content cannot set it.
    void Reflect(Fields& f) override {
        f("m_speed", m_speed);
        f("m_count", m_count);
        f("m_small", m_small);
        f("m_label", m_label);
        f("m_mode", m_mode);
        f("m_offset", m_offset);
        f("m_turn", m_turn);
        f("m_colour", m_colour);
        f("m_list", m_list);
        f("m_table", m_table);
        f("m_tuning", m_tuning);
        f("m_other", m_other);
        f("m_target", m_target);
        f("m_peer", m_peer);
        f("m_ping", m_ping);
        f("m_popup", m_popup);
    }
    void OnCreated() override {
        // Recorded inside the hook, because after loading the reference looks the same whether it
        // was filled before or after this call.
        m_targetSetAtCreation = static_cast<bool>(m_target);
        HookLog().push_back("created " + GetObject().Name());
    }
    void OnEnabled() override { HookLog().push_back("enabled " + GetObject().Name()); }
    void OnDestroyed() override { HookLog().push_back("destroyed " + GetObject().Name()); }
};

// Fits a Ref<IPing> but not a Ref<Probe>, which makes it the wrong-type target in the reference
// tests.
class Pinger : public Component, public IPing {
public:
    int m_answer = 7;
    int Ping() const override { return m_answer; }
    void Reflect(Fields& f) override { f("m_answer", m_answer); }
};

// Registered nowhere: cannot be copied.
class Unlisted : public Component {};

class TuningAsset : public Asset {
public:
    Tuning m_tuning;
    std::string m_title;
    ResourceRef<TuningAsset> m_next;
    // Counts calls instead of setting a flag, so a repeated OnLoaded shows up too.
    int m_loadedCalls = 0;
    void Reflect(Fields& f) override {
        f("m_tuning", m_tuning);
        f("m_title", m_title);
        f("m_next", m_next);
    }
    void OnLoaded() override { ++m_loadedCalls; }
};

class OtherAsset : public Asset {};

class ContentTest : public ::testing::Test {
protected:
    ContentTest() {
        m_root = m_base / "content";
        std::filesystem::create_directories(m_root / "Scenes");
        std::filesystem::create_directories(m_root / "Resources");
        Resources::SetRoot(m_root);
        m_registry.RegisterComponent<Probe>("Probe");
        m_registry.RegisterComponent<Pinger>("Pinger");
        m_registry.RegisterAsset<TuningAsset>("TuningAsset");
        m_registry.RegisterAsset<OtherAsset>("OtherAsset");
        Resources::SetRegistry(&m_registry);
        Scenes().SetRegistry(&m_registry);
        HookLog().clear();
    }
    // Resources holds a pointer to m_registry. This body runs before the members are destroyed, so
    // the pointer is cleared while its target still exists.
    ~ContentTest() override {
        Resources::SetRegistry(nullptr);
        Resources::SetRoot({});
    }

    void Write(const std::string& relative, const std::string& text) {
        const auto file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before a load.
        std::ofstream(file, std::ios::binary) << text;
    }
    void WriteScene(const std::string& name, const std::string& text) { Write("Scenes/" + name + ".json", text); }
    void WriteResource(const std::string& path, const std::string& text) { Write("Resources/" + path + ".json", text); }

    SceneManager& Scenes() { return m_engine.GetSubsystem<SceneManager>(); }

    InstantiateOptions Options(Transform* parent = nullptr) {
        // The options point at the fixture's own members and must not outlive it.
        InstantiateOptions o;
        o.engine = &m_engine;
        o.parent = parent;
        o.registry = &m_registry;
        o.errors = &m_errors;
        return o;
    }

    // Order matters from here on: m_base refers into m_folder, and m_engine comes after m_registry
    // so that it is destroyed first, while the registry its scene manager uses is still there.
    test_support::TempFolder m_folder;
    const std::filesystem::path& m_base = m_folder.Path();
    std::filesystem::path m_root;
    TypeRegistry m_registry;
    Engine m_engine;
    LogCapture m_log;  // expected errors stay out of the test output
    std::vector<std::string> m_errors;
};

}  // namespace engine::test
