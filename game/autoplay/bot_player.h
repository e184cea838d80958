#pragma once
// BotPlayer: plays the game as a finger on the screen would. Once per frame,
// before the engine steps, it looks at the loaded scene (where the player
// stands, what the tutorial points at, which areas want what, what lies
// about) and feeds finger 0 of the engine's PointerInput: held and moved to
// steer the joystick, lifted to stand still (standing still in an area is
// how the player interacts with it), tapped on a screen button to go on.
// It never calls a game operation, so whatever it achieves a person can.
//
// What it goes for, first match wins:
//   the consent pop-up of a first boot is up               tick, agree, close
//   a reward pop-up is up                                  tap its first
//                                                          button that takes
//                                                          a press, or wait
//   a screen asks to go on (the stage-complete Continue)   tap the button
//   a hose or cable is carried                             the nearest free
//                                                          connection zone of
//                                                          its kind
//   the tutorial points at something (the level's next     that task
//   tutorial item), else the first of:
//     a hose or cable lying grabbable with a free zone     walk into it
//     an undrilled deposit                                 stand on it
//     an area that wants what the back-pack holds          stand in it
//     an area that wants something the back-pack lacks     fetch the nearest
//                                                          item of that kind
//     anything to pick up, while the back-pack has room    walk into it
// A task "stand in area X" lacking what X wants turns into fetching it.
//
// The stick: the wanted direction on the ground is turned into the camera's
// screen directions (as the player's movement reads them) and the finger is
// held that far from where it went down, as much as the joystick's follow
// distance allows, slower when close. A press that starts no movement
// (pressed while no touch surface listened) is lifted and made again.
// The seed moves where the finger goes down, so two seeds play slightly
// differently and one seed always the same.
//
// Steady frames allocate nothing: the lists of scene parts it reads are
// rebuilt only when the engine's hierarchy changes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/vector.h"
#include "engine/platform/random.h"
#include "game/events/game_types.h"

namespace engine {
class Engine;
class Button;
}  // namespace engine

namespace BRCore::UI {
class PopUpBase;
}
namespace BRGDPR {
class PopUpGDPR;
}

namespace OilField {

class Player;
class InteractionArea;
class OilDeposit;
class PipelineBase;
class ResourceItem;
class MachineResourceInputArea;
class MachinePipelineConnectorData;
class MachinePipelineConnectorZone;
class CharacterBag;

class BotPlayer {
public:
    // The finger's stick: a full push is this many screen widths from where
    // it went down (the joystick's follow distance, which content sets to
    // give a full-speed input there).
    static constexpr float STICK_WIDTHS = 0.3f;
    // Within this distance of a target the stick eases off.
    static constexpr float SLOW_RADIUS = 1.2f;
    static constexpr float MIN_PUSH = 0.3f;
    // Standing this close to an area's or deposit's centre counts as in it.
    static constexpr float ARRIVE_RADIUS = 0.5f;
    // Frames a press may go without moving the player before it is made again.
    static constexpr int REPRESS_FRAMES = 12;
    // Frames it reads the consent pop-up before each press.
    static constexpr int CONSENT_READ_FRAMES = 30;

    enum class Goal { NONE, WAIT, TAP, CONNECT, GRAB, DRILL, DELIVER, FETCH, PICK_UP };

    explicit BotPlayer(uint32_t seed = 0);

    // Looks at the scene of `engine` and feeds the finger for its next frame.
    void Step(engine::Engine& engine);

    Goal CurrentGoal() const { return m_goal; }
    static const char* GoalName(Goal goal);
    engine::Vector3 Target() const { return m_target; }

private:
    struct Task {
        Goal goal = Goal::NONE;
        engine::Vector3 position;
        // The area to stand in (DELIVER), whose wants decide what to fetch.
        InteractionArea* area = nullptr;
        MachineResourceInputArea* input = nullptr;
        float arrive = 0;  // 0: walk into it, no need to stop
    };

    void Rescan(engine::Engine& engine);
    bool Wants(const Task& task, ResourceType type) const;
    bool WantsAnythingHeld(const Task& task, const CharacterBag& bag) const;
    bool WantsAnything(const Task& task) const;
    bool NearestPickup(const engine::Vector3& from, const Task* forTask, bool anyType, Task& out) const;
    bool FreeZone(PipelineConnectorType type, const engine::Vector3& from, engine::Vector3& out) const;
    bool Resolve(const engine::Vector3& hint, const engine::Vector3& from, Task& out) const;
    bool Choose(const engine::Vector3& from, Task& out) const;
    void Gather(const engine::Vector3& from);
    void Fetch(Task& task, const engine::Vector3& from) const;

    void Steer(engine::Engine& engine, const Player& player, const engine::Vector3& target, float arrive);
    void Tap(engine::Engine& engine, engine::Button& button);
    void Lift(engine::Engine& engine);

    engine::Random m_random;
    Goal m_goal = Goal::NONE;
    engine::Vector3 m_target;

    // The finger.
    bool m_pressed = false;
    bool m_tapping = false;
    engine::Vector2 m_origin;
    int m_framesWithoutMovement = 0;

    // What the scene holds, refreshed when the hierarchy changes.
    uint64_t m_seenHierarchy = ~uint64_t{0};
    engine::Ref<Player> m_player;
    std::vector<engine::Ref<InteractionArea>> m_areas;
    std::vector<engine::Ref<OilDeposit>> m_deposits;
    std::vector<engine::Ref<PipelineBase>> m_hoses;
    std::vector<engine::Ref<ResourceItem>> m_items;
    std::vector<engine::Ref<MachineResourceInputArea>> m_inputs;
    std::vector<engine::Ref<MachinePipelineConnectorData>> m_connectors;
    std::vector<engine::Ref<engine::Button>> m_buttons;
    engine::Ref<BRCore::UI::PopUpBase> m_popUp;
    std::vector<engine::Ref<engine::Button>> m_popUpButtons;
    // The consent pop-up of a first boot, read for a moment before each press.
    engine::Ref<BRGDPR::PopUpGDPR> m_consent;
    int m_framesOnConsent = 0;
    // Candidate tasks of this frame (kept to reuse their storage).
    std::vector<Task> m_tasks;
};

}  // namespace OilField
