#pragma once
// RankedPlayer: one entry of the Ranking (the local player or a rival).
// AddPoints / SetPoints mark the ranking for a sort; Reset clears the points
// without one. Init and ChangeName mark it too, since the order reads names.

#include <string>

#include "engine/core/component.h"

namespace BRGameplay {

class RankedPlayer : public engine::Component {
public:
    void OnCreated() override;
    void OnDestroyed() override;
    void Reflect(engine::Fields& fields) override;

    void Init(const std::string& name, bool isLocalPlayer = false);
    void ChangeName(const std::string& _name);
    const std::string& GetName() const { return m_name; }
    void AddPoints(int points);
    void SetPoints(int points);
    void Reset() { m_points = 0; }

    const std::string& Name() const { return m_name; }
    int Points() const { return m_points; }
    bool IsLocalPlayer() const { return m_isLocalPlayer; }

private:
    int m_points = 0;
    std::string m_name;
    bool m_isLocalPlayer = false;
};

}  // namespace BRGameplay
