/*
 * Builds a grid of item slots from a size, a spacing and a corner, and tracks which slots are
 * filled. Config fixes the corner and builds the slots; after that IsFull points
 * m_resourceAreaDataIndex at a free slot and GetNextLandingPoint fills it. Config has to come
 * first, because a grid without slots counts as full.
 */
#include "game/machines/machine_resource_area_base.h"

#include <algorithm>
#include <cmath>

#include "engine/content/fields.h"
#include "engine/core/transform.h"
#include "game/machines/machine_base.h"

namespace OilField {

namespace {
// Sizes are whole numbers kept as floats in the scene data; a negative or
// non-finite one is an empty axis.
int Whole(float v) { return std::isfinite(v) && v > 0 ? static_cast<int>(v) : 0; }
}  // namespace

// Fractions are cut off, so a size of 2.9 gives 2 columns.
int MachineResourceAreaBase::Columns() const { return Whole(m_areaSize.x); }
int MachineResourceAreaBase::Layers() const { return Whole(m_areaSize.y); }
int MachineResourceAreaBase::Rows() const { return Whole(m_areaSize.z); }

// Computed from the size and not from the slots built: 3 × 2 × 4 gives 24, and one empty axis
// gives 0.
int MachineResourceAreaBase::GetMaxQuantity() const { return Columns() * Layers() * Rows(); }

void MachineResourceAreaBase::SetLayout(engine::Vector3 areaSize, engine::Vector2 padding, float maxItemHeight,
                                        engine::Transform* initPoint) {
    m_areaSize = areaSize;
    m_padding = padding;
    m_maxItemHeight = maxItemHeight;
    m_areaInitPoint = initPoint ? engine::Ref<engine::Transform>(initPoint, initPoint->GetObject())
                                : engine::Ref<engine::Transform>();
}

void MachineResourceAreaBase::Config(MachineBase* machine) {
    m_connectedMachine = machine;
    m_resourceAreaDatas.clear();
    engine::Transform* corner = m_areaInitPoint.Get();
    // The corner is read once. Layers added later start from the same stored point, so they line
    // up with the first ones even if the corner has moved.
    m_pivotStartPos = corner ? corner->Position() : GetTransform().Position();
    CreateLandingAreaData(true);
}

void MachineResourceAreaBase::CreateLandingAreaData(bool reset) {
    if (reset) m_resourceAreaDatas.clear();
    const float sx = m_padding.x, sz = m_padding.y, h = m_maxItemHeight;
    const engine::Vector3 p = m_pivotStartPos;
    size_t count = 0;
    for (int layer = 0; layer < Layers(); ++layer)
        for (int column = 0; column < Columns(); ++column)
            for (int row = 0; row < Rows(); ++row, ++count) {
                // Skips slots that exist already. With 4 slots per layer and one layer built,
                // counts 0 to 3 are passed over, and 4 equals the size and is appended. This
                // relies on layers being the outer loop: more columns or rows would renumber
                // existing slots.
                if (count != m_resourceAreaDatas.size()) continue;
                // The half step puts the slot in the middle of its cell: with p.x = 10 and sx = 2,
                // column 1 lies at 10 + 1 + 2 = 13.
                m_resourceAreaDatas.emplace_back(engine::Vector3{p.x + sx * 0.5f + static_cast<float>(column) * sx,
                                                                 p.y + h * 0.5f + static_cast<float>(layer) * h,
                                                                 p.z + sz * 0.5f + static_cast<float>(row) * sz});
            }
    if (engine::Transform* corner = m_areaInitPoint.Get())
        corner->SetLocalScale({m_areaSize.x * sx * 2, 1, m_areaSize.z * sz * 2});
}

void MachineResourceAreaBase::UpgradeLandingAreaData() {
    m_areaSize.y += UPGRADE_Y;
    CreateLandingAreaData(false);
}

bool MachineResourceAreaBase::IsFull() {
    for (size_t i = 0; i < m_resourceAreaDatas.size(); ++i)
        if (!m_resourceAreaDatas[i].IsFilled()) {
            // Callers depend on this side effect. When no slot is free the index keeps its old
            // value.
            m_resourceAreaDataIndex = static_cast<int32_t>(i);
            return false;
        }
    return true;
}

engine::Vector3 MachineResourceAreaBase::GetNextLandingPoint() {
    const auto index = static_cast<size_t>(m_resourceAreaDataIndex);
    if (m_resourceAreaDataIndex < 0 || index >= m_resourceAreaDatas.size() || m_resourceAreaDatas[index].IsFilled()) {
        // This call is virtual, so an override's answer decides. An override that answers false
        // must leave m_resourceAreaDataIndex on a free slot, because that slot is filled below
        // without another test.
        if (IsFull()) {
            m_lastLandedIndex = -1;
            // A position is answered even though nothing was filled, so only the slot index tells
            // the caller of the failure.
            return m_resourceAreaDatas.empty() ? m_pivotStartPos
                                               : m_resourceAreaDatas[m_resourceAreaDatas.size() - 1].GetPosition();
        }
    }
    ResourceAreaData& slot = m_resourceAreaDatas[static_cast<size_t>(m_resourceAreaDataIndex)];
    // The index is not advanced here; the next call sees the filled slot and searches again from
    // the start, which also reuses slots freed earlier.
    slot.SetFilled(true);
    m_lastLandedIndex = m_resourceAreaDataIndex;
    return slot.GetPosition();
}

void MachineResourceAreaBase::RemoveResourceFromArea(int id) {
    // Ids outside the grid are ignored, including the -1 of a landing that found no slot.
    if (id >= 0 && id < static_cast<int>(m_resourceAreaDatas.size()))
        m_resourceAreaDatas[static_cast<size_t>(id)].SetFilled(false);
}

bool MachineResourceAreaBase::HasResource() {
    return std::any_of(m_resourceAreaDatas.begin(), m_resourceAreaDatas.end(),
                       [](const ResourceAreaData& s) { return s.IsFilled(); });
}

int MachineResourceAreaBase::FilledCount() const {
    return static_cast<int>(std::count_if(m_resourceAreaDatas.begin(), m_resourceAreaDatas.end(),
                                          [](const ResourceAreaData& s) { return s.IsFilled(); }));
}

void MachineResourceAreaBase::Reflect(engine::Fields& f) {
    // Only the layout is reflected; slots and their fill are built by Config.
    f("m_areaSize", m_areaSize);
    f("m_padding", m_padding);
    f("m_maxItemHeight", m_maxItemHeight);
    f("m_areaInitPoint", m_areaInitPoint);
}

}  // namespace OilField
