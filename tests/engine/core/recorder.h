#pragma once
// A component that writes every hook it receives into a shared log, so a
// test can read the order of a frame as a list of lines.

#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace test {

using Log = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Log& log, std::string tag) : m_log(&log), m_tag(std::move(tag)) {}
    void OnCreated() override { Write("created"); }
    void OnEnabled() override { Write("enabled"); }
    void OnFirstFrame() override { Write("first"); }
    void OnUpdate() override { Write("update"); }
    void OnPhysicsStep() override { Write("physics"); }
    void OnLateUpdate() override { Write("late"); }
    void OnDisabled() override { Write("disabled"); }
    void OnDestroyed() override { Write("destroyed"); }
    void OnApplicationPause(bool p) override { Write(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { Write("quit"); }
    void Write(const std::string& what) { m_log->push_back(m_tag + ":" + what); }

private:
    Log* m_log;
    std::string m_tag;
};

// Steps `engine` once and answers the lines written during that frame.
inline Log Frame(engine::Engine& engine, Log& log) {
    log.clear();
    engine.Step();
    return log;
}

}  // namespace test
