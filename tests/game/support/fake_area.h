#pragma once
// An interaction area as the tutorial sees it: it records what it was asked
// and runs its build callbacks when the test pays it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "game/tutorial/ftue_area.h"

namespace test_game {

class FakeArea : public engine::Component, public OilField::IFTUEArea {
public:
    std::string m_id = "area";
    std::vector<std::string> m_calls;
    std::vector<std::function<void()>> m_onBuilt;

    const std::string& InteractionID() const override { return m_id; }
    void ListenForBuild(std::function<void()> callback) override {
        m_calls.push_back("listen");
        m_onBuilt.push_back(std::move(callback));
    }
    void ShowNextUpgrade() override { m_calls.push_back("next upgrade"); }
    void InitializeContainers() override { m_calls.push_back("containers"); }
    void TryAppear() override { m_calls.push_back("appear"); }
    void Reflect(engine::Fields& f) override { f("m_id", m_id); }

    // The stage is paid: callbacks in order, then forgotten.
    void Pay() {
        auto callbacks = std::move(m_onBuilt);
        m_onBuilt.clear();
        for (auto& c : callbacks)
            if (c) c();
    }
    bool IsOn() const { return GetObject().ActiveSelf(); }
};

}  // namespace test_game
