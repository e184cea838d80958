#pragma once
// MachineResourceAreaBase: a box of item slots beside a machine, laid out
// in layers; the base of the landing grid a producer puts its products on
// and of the input grid a consumer is fed through.
//
// Layout (CreateLandingAreaData). m_areaSize is (columns, layers, rows),
// m_padding (column spacing, row spacing), m_maxItemHeight one layer's
// height and p the corner's world position when the grid was configured.
// Slots are visited layer by layer, within a layer column by column, within
// a column row by row; slot index = layer × (columns × rows) + column × rows
// + row, at (p.x + sx/2 + column × sx, p.y + h/2 + layer × h, p.z + sz/2 +
// row × sz). Rebuilding without reset only appends the slots that are
// missing, so a layer added by an upgrade keeps the fill of the others.
//
// Slots. IsFull finds the first free slot in index order and makes it the
// current one (false), or answers true when none is free.
// GetNextLandingPoint fills the current slot and answers its position. It
// does not trust a fullness check made earlier: when the current slot has
// been filled since (two products between two checks), it takes the first
// free slot instead, and when none is free it fills nothing and answers
// -1 as the slot index (GetNextLandingPointID) so the caller can refuse the
// item rather than stack one more than the grid holds.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

namespace OilField {

class MachineBase;

class MachineResourceAreaBase : public engine::Component {
public:
    static constexpr int UPGRADE_Y = 1;

    class ResourceAreaData {
    public:
        ResourceAreaData() = default;
        explicit ResourceAreaData(engine::Vector3 position) : m_position(position) {}
        const engine::Vector3& GetPosition() const { return m_position; }
        void SetFilled(bool filled) { m_isFilled = filled; }
        bool IsFilled() const { return m_isFilled; }

    private:
        engine::Vector3 m_position{};
        bool m_isFilled = false;
    };

    virtual void Config(MachineBase* machine);
    // Fills the next free slot and answers its world position (see above).
    virtual engine::Vector3 GetNextLandingPoint();
    // The slot the last GetNextLandingPoint filled; -1 when it found none.
    int GetNextLandingPointID() const { return m_lastLandedIndex; }
    virtual void RemoveResourceFromArea(int id);
    virtual bool IsFull();
    virtual bool HasResource();

    int GetMaxQuantity() const;
    void CreateLandingAreaData(bool reset);
    // One more layer (UPGRADE_Y), its slots appended.
    void UpgradeLandingAreaData();

    const std::vector<ResourceAreaData>& Slots() const { return m_resourceAreaDatas; }
    int FilledCount() const;
    const engine::Vector3& AreaSize() const { return m_areaSize; }
    MachineBase* ConnectedMachine() const { return m_connectedMachine.Get(); }

    // For grids made in code (content sets these through Reflect).
    void SetLayout(engine::Vector3 areaSize, engine::Vector2 padding, float maxItemHeight, engine::Transform* initPoint);

    void Reflect(engine::Fields& fields) override;

protected:
    // The slot counts of the size, each at least 0.
    int Columns() const;
    int Layers() const;
    int Rows() const;

    engine::Vector3 m_areaSize{1, 1, 1};
    engine::Vector2 m_padding{1, 1};
    float m_maxItemHeight = 1;
    engine::Ref<engine::Transform> m_areaInitPoint;
    std::vector<ResourceAreaData> m_resourceAreaDatas;
    int32_t m_resourceAreaDataIndex = 0;
    int m_lastLandedIndex = -1;
    engine::Ref<MachineBase> m_connectedMachine;
    engine::Vector3 m_pivotStartPos{};
};

}  // namespace OilField
