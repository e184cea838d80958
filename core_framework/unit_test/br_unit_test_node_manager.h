#pragma once
// BRUnitTestNodeManager: the registry of unit tests as tables of groups.
//
// Construction takes every registered test (BR_UNIT_TEST) as a node with a
// fresh callback, sorts the nodes by group name, splits them into the edit
// and play tables (group name -> nodes) and sorts each group by priority,
// ascending. Every sort is stable, so tests of equal priority keep their
// registration order. A mode without tests has no table (null).
//
// RunAllMethodsEdit runs the edit-mode tests one after another, group by
// group in name order: each is invoked once and waited for, frame by
// frame, until it reports through its callback. Start the routine on a
// component that lives as long as the manager does.
//
// SaveToJson writes the results of a table to
//   <data folder>/BRTools/tmp/BrelvoUnitTestResults_<modeType>.json
// as {"UnitTestInfo": [{"GroupName", "TestName", "Priority", "Result"}...]}.

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/unit_test/br_unit_test_node_info.h"
#include "engine/routines/routine.h"

namespace BRCore::UnitTest {

using NodeGroups = std::map<std::string, std::vector<std::shared_ptr<BRUnitTestNodeInfo>>, std::less<>>;

// One test's result in the saved file.
struct BrelvoUnitTestInfo {
    std::string GroupName;
    std::string TestName;
    int32_t Priority = 0;
    bool Result = false;
};

struct NodeList {
    std::vector<BrelvoUnitTestInfo> UnitTestInfo;
};

class BRUnitTestNodeManager {
public:
    static constexpr std::string_view RESULTS_FILE_PREFIX = "BrelvoUnitTestResults_";
    static constexpr std::string_view TOOLS_FOLDER = "BRTools";
    static constexpr std::string_view TMP_FOLDER = "tmp";

    // Every registered test.
    BRUnitTestNodeManager();
    // Just these (tools and tests that bring their own set).
    explicit BRUnitTestNodeManager(std::span<const BRUnitTestRegistration> registrations);

    const NodeGroups* NodeInfoGroupEDIT() const { return m_nodeInfoGroupEDIT.get(); }
    const NodeGroups* NodeInfoGroupPLAY() const { return m_nodeInfoGroupPLAY.get(); }

    engine::Routine RunAllMethodsEdit();
    // Does nothing.
    void InvokeAllTestMethods() {}

    // The results of `groups`, in group and list order.
    static NodeList Results(const NodeGroups& groups);
    // The file's pretty-printed text.
    static std::string ResultsJson(const NodeList& list);
    // Writes the results file; false (nothing written) without a node, or
    // when the file cannot be written (logged).
    static bool SaveToJson(const NodeGroups& groups, std::string_view modeType);

private:
    void Build(std::span<const BRUnitTestRegistration> registrations);

    std::unique_ptr<NodeGroups> m_nodeInfoGroupEDIT;
    std::unique_ptr<NodeGroups> m_nodeInfoGroupPLAY;
};

}  // namespace BRCore::UnitTest
