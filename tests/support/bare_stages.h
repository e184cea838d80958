#pragma once
// A copy of the shipped content whose level list names bare stages (scene
// roots and nothing else): for tests of the flow or of saved data that
// need the real boot and main scene but none of a stage's play, and want
// frames that cost next to nothing. Four levels, the third of three stages:
// Stage_A + Stage_B, Stage_C, Stage_B + Stage_C + Stage_A, Stage_C + Stage_A.

#include <filesystem>
#include <fstream>
#include <string>

namespace test_support {

inline void WriteBareStages(const std::filesystem::path& contentRoot, const std::filesystem::path& copyTo) {
    namespace fs = std::filesystem;
    fs::copy(contentRoot, copyTo, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::ofstream(copyTo / "Resources/Levels/LevelList.json") << R"({"type": "MultiSceneListData", "fields": {"levels": [
        {"clientId": "oilfield_a", "scenes": ["Stage_A", "Stage_B"]},
        {"clientId": "oilfield_b", "scenes": ["Stage_C"]},
        {"clientId": "oilfield_c", "scenes": ["Stage_B", "Stage_C", "Stage_A"]},
        {"clientId": "oilfield_d", "scenes": ["Stage_C", "Stage_A"]}]}})";
    for (const char* name : {"Stage_A", "Stage_B", "Stage_C"})
        std::ofstream(copyTo / "Scenes" / (std::string(name) + ".json"))
            << R"({"objects": [{"name": ")" << name << R"( Root", "components": [{"type": "SceneRoot", "fields": {
                   "m_startPosition": [0, 0, -20], "m_endPosition": [0, 0, 20], "m_endPointForward": [0, 0, 1]}}]}]})";
}

}  // namespace test_support
