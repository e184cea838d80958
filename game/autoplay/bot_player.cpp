/*
 * Plays the game by pressing, dragging and lifting pointer 0. Each Step refreshes the cached scene
 * references, finishes a pending tap, answers pop-ups and buttons, checks that the player can
 * move, and only then picks a goal and steers towards it. Gather must run before Resolve and
 * Choose, which pick from the m_tasks it fills. Tapping and steering share one pointer, so
 * m_tapping and m_pressed record which of them holds it, and a steering press is lifted before a
 * button is tapped.
 */
#include "game/autoplay/bot_player.h"

#include <algorithm>
#include <cmath>

#include "core_framework/ui/pop_up_base.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/input/pointer_input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/display.h"
#include "engine/ui/rect_transform.h"
#include "game/areas/oil_deposit.h"
#include "game/autoplay/consent_answer.h"
#include "game/flow/screens/stage_complete_screen.h"
#include "game/interaction/interaction_area.h"
#include "game/machines/machine_pipeline_connector_data.h"
#include "game/machines/machine_resource_input_area.h"
#include "game/machines/pipeline_base.h"
#include "game/player/player.h"
#include "game/player/player_input.h"
#include "game/resources/character_bag.h"
#include "game/resources/resource_item.h"
#include "game/tutorial/ftue_controller.h"
#include "gameplay_toolkit/cosmetics/pop_up_cosmetic_unlock.h"
#include "gameplay_toolkit/prize_box/pop_up_prize_box.h"
#include "gameplay_toolkit/progress_reward/pop_up_progress_reward.h"
#include "player_services/consent/pop_up_gdpr.h"

