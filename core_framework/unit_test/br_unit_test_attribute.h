#pragma once
// Registered unit tests. A test is a static function taking the test's
// BRUnitTestCallback; BR_UNIT_TEST files it, with its attribute (mode,
// group, name, priority), under its class and function names:
//
//   struct BankTests {
//       static void AddsMoney(BRCore::UnitTest::BRUnitTestCallback& callback);
//   };
//   BR_UNIT_TEST(BankTests, AddsMoney, BRCore::UnitTest::UnitTestType::EDIT_MODE, "Bank", "Adds money", 1)
//
// Registration happens while the program starts (a static registrar per
// test), so every test linked into the program is known before main runs;
// BRUnitTestNodeManager reads them when it is constructed. Tests of one
// source file register in the order they are written; the order between
// files is the linker's.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core_framework/unit_test/br_unit_test_callback.h"

namespace BRCore::UnitTest {

enum class UnitTestType : int32_t { EDIT_MODE = 0, PLAY_MODE = 1 };

// What marks a function as a unit test.
struct BRUnitTestAttribute {
    BRUnitTestAttribute() = default;
    BRUnitTestAttribute(UnitTestType testType, std::string groupName, std::string testName, int32_t priority)
        : m_groupName(std::move(groupName)), m_testName(std::move(testName)), m_priority(priority), m_testType(testType) {}

    std::string m_groupName;
    std::string m_testName;
    int32_t m_priority = 0;
    bool m_output = false;
    UnitTestType m_testType = UnitTestType::EDIT_MODE;
};

using BRUnitTestMethod = std::function<void(BRUnitTestCallback&)>;

// One registered test: its attribute, where it is declared, and the
// function to run.
struct BRUnitTestRegistration {
    BRUnitTestAttribute attribute;
    std::string className;
    std::string methodName;
    BRUnitTestMethod method;
};

class BRUnitTestRegistry {
public:
    // Every test registered so far, in registration order.
    static const std::vector<BRUnitTestRegistration>& All() { return Entries(); }
    static void Add(BRUnitTestRegistration registration) { Entries().push_back(std::move(registration)); }

private:
    // Made on first use, so registrars of any file may run first.
    static std::vector<BRUnitTestRegistration>& Entries() {
        static std::vector<BRUnitTestRegistration> s_entries;
        return s_entries;
    }
};

struct BRUnitTestRegistrar {
    BRUnitTestRegistrar(BRUnitTestAttribute attribute, std::string className, std::string methodName,
                        BRUnitTestMethod method) {
        BRUnitTestRegistry::Add({std::move(attribute), std::move(className), std::move(methodName), std::move(method)});
    }
};

}  // namespace BRCore::UnitTest

#define BR_UNIT_TEST_JOIN_(a, b) a##b
#define BR_UNIT_TEST_JOIN(a, b) BR_UNIT_TEST_JOIN_(a, b)
#define BR_UNIT_TEST(ClassName, MethodName, testType, groupName, testName, priority)                         \
    static const ::BRCore::UnitTest::BRUnitTestRegistrar BR_UNIT_TEST_JOIN(s_brUnitTestRegistrar_, __LINE__)( \
        ::BRCore::UnitTest::BRUnitTestAttribute((testType), (groupName), (testName), (priority)), #ClassName,    \
        #MethodName, &ClassName::MethodName);
