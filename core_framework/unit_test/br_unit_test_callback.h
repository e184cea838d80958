#pragma once
// BRUnitTestCallback: what a registered unit test reports its outcome
// through. A test calls Success() or Failed() once, when it is done (at
// once, or frames later from a routine); the call names its caller, file
// and line to the delegate, which the registry's node for that test is.

#include <string_view>

namespace BRCore::UnitTest {

class BRUnitTestCallback {
public:
    class IDelegate {
    public:
        virtual ~IDelegate() = default;
        virtual void OnSuccess(std::string_view callerName, std::string_view callerPath, int callerLineNumber) = 0;
        virtual void OnFailure(std::string_view callerName, std::string_view callerPath, int callerLineNumber) = 0;
    };

    void Initialise(IDelegate* delegate) { m_delegate = delegate; }

    // Without a delegate these do nothing. The caller is taken from the
    // compiler's builtins rather than std::source_location, which not every
    // toolchain we build with (clang with this libstdc++) provides.
    void Success(const char* callerName = __builtin_FUNCTION(), const char* callerPath = __builtin_FILE(),
                 int callerLineNumber = __builtin_LINE()) {
        if (m_delegate) m_delegate->OnSuccess(callerName, callerPath, callerLineNumber);
    }
    void Failed(const char* callerName = __builtin_FUNCTION(), const char* callerPath = __builtin_FILE(),
                int callerLineNumber = __builtin_LINE()) {
        if (m_delegate) m_delegate->OnFailure(callerName, callerPath, callerLineNumber);
    }

    IDelegate* m_delegate = nullptr;
};

}  // namespace BRCore::UnitTest