namespace OilField {

namespace {

// The item types the bot plans for. A further type must be added here and also to the room sum in
// Choose, which names both types itself.
constexpr ResourceType TYPES[] = {ResourceType::OIL_BARREL, ResourceType::JERRY_CAN};

// Ignores height: points 3 apart in x and 4 apart in z are 5 apart whatever their y, so an item or
// hint hanging above its place still measures as being there.
float FlatDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

engine::Vector3 FlatNormalised(engine::Vector3 v) {
    v.y = 0;
    const float length = v.Length();
    // A flattened vector of 1e-6 or shorter becomes zero instead of being divided by almost
    // nothing; in Steer, a target right under the player therefore gives a centred stick.
    return length > 1e-6f ? v * (1.0f / length) : engine::Vector3{};
}

template <class T>
void Refill(std::vector<engine::Ref<T>>& list, const engine::Engine& engine) {
    list.clear();
    // Inactive objects are listed too, because Live decides at the moment of use whether one
    // counts.
    for (T* t : engine.FindAll<T>(true)) list.emplace_back(t);
}

bool Live(const engine::Component* c) { return c && c->GetObject().ActiveInHierarchy(); }

}  // namespace

BotPlayer::BotPlayer(uint32_t seed) : m_random(seed) {}

const char* BotPlayer::GoalName(Goal goal) {
    switch (goal) {
        case Goal::NONE: return "none";
        case Goal::WAIT: return "wait";
        case Goal::TAP: return "tap";
        case Goal::CONNECT: return "connect";
        case Goal::GRAB: return "grab";
        case Goal::DRILL: return "drill";
        case Goal::DELIVER: return "deliver";
        case Goal::FETCH: return "fetch";
        case Goal::PICK_UP: return "pick up";
    }
    return "?";
}

namespace {
// The end-of-level pop-ups the bot answers as a player would.
bool IsRewardPopUp(const BRCore::UI::PopUpBase& popup) {
    // Recognised by type, so a new kind of reward pop-up has to be added here, or the bot carries
    // on playing while it is open.
    return dynamic_cast<const BRGameplay::PopUpProgressReward*>(&popup) ||
           dynamic_cast<const BRGameplay::PopUpPrizeBox*>(&popup) ||
           dynamic_cast<const BRGameplay::PopUpCosmeticUnlock*>(&popup);
}
}  // namespace

// ---- what the scene holds -------------------------------------------------------------

void BotPlayer::Rescan(engine::Engine& engine) {
    // The searches below cover the whole scene, so they run only when the hierarchy version has
    // changed. Between scans an object may go away, which is why users of these lists test what
    // Get returns.
    if (engine.HierarchyVersion() == m_seenHierarchy) return;
    m_seenHierarchy = engine.HierarchyVersion();
    m_player = engine.FindFirst<Player>();
    Refill(m_areas, engine);
    Refill(m_deposits, engine);
    Refill(m_hoses, engine);
    Refill(m_items, engine);
    Refill(m_inputs, engine);
    Refill(m_connectors, engine);
    // The topmost live reward pop-up (the last one placed on the canvas)
    // blocks the game below it: its buttons are all there is to press.
    BRCore::UI::PopUpBase* topmost = nullptr;
    for (BRCore::UI::PopUpBase* popup : engine.FindAll<BRCore::UI::PopUpBase>())
        if (IsRewardPopUp(*popup)) topmost = popup;
    m_popUp = engine::Ref<BRCore::UI::PopUpBase>(topmost);
    m_popUpButtons.clear();
    if (topmost)
        for (engine::Button* button : topmost->GetObject().GetComponentsInChildren<engine::Button>(true))
            m_popUpButtons.emplace_back(button);
    m_consent = engine::Ref<BRGDPR::PopUpGDPR>(engine.FindFirst<BRGDPR::PopUpGDPR>());
    m_buttons.clear();
    for (StageCompleteScreen* screen : engine.FindAll<StageCompleteScreen>())
        if (engine::Button* button = screen->GetObject().GetComponentInChildren<engine::Button>())
            m_buttons.emplace_back(button);
    // Gather clears and refills this list in each frame it plans; the reserve spares repeated
    // growth while there are at most 64 tasks.
    if (m_tasks.capacity() < 64) m_tasks.reserve(64);
}

// ---- what a task wants -----------------------------------------------------------------

bool BotPlayer::Wants(const Task& task, ResourceType type) const {
    // Asks the rows rather than CheckResourceNeeded, since an area may accept what fills nothing:
    // the truck's bay answers true for every type. A missing or filled row means the type is not
    // wanted.
    if (InteractionArea* area = task.area) {
        if (!area->IsInitialised() || area->IsInvested()) return false;
        const PurchaseAreaData* row = area->Row(type);
        return row && !row->IsFilled();
    }
    if (MachineResourceInputArea* input = task.input) return input->CanTransactionHappen() && input->CheckResourceNeeded(type);
    return false;
}

bool BotPlayer::WantsAnything(const Task& task) const {
    for (ResourceType type : TYPES)
        if (Wants(task, type)) return true;
    return false;
}

bool BotPlayer::WantsAnythingHeld(const Task& task, const CharacterBag& bag) const {
    for (ResourceType type : TYPES)
        if (bag.GetTotalBagCount(type) > 0 && Wants(task, type)) return true;
    return false;
}

// Works in three modes: with forTask, only items that task wants; without it, items wanted by some
// gathered delivery; with anyType, whatever can be picked up. The useful modes keep the bot from
// filling its bag with items nobody needs. On equal distances the first one found stays, and out
// is left untouched when the answer is false.
bool BotPlayer::NearestPickup(const engine::Vector3& from, const Task* forTask, bool anyType, Task& out) const {
    float best = 1e30f;
    bool found = false;
    for (const auto& ref : m_items) {
        ResourceItem* item = ref.Get();
        if (!Live(item) || !item->CanPickup()) continue;
        // Carried items have their pick-up trigger off.
        engine::Collider* trigger = item->GetComponent<engine::Collider>();
        if (!trigger || !trigger->Enabled()) continue;
        if (!anyType) {
            const ResourceType type = item->GetResourceType();
            bool useful = false;
            if (forTask) {
                useful = Wants(*forTask, type);
            } else {
                for (const Task& t : m_tasks)
                    if (t.goal == Goal::DELIVER && Wants(t, type)) useful = true;
            }
            if (!useful) continue;
        }
        const float d = FlatDistance(from, item->GetTransform().Position());
        if (d < best) {
            best = d;
            // An arrive distance of 0 turns off the stop in Steer, so the player walks right onto
            // the item instead of halting beside it.
            out = {Goal::PICK_UP, item->GetTransform().Position(), nullptr, nullptr, 0};
            found = true;
        }
    }
    return found;
}

bool BotPlayer::FreeZone(PipelineConnectorType type, const engine::Vector3& from, engine::Vector3& out) const {
    float best = 1e30f;
    bool found = false;
    for (const auto& ref : m_connectors) {
        MachinePipelineConnectorData* data = ref.Get();
        // Zones are counted afresh at each call, so a connector that filled up since the last
        // frame drops out and the bot turns to another of the same type.
        if (!Live(data) || data->GetConnectorType() != type || data->FreeZoneCount() <= 0) continue;
        // The connector's trigger spans its zones; its middle is inside.
        engine::Collider* trigger = data->GetComponentInParent<engine::Collider>();
        if (!trigger || !trigger->Enabled()) continue;
        const engine::Vector3 centre = trigger->WorldBounds().centre;
        const float d = FlatDistance(from, centre);
        if (d < best) {
            best = d;
            out = centre;
            found = true;
        }
    }
    return found;
}

// ---- choosing -------------------------------------------------------------------------

void BotPlayer::Gather(const engine::Vector3& from) {
    m_tasks.clear();
    for (const auto& ref : m_hoses) {
        PipelineBase* hose = ref.Get();
        if (!Live(hose) || hose->IsConnected() || !hose->CanGrab()) continue;
        engine::Vector3 zone;
        // The zone found here is thrown away; it only proves that the hose could be connected
        // somewhere. Without this test the bot would pick up a hose it has no place for. Step
        // looks the zone up again from the player's position once the hose is held.
        if (!FreeZone(hose->GetPipelineConnectorType(), from, zone)) continue;
        m_tasks.push_back({Goal::GRAB, hose->GetTransform().Position(), nullptr, nullptr, 0});
    }
    for (const auto& ref : m_deposits) {
        OilDeposit* deposit = ref.Get();
        if (!Live(deposit) || deposit->HasBeenDrilled()) continue;
        m_tasks.push_back({Goal::DRILL, deposit->GetTransform().Position(), nullptr, nullptr, ARRIVE_RADIUS});
    }
    for (const auto& ref : m_areas) {
        InteractionArea* area = ref.Get();
        // Deposits are interaction areas as well and were listed above as DRILL; the cast keeps
        // them from being considered again as deliveries.
        if (!Live(area) || dynamic_cast<OilDeposit*>(area)) continue;
        Task task{Goal::DELIVER, area->GetTransform().Position(), area, nullptr, ARRIVE_RADIUS};
        if (WantsAnything(task)) m_tasks.push_back(task);
    }
    for (const auto& ref : m_inputs) {
        MachineResourceInputArea* input = ref.Get();
        if (!Live(input)) continue;
        Task task{Goal::DELIVER, input->GetTransform().Position(), nullptr, input, ARRIVE_RADIUS};
        if (WantsAnything(task)) m_tasks.push_back(task);
    }
}

void BotPlayer::Fetch(Task& task, const engine::Vector3& from) const {
    // An area asked for what the back-pack lacks: get it first.
    const Player* player = m_player.Get();
    const CharacterBag* bag = player ? player->GetBag() : nullptr;
    // Only a delivery the bag cannot help with is swapped. If an area wants barrels and the bag
    // holds just jerry cans, the task becomes a FETCH of the nearest barrel; if no barrel lies
    // about, it stays DELIVER and the player goes to the area to wait. Calling this twice, as
    // Resolve and then Step do, is harmless, because a FETCH is returned unchanged.
    if (task.goal != Goal::DELIVER || !bag || WantsAnythingHeld(task, *bag)) return;
    Task pickup;
    if (NearestPickup(from, &task, false, pickup)) {
        pickup.goal = Goal::FETCH;
        task = pickup;
    }
}

bool BotPlayer::Resolve(const engine::Vector3& hint, const engine::Vector3& from, Task& out) const {
    // The tutorial's item stands at (or above) what it is about.
    constexpr float NEAR = 5.0f;
    // Starting at the limit makes the comparison reject anything 5 or more away. A hint 3 from a
    // deposit and 4 from an area picks the deposit, whatever the usual order of goals.
    float best = NEAR;
    const Task* chosen = nullptr;
    for (const Task& t : m_tasks) {
        const float d = FlatDistance(hint, t.position);
        if (d < best) {
            best = d;
            chosen = &t;
        }
    }
    // A hint at a connector asks for a hose to be brought there.
    if (!chosen) {
        for (const auto& ref : m_connectors) {
            MachinePipelineConnectorData* data = ref.Get();
            engine::Collider* trigger = data && Live(data) ? data->GetComponentInParent<engine::Collider>() : nullptr;
            if (!trigger || FlatDistance(hint, trigger->WorldBounds().centre) > NEAR) continue;
            // Hoses are compared by distance from the player, not from the hint: the hint marks
            // where the hose must end up, while the player first has to walk to the hose.
            for (const Task& t : m_tasks)
                if (t.goal == Goal::GRAB && (!chosen || FlatDistance(from, t.position) < FlatDistance(from, chosen->position)))
                    chosen = &t;
        }
    }
    // A hint over items lying about asks for them to be picked up.
    if (!chosen) {
        Task pickup;
        // Searches around the hint and takes any type, since the hint itself says the item
        // matters. If this fails too, the false answer lets Step fall back on Choose.
        if (NearestPickup(hint, nullptr, true, pickup) && FlatDistance(hint, pickup.position) < NEAR) {
            out = pickup;
            return true;
        }
        return false;
    }
    out = *chosen;
    Fetch(out, from);
    return true;
}

// The kinds of goal are tried in a fixed order: grab a hose, drill, deliver what is held, fetch
// something wanted, pick up anything. Distance decides only within one kind, so a hose 30 away
// goes before a deposit 5 away. Delivering before fetching empties the bag before it is filled
// further.
bool BotPlayer::Choose(const engine::Vector3& from, Task& out) const {
    const Player* player = m_player.Get();
    const CharacterBag* bag = player ? player->GetBag() : nullptr;
    auto nearest = [&](auto&& accept) -> const Task* {
        const Task* best = nullptr;
        for (const Task& t : m_tasks)
            if (accept(t) && (!best || FlatDistance(from, t.position) < FlatDistance(from, best->position))) best = &t;
        return best;
    };
    if (const Task* t = nearest([](const Task& t) { return t.goal == Goal::GRAB; })) {
        out = *t;
        return true;
    }
    if (const Task* t = nearest([](const Task& t) { return t.goal == Goal::DRILL; })) {
        out = *t;
        return true;
    }
    if (bag) {
        if (const Task* t = nearest([&](const Task& t) { return t.goal == Goal::DELIVER && WantsAnythingHeld(t, *bag); })) {
            out = *t;
            return true;
        }
    }
    // Both types share one capacity: with room for 10, 6 barrels and 4 cans leave none. A player
    // without a bag has no room either, so no pick-up is chosen.
    const bool room = bag && bag->GetTotalBagCount(ResourceType::OIL_BARREL) + bag->GetTotalBagCount(ResourceType::JERRY_CAN) <
                                 bag->Capacity();
    if (room && NearestPickup(from, nullptr, false, out)) {
        // NearestPickup labels its result PICK_UP; the label is changed here to show that some
        // delivery wants the item.
        out.goal = Goal::FETCH;
        return true;
    }
    if (room && NearestPickup(from, nullptr, true, out)) return true;
    return false;
}

// ---- each frame ------------------------------------------------------------------------

void BotPlayer::Step(engine::Engine& engine) {
    Rescan(engine);

    // A tap is a press in one frame and a lift in the next.
    if (m_tapping) {
        // Comes before every other branch so that the lift follows even if the press has closed
        // the pop-up or changed the scene. Returning here keeps a new press out of the same frame.
        engine.GetSubsystem<engine::PointerInput>().Release(0);
        m_tapping = false;
        return;
    }
    if (BRGDPR::PopUpGDPR* consent = m_consent.Get(); consent && consent->IsActiveAndEnabled()) {
        // The consent pop-up covers the game until it is answered: read,
        // then ticked, agreed and closed, a moment between presses while
        // its buttons come in and stand still.
        m_goal = Goal::WAIT;
        // A finger still down from steering is lifted in a step of its own, because Tap presses
        // the same pointer. The branches below follow the same rule.
        if (m_pressed) {
            Lift(engine);
            return;
        }
        if (++m_framesOnConsent < CONSENT_READ_FRAMES) return;
        // Reset whether or not a button is ready, so the next attempt also comes only after the
        // full CONSENT_READ_FRAMES count.
        m_framesOnConsent = 0;
        if (engine::Button* button = NextConsentPress(*consent).button) {
            m_goal = Goal::TAP;
            Tap(engine, *button);
        }
        return;
    }
    if (BRCore::UI::PopUpBase* popup = m_popUp.Get(); popup && popup->GetObject().ActiveInHierarchy()) {
        // A pop-up waits for a press: the first button that takes one, as a
        // player reads it from the top; none yet means waiting.
        m_goal = Goal::WAIT;
        if (m_pressed) {
            Lift(engine);
            return;
        }
        for (const auto& ref : m_popUpButtons) {
            engine::Button* button = ref.Get();
            if (!button || !button->GetObject().ActiveInHierarchy() || !button->IsInteractable()) continue;
            m_goal = Goal::TAP;
            Tap(engine, *button);
            return;
        }
        return;
    }
    for (const auto& ref : m_buttons) {
        engine::Button* button = ref.Get();
        if (!button || !button->GetObject().ActiveInHierarchy()) continue;
        m_goal = Goal::TAP;
        if (m_pressed) {
            Lift(engine);
            return;
        }
        Tap(engine, *button);
        return;
    }

    Player* player = m_player.Get();
    const bool playing = player && player->IsActiveAndEnabled() &&
                         (player->State() == Player::States::IDLE || player->State() == Player::States::MOVEMENT);
    // In other states a finger left down could go on steering once control returns, so it is
    // lifted and a fresh press is made later.
    if (!playing) {
        m_goal = Goal::WAIT;
        Lift(engine);
        return;
    }
    if (!player->CanMove() || player->IsDrilling()) {
        m_goal = Goal::WAIT;
        Lift(engine);
        return;
    }

    const engine::Vector3 here = player->GetTransform().Position();
    // A hose in hand comes before tutorial hints and all tasks. When its type has no free zone
    // left, the code falls through and plans as usual with the hose still held.
    if (IPipelineHandle* hose = player->Pipeline()) {
        engine::Vector3 zone;
        if (FreeZone(hose->ConnectorType(), here, zone)) {
            m_goal = Goal::CONNECT;
            Steer(engine, *player, zone, 0);
            return;
        }
    }

    Gather(here);
    Task task;
    bool have = false;
    // The tutorial gets first say; Choose is asked only when there is no next item or its position
    // matches nothing the bot can do.
    if (FTUEController* tutorial = FTUEController::GetLevelController())
        if (engine::Transform* next = tutorial->GetNextFtueItemTransform()) have = Resolve(next->Position(), here, task);
    if (!have) have = Choose(here, task);
    if (have) Fetch(task, here);
    if (!have) {
        m_goal = Goal::NONE;
        Lift(engine);
        return;
    }
    m_goal = task.goal;
    Steer(engine, *player, task.position, task.arrive);
}

void BotPlayer::Steer(engine::Engine& engine, const Player& player, const engine::Vector3& target, float arrive) {
    m_target = target;
    const engine::Vector3 here = player.GetTransform().Position();
    const float distance = FlatDistance(here, target);
    engine::PointerInput& input = engine.GetSubsystem<engine::PointerInput>();
    // Arriving means letting go, so that the player comes to rest: a deposit is drilled by a
    // player standing idle on it, not by one walking across.
    if (arrive > 0 && distance <= arrive) {
        Lift(engine);
        return;
    }
    const engine::Display& display = engine.GetSubsystem<engine::Display>();
    const float width = static_cast<float>(std::max(1, display.Width()));
    if (!m_pressed) {
        // Down in the lower middle of the screen, where a thumb rests.
        m_origin = {width * (0.5f + m_random.Range(-0.05f, 0.05f)),
                    static_cast<float>(display.Height()) * (0.3f + m_random.Range(-0.04f, 0.04f))};
        input.Press(0, m_origin);
        m_pressed = true;
        m_framesWithoutMovement = 0;
        return;
    }
    // The player walks along the camera's flattened right and forward.
    engine::Vector3 right = engine::Vector3::Right(), forward = engine::Vector3::Forward();
    if (engine::Camera* camera = engine::Camera::Main(engine)) {
        right = FlatNormalised(camera->GetTransform().Right());
        forward = FlatNormalised(camera->GetTransform().Forward());
    }
    const engine::Vector3 direction = FlatNormalised(target - here);
    // Projects the world direction onto the camera's axes to get a screen direction. If the camera
    // looks along +x, a target towards +x gives (0, 1), a push straight up. Scaling back to length
    // 1 leaves the strength of the push to the distance alone.
    engine::Vector2 stick{engine::Vector3::Dot(direction, right), engine::Vector3::Dot(direction, forward)};
    const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
    if (length > 1e-6f) stick = {stick.x / length, stick.y / length};
    // Full push from SLOW_RADIUS outwards, then weaker in proportion, which limits overshoot.
    // MIN_PUSH keeps the stick from fading to nothing just before the target.
    const float push = std::clamp(distance / SLOW_RADIUS, MIN_PUSH, 1.0f);
    // Both axes are scaled by the screen width, so a push of given strength covers the same number
    // of pixels in every direction on any screen shape.
    input.MoveTo(0, {m_origin.x + stick.x * push * STICK_WIDTHS * width, m_origin.y + stick.y * push * STICK_WIDTHS * width});

    const PlayerInput* steering = player.GetComponent<PlayerInput>();
    // Counts steps in which the drag has not registered as input; a player without PlayerInput
    // counts as not registering. Past REPRESS_FRAMES the finger is lifted, and the next Steer call
    // that needs to walk starts a new press.
    m_framesWithoutMovement = steering && steering->IsUsingInput() ? 0 : m_framesWithoutMovement + 1;
    if (m_framesWithoutMovement > REPRESS_FRAMES) Lift(engine);
}

void BotPlayer::Tap(engine::Engine& engine, engine::Button& button) {
    auto* rect = button.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
    // Without a rect or canvas there is no place to press. m_tapping stays false, so no lift is
    // owed and a later step can try again.
    if (!rect || !canvas) return;
    const engine::Vector2 at = canvas->CanvasToScreenPoint(rect->CanvasRect().Centre());
    engine.GetSubsystem<engine::PointerInput>().Press(0, at);
    m_tapping = true;
}

void BotPlayer::Lift(engine::Engine& engine) {
    // Releases only a steering press, which makes it fine to call on every waiting frame. A tap's
    // press is tracked by m_tapping and lifted in Step.
    if (!m_pressed) return;
    engine.GetSubsystem<engine::PointerInput>().Release(0);
    m_pressed = false;
}

}  // namespace OilField
