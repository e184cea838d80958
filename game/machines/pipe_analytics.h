#pragma once
// PipeAnalytics: the "pipe_connection" report of a hose plugged in by hand:
// the level, the hose's and the machine's ids and the whole seconds from
// the grab to the plug-in (truncated). A connection restored from the save
// was never grabbed and reports nothing.

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace OilField {

class PipeAnalytics : public engine::Component {
public:
    static constexpr std::string_view EVENT_NAME = "pipe_connection";

    struct Report {
        int level = 0;
        std::string machineFrom;
        std::string machineTo;
        int seconds = 0;
    };

    void Grabbed();
    void Connected(const std::string& machineFrom, const std::string& machineTo);
    bool IsGrabbed() const { return m_grabbedPipe; }
    // The reports made so far, newest last (what the analytics record carries).
    int ReportCount() const { return m_reports; }
    const Report& LastReport() const { return m_last; }

private:
    int m_key = -1;
    double m_startTime = 0;
    bool m_grabbedPipe = false;
    int m_reports = 0;
    Report m_last;
};

}  // namespace OilField
