#pragma once
// BRUnitTestCallback: what a registered unit test reports its outcome
// through. A test calls Success() or Failed() once, when it is done (at
// once, or frames later from a routine); the call names its caller, file
// and line to the delegate, which the registry's node for that test is.

#include <source_location>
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

    // Without a delegate these do nothing.
    void Success(std::source_location caller = std::source_location::current()) {
        if (m_delegate)
            m_delegate->OnSuccess(caller.function_name(), caller.file_name(), static_cast<int>(caller.line()));
    }
    void Failed(std::source_location caller = std::source_location::current()) {
        if (m_delegate)
            m_delegate->OnFailure(caller.function_name(), caller.file_name(), static_cast<int>(caller.line()));
    }

    IDelegate* m_delegate = nullptr;
};

}  // namespace BRCore::UnitTest
