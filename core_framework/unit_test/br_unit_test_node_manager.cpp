/*
 * Wraps each test registration in a shared node, files the nodes into two tables and turns a table
 * into result records and a JSON file. Both constructors go through Build, the one place that
 * fills the tables. The nodes are the state shared by running and saving: RunAllMethodsEdit polls
 * them for completion, and Results copies whatever they hold at that moment. SaveToJson neither
 * runs a test nor waits for one, so call it after the run has finished.
 */
#include "core_framework/unit_test/br_unit_test_node_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core_framework/utilities/file_utils.h"
#include "engine/platform/paths.h"

namespace BRCore::UnitTest {

namespace {

using Node = std::shared_ptr<BRUnitTestNodeInfo>;

void SortByGroupName(std::vector<Node>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a->m_groupName < b->m_groupName; });
}

// Takes the nodes of one mode and answers null for none, which is how a mode without tests ends up
// without a table. The map orders the groups, and the second sort orders each list: (B,2), (A,5),
// (A,1) becomes A: 1, 5 and B: 2.
std::unique_ptr<NodeGroups> File(std::vector<Node> nodes) {
    if (nodes.empty()) return nullptr;
    SortByGroupName(nodes);
    auto groups = std::make_unique<NodeGroups>();
    // The group name is read to find the list before push_back moves the pointer out of the
    // vector.
    for (Node& node : nodes) (*groups)[node->m_groupName].push_back(std::move(node));
    for (auto& [name, list] : *groups)
        std::stable_sort(list.begin(), list.end(), [](const Node& a, const Node& b) { return a->m_priority < b->m_priority; });
    return groups;
}

}  // namespace

BRUnitTestNodeManager::BRUnitTestNodeManager() { Build(BRUnitTestRegistry::All()); }

BRUnitTestNodeManager::BRUnitTestNodeManager(std::span<const BRUnitTestRegistration> registrations) {
    Build(registrations);
}

void BRUnitTestNodeManager::Build(std::span<const BRUnitTestRegistration> registrations) {
    std::vector<Node> nodes;
    nodes.reserve(registrations.size());
    for (const BRUnitTestRegistration& registration : registrations)
        nodes.push_back(std::make_shared<BRUnitTestNodeInfo>(registration));
    SortByGroupName(nodes);

    std::vector<Node> edit;
    std::vector<Node> play;
    // Any type other than PLAY_MODE lands in the edit table.
    for (Node& node : nodes) (node->m_testType == UnitTestType::PLAY_MODE ? play : edit).push_back(std::move(node));
    m_nodeInfoGroupEDIT = File(std::move(edit));
    m_nodeInfoGroupPLAY = File(std::move(play));
}

engine::Routine BRUnitTestNodeManager::RunAllMethodsEdit() {
    if (!m_nodeInfoGroupEDIT) co_return;
    // The iterator and index live across the frame waits, so the table must not change while the
    // routine is suspended.
    for (auto group = m_nodeInfoGroupEDIT->begin(); group != m_nodeInfoGroupEDIT->end(); ++group) {
        for (size_t i = 0; i < group->second.size(); ++i) {
            // Kept alive by the table; held here too so that the wait
            // never reads a node that is gone.
            const Node node = group->second[i];
            node->Invoke();
            while (!node->m_onFinishedCallback) co_await engine::NextFrame{};
        }
    }
}

NodeList BRUnitTestNodeManager::Results(const NodeGroups& groups) {
    NodeList list;
    for (const auto& [group, nodes] : groups)
        for (const Node& node : nodes)
            list.UnitTestInfo.push_back({node->m_groupName, node->m_testName, node->m_priority, node->m_outputCallback});
    return list;
}

std::string BRUnitTestNodeManager::ResultsJson(const NodeList& list) {
    // Starting from an explicit array makes an empty list print as [] and not null; ordered_json
    // keeps the keys in the order they are set.
    nlohmann::ordered_json results = nlohmann::ordered_json::array();
    for (const BrelvoUnitTestInfo& info : list.UnitTestInfo) {
        nlohmann::ordered_json record;
        record["GroupName"] = info.GroupName;
        record["TestName"] = info.TestName;
        record["Priority"] = info.Priority;
        record["Result"] = info.Result;
        results.push_back(std::move(record));
    }
    nlohmann::ordered_json document;
    document["UnitTestInfo"] = std::move(results);
    // A test name is the developer's own text; anything not UTF-8 is
    // replaced rather than failing the whole file.
    return document.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool BRUnitTestNodeManager::SaveToJson(const NodeGroups& groups, std::string_view modeType) {
    NodeList list = Results(groups);
    if (list.UnitTestInfo.empty()) return false;
    const std::filesystem::path folder = engine::DataFolder() / TOOLS_FOLDER / TMP_FOLDER;
    std::string fileName(RESULTS_FILE_PREFIX);
    fileName.append(modeType).append(".json");
    // CreateWriteTextFile refuses a name with a path separator, so a modeType containing one makes
    // this return false.
    return FileUtils::CreateWriteTextFile(folder.string(), fileName, ResultsJson(list));
}

}  // namespace BRCore::UnitTest
