#pragma once
// BRUnitTestNodeInfo: one registered test as the registry runs it. The
// node is its callback's delegate: a Success or Failed report marks it
// finished, with the outcome in m_outputCallback.

#include <cstdint>
#include <string>

#include "core_framework/unit_test/br_unit_test_attribute.h"
#include "core_framework/unit_test/br_unit_test_callback.h"

namespace BRCore::UnitTest {

class BRUnitTestNodeInfo : public BRUnitTestCallback::IDelegate {
public:
    explicit BRUnitTestNodeInfo(const BRUnitTestRegistration& registration)
        : m_priority(registration.attribute.m_priority),
          m_groupName(registration.attribute.m_groupName),
          m_testName(registration.attribute.m_testName),
          m_className(registration.className),
          m_methodName(registration.methodName),
          m_method(registration.method),
          m_testType(registration.attribute.m_testType) {
        m_callback.Initialise(this);
    }
    // The callback points at this node.
    BRUnitTestNodeInfo(const BRUnitTestNodeInfo&) = delete;
    BRUnitTestNodeInfo& operator=(const BRUnitTestNodeInfo&) = delete;

    // Runs the test once with this node's callback.
    void Invoke() {
        if (m_method) m_method(m_callback);
    }

    void OnSuccess(std::string_view, std::string_view, int) override {
        m_outputCallback = true;
        m_onFinishedCallback = true;
    }
    void OnFailure(std::string_view, std::string_view, int) override {
        m_outputCallback = false;
        m_onFinishedCallback = true;
    }

    int32_t m_priority = 0;
    std::string m_groupName;
    std::string m_testName;
    std::string m_className;
    std::string m_methodName;
    bool m_outputCallback = false;
    bool m_onFinishedCallback = false;
    BRUnitTestCallback m_callback;
    BRUnitTestMethod m_method;
    UnitTestType m_testType = UnitTestType::EDIT_MODE;
};

}  // namespace BRCore::UnitTest
