/*
 * Runs coroutines in step with the frame. Start resumes a routine up to its first co_await; the
 * matching await_transform stores what it waits for in its RoutineState, and RecordWait files that
 * state in the list of the phase that can end the wait. Pass walks one phase's list, together with
 * the batch entries that are due, in start order, and resumes what is ready. A routine leaves
 * through Finish when its body ends or through StopState when it is stopped or its owner is gone.
 * Both only mark the state done, because passes and lists hold raw pointers to it; Compact drops
 * it once the outermost pass is over.
 */
#include "engine/routines/routine_scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/routines/routine_pool.h"

namespace engine {

// ---- awaiters --------------------------------------------------------------

namespace {
// Null while the promise has no state, which Start sets; the awaits below test for this before
// they touch the state.
RoutineScheduler* SchedulerOf(Routine::promise_type& p) { return p.state ? p.state->scheduler : nullptr; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return routine_pool::Allocate(size); }
// The pool finds the free list from the size, so the size given here must be the one the frame was
// allocated with: 200 bytes round up to size class 4, a block of 256.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    routine_pool::Release(frame, size);
}

Routine::promise_type::TimeAwaiter Routine::promise_type::await_transform(ThisFrame) {
    RoutineScheduler* s = SchedulerOf(*this);
    return TimeAwaiter{s ? &s->Time() : nullptr};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    if (auto* s = SchedulerOf(*this)) s->RecordWait(*state, RoutineWait::NextFrame);
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
    if (auto* sch = SchedulerOf(*this)) {
        sch->RecordWait(*state, RoutineWait::ScaledTime);
        // The wait becomes a fixed point on the scaled clock: 0.5 s asked at 2.0 s gives a target
        // of 2.5. Ready also wants a later frame, so a wait of zero or less still lasts until the
        // next frame's main pass.
        state->target = sch->Time().SinceStart() + static_cast<double>(s.seconds);
    }
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
    if (auto* sch = SchedulerOf(*this)) {
        sch->RecordWait(*state, RoutineWait::RealTime);
        // Measured on the unscaled clock, and Ready must compare it with that same clock.
        state->target = sch->Time().UnscaledSinceStart() + static_cast<double>(s.seconds);
    }
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
    if (auto* s = SchedulerOf(*this)) s->RecordWait(*state, RoutineWait::EndOfFrame);
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(FixedStep) {
    if (auto* s = SchedulerOf(*this)) s->RecordWait(*state, RoutineWait::FixedStep);
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until until) {
    if (auto* s = SchedulerOf(*this)) {
        s->RecordWait(*state, RoutineWait::Until);
        // Set after RecordWait, which clears the predicate, the step and waitOn; stored before it,
        // the value would be lost and the wait would end on the next frame.
        state->predicate = std::move(until.predicate);
    }
    return WaitAwaiter{this};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EveryFrame every) {
    if (auto* s = SchedulerOf(*this)) {
        s->RecordWait(*state, RoutineWait::EveryFrame);
        // From the next frame on, the main pass calls this function in place of resuming the
        // coroutine, until it returns false, throws or the routine is stopped.
        state->step = every.step;
        state->stepContext = every.context;
    }
    return WaitAwaiter{this};
}

Routine::promise_type::BatchAwaiter Routine::promise_type::await_transform(InBatch in) {
    RoutineScheduler* s = SchedulerOf(*this);
    // A refused entry gives the awaiter a null state. AddToBatch refuses before it changes
    // anything in the routine, so no wait is recorded in that case.
    if (!s || !in.batch || !s->AddToBatch(*state, *in.batch, in.entry)) return {nullptr};
    return {state};
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
    if (auto* s = SchedulerOf(*this)) {
        s->RecordWait(*state, RoutineWait::Routine);
        // A weak link, and the other routine's waiter is left alone: Finish does not wake this one
        // directly, the main pass notices that the other is done or gone. Stopping this routine
        // does not stop the other either.
        state->waitOn = other.m_state;
    }
    return WaitAwaiter{this};
}

// The child takes its first step inside Start, while the parent still counts as running. Returning
// false continues the parent without suspending it. Otherwise the two are linked both ways: waitOn
// lets a stopped parent stop its child, waiter lets a finished child resume its parent.
bool Routine::promise_type::ChildAwaiter::await_suspend(std::coroutine_handle<>) {
    RoutineScheduler* scheduler = SchedulerOf(*promise);
    if (!scheduler) return false;
    RoutineState& parent = *promise->state;
    // The child gets the parent's key and owner, so StopAll on that key reaches both.
    RoutineHandle child = scheduler->Start(std::move(this->child), parent.ownerKey, parent.ownerLife);
    if (!child.IsRunning()) return false;  // finished in its first step: carry on at once
    auto childState = child.m_state.lock();
    scheduler->RecordWait(parent, RoutineWait::Routine);
    parent.waitOn = childState;
    childState->waiter = parent.weak_from_this();
    return true;
}

// ---- handle ----------------------------------------------------------------

bool RoutineHandle::IsRunning() const {
    auto s = m_state.lock();
    return s && !s->done;
}

void RoutineHandle::Stop() {
    // The handle holds the state weakly, so stopping a routine that has ended or been dropped does
    // nothing.
    if (auto s = m_state.lock())
        if (!s->done && s->scheduler) s->scheduler->StopState(*s);
}

// ---- scheduler -------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Routine routine, const void* ownerKey, std::weak_ptr<const void> ownerLife) {
    if (!routine.IsValid()) return {};
    auto state = std::allocate_shared<RoutineState>(routine_pool::Allocator<RoutineState>());
    state->order = m_nextOrder++;
    state->handle = routine.Release();
    state->scheduler = this;
    state->ownerKey = ownerKey;
    // Kept apart from the pointer because an empty weak_ptr also reads as expired; without the
    // flag, a routine with no owner would be stopped at its first Resume.
    state->hasOwner = !ownerLife.expired();
    state->ownerLife = std::move(ownerLife);
    // Must be set before the first Resume: the awaits in the body find the scheduler and their
    // wait record through it.
    state->handle.promise().state = state.get();
    m_states.push_back(state);
    RoutineHandle handle{state};
    Resume(*state);
    return handle;
}

void RoutineScheduler::RecordWait(RoutineState& state, RoutineWait wait) {
    state.wait = wait;
    // Both counters are stamped so that a wait asked for now cannot be met in the same frame or
    // fixed step; Ready compares against them.
    state.frame = m_time.FrameCount();
    state.fixedCount = m_time.FixedStepCount();
    if (state.predicate) state.predicate = nullptr;
    state.waitOn.reset();
    state.step = nullptr;
    // A wait for the end of the frame asked during the end-of-frame pass is
    // for the next frame's end.
    if (wait == RoutineWait::EndOfFrame && m_phase == Phase::EndOfFrame) state.frame += 1;
    const int list = ListOf(wait);
    // Lists the routine is still entered in but no longer waits for. Going from main (bit 1) to
    // fixed step (bit 2), listed is 1 and others is 1 & ~2 = 1, so the main list is marked stale.
    // For list -1 every bit that is set counts as other.
    const uint8_t others = static_cast<uint8_t>(state.listed & ~(list < 0 ? 0u : 1u << list));
    if (others) Unlisted(state, others);
    List(state, list);
}

// Only marks the lists. The entry itself stays, since a pass may be walking the list by index;
// Visit skips it and CompactList removes it later.
void RoutineScheduler::Unlisted(const RoutineState&, uint8_t lists) {
    for (int list = 0; list < LIST_COUNT; ++list)
        if (lists & (1u << list)) m_listStale[list] = true;
}

// Also the test for whether a list entry still counts: Visit and CompactList compare its result
// with the list they work on. Waits with no case of their own belong to the main list.
int RoutineScheduler::ListOf(RoutineWait wait) {
    switch (wait) {
        case RoutineWait::None:
        case RoutineWait::Batch: return -1;
        case RoutineWait::FixedStep: return 1;
        case RoutineWait::EndOfFrame: return 2;
        default: return 0;
    }
}

void RoutineScheduler::List(RoutineState& state, int list) {
    if (list < 0) return;
    const auto bit = static_cast<uint8_t>(1u << list);
    // The bit means that the list holds a pointer to this state, even a stale one. A routine that
    // leaves and comes back before a compaction uses its old entry again and is not listed twice.
    if (state.listed & bit) return;
    state.listed |= bit;
    std::vector<RoutineState*>& states = m_lists[list];
    // Appended while a pass walks the list (it looks at the newcomer in
    // this pass too, as a routine started now); otherwise kept in start order.
    if (m_listWalks[list] > 0 || states.empty() || states.back()->order < state.order) {
        states.push_back(&state);
        return;
    }
    // Inserted before the first later start: order 7 goes between 5 and 9. This shifts the entries
    // behind it, which is why it is not done while a pass walks the list.
    auto at = std::lower_bound(states.begin(), states.end(), state.order,
                               [](const RoutineState* s, uint64_t order) { return s->order < order; });
    states.insert(at, &state);
}

void RoutineScheduler::CompactList(int list) {
    // Erasing during a walk would shift entries under the index of that pass and make it skip
    // some.
    if (m_listWalks[list] > 0 || !m_listStale[list]) return;
    m_listStale[list] = false;
    const auto bit = static_cast<uint8_t>(1u << list);
    std::vector<RoutineState*>& states = m_lists[list];
    states.erase(std::remove_if(states.begin(), states.end(),
                                [&](RoutineState* s) {
                                    // Judged by the present wait, so an entry whose routine left
                                    // and came back stays. For the others the bit is cleared, or
                                    // List would refuse to enter them again.
                                    if (!s->done && ListOf(s->wait) == list) return false;
                                    s->listed &= static_cast<uint8_t>(~bit);
                                    return true;
                                }),
                 states.end());
}

// Runs the body to its next co_await or its end, and is the way back into the coroutine for first
// steps, met waits, finished children and ended batch entries.
void RoutineScheduler::Resume(RoutineState& state) {
    // Resuming a coroutine that is not suspended is undefined behaviour, so a call that comes from
    // inside the routine's own step is dropped.
    if (state.done || state.running) return;
    if (state.hasOwner && state.ownerLife.expired()) {
        StopState(state);
        return;
    }
    state.wait = RoutineWait::None;
    state.running = true;
    state.handle.resume();
    state.running = false;
    // A stop asked for by the body itself was only noted, because its frame could not be destroyed
    // while it ran. Now it is suspended and can go.
    if (state.stopRequested) {
        StopState(state);
        return;
    }
    if (state.handle.done()) Finish(state);
}

namespace {
void LogRoutineError(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine ended by an unknown exception");
    }
}
}  // namespace

// ---- batches -----------------------------------------------------------------

bool RoutineScheduler::AddToBatch(RoutineState& state, RoutineBatch& batch, void* entry) {
    if (batch.m_scheduler != this) return false;
    // The batch's entries stay in start order, so that a pass can walk them
    // beside the other routines.
    if (!batch.m_order.empty() && batch.m_order.back() > state.order) return false;
    // The last of the refusals: the batch may turn the entry down, and up to here neither the
    // routine nor the arrays have changed.
    if (!batch.Take(entry)) return false;
    RecordWait(state, RoutineWait::Batch);
    state.batch = &batch;
    // Taken before the pushes below. The five arrays run parallel and must grow together, as this
    // one index is used for all of them.
    state.batchIndex = batch.m_states.size();
    batch.m_order.push_back(state.order);
    // Frames are appended in rising order, which lets Pass find the due entries by binary search.
    // An entry added in frame 12 is first due in frame 13.
    batch.m_frame.push_back(m_time.FrameCount());
    batch.m_states.push_back(&state);
    batch.m_owners.push_back(state.hasOwner ? state.ownerLife : std::weak_ptr<const void>{});
    batch.m_hasOwner.push_back(state.hasOwner ? 1 : 0);
    return true;
}

void RoutineScheduler::EndBatchEntry(RoutineState& state) {
    RoutineBatch& batch = *state.batch;
    const size_t index = state.batchIndex;
    state.batch = nullptr;
    // The slot is emptied, not erased: other routines hold indices into these arrays, and a pass
    // may be partway through them.
    batch.m_states[index] = nullptr;
    ++batch.m_ended;
    m_needsCompact = true;
    batch.Release(index);
}

// Closes the gaps left by ended entries. With states A, null, C, D, C moves to 1 and D to 2, each
// learns its new batchIndex, and m_keep = 1, 0, 1, 1 tells the batch how to pack its own data the
// same way. Indices change, so it may run only outside every pass.
void RoutineScheduler::CompactBatch(RoutineBatch& batch) {
    const size_t count = batch.m_states.size();
    m_keep.resize(count);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        RoutineState* s = batch.m_states[i];
        m_keep[i] = s != nullptr;
        if (!s) continue;
        if (kept != i) {
            batch.m_order[kept] = batch.m_order[i];
            batch.m_frame[kept] = batch.m_frame[i];
            batch.m_states[kept] = s;
            batch.m_owners[kept] = std::move(batch.m_owners[i]);
            batch.m_hasOwner[kept] = batch.m_hasOwner[i];
        }
        s->batchIndex = kept++;
    }
    batch.m_order.resize(kept);
    batch.m_frame.resize(kept);
    batch.m_states.resize(kept);
    batch.m_owners.resize(kept);
    batch.m_hasOwner.resize(kept);
    batch.Compact(m_keep);
    batch.m_ended = 0;
}

bool RoutineBatch::OwnerGone(size_t index) {
    m_scheduler->StopState(*m_states[index]);
    return false;
}

void RoutineBatch::Finish(size_t index, BatchEnd end) {
    RoutineState* s = m_states[index];
    if (!s) return;
    // The routine is detached before it is resumed. Its next step may join a batch again, end or
    // be stopped, and a link left here would make StopState end this slot a second time.
    m_states[index] = nullptr;
    ++m_ended;
    m_scheduler->m_needsCompact = true;
    s->batch = nullptr;
    s->batchEnd = end;
    s->wait = RoutineWait::None;
    m_scheduler->Resume(*s);
}

void RoutineBatch::Fail(size_t index, std::exception_ptr error) {
    LogRoutineError(error);
    // The slot may already be empty if the routine was stopped meanwhile. Otherwise StopState ends
    // it without running its body again.
    if (RoutineState* s = m_states[index]) m_scheduler->StopState(*s);
}

// One EveryFrame step in the routine's place; its last one resumes it.
void RoutineScheduler::Step(RoutineState& state) {
    // While this is set, a stop from inside the step function is only noted, so the frame and what
    // the step works on last until it returns.
    state.running = true;
    bool more = false;
    try {
        more = state.step(state.stepContext);
    } catch (...) {
        LogRoutineError(std::current_exception());
        // An exception from a step is not thrown into the coroutine; it ends the routine the way a
        // stop does.
        state.stopRequested = true;
    }
    state.running = false;
    if (state.stopRequested) {
        StopState(state);
        return;
    }
    if (more) {
        // Stamped anew so that another main pass in this frame does not step it again.
        state.frame = m_time.FrameCount();
        return;
    }
    state.step = nullptr;
    Resume(state);
}

void RoutineScheduler::Finish(RoutineState& stateRef) {
    RoutineState* const state = &stateRef;
    // Read before the frame is destroyed, since the promise lives inside it.
    if (auto error = state->handle.promise().error) {
        LogRoutineError(error);
    }
    state->handle.destroy();
    state->handle = {};
    state->done = true;
    state->predicate = nullptr;
    state->step = nullptr;
    m_needsCompact = true;
    Unlisted(*state, state->listed);
    // The parent that awaits this routine goes on at once.
    if (auto waiter = state->waiter.lock()) {
        // The parent may have been stopped or have moved on to another wait, so it is resumed only
        // if it still waits for this very child. It continues in whatever phase the child ended
        // in.
        if (!waiter->done && waiter->wait == RoutineWait::Routine && waiter->waitOn.lock().get() == state)
            Resume(*waiter);
    }
}

// Ends a routine from outside by destroying its suspended frame. The waiter is not resumed here,
// unlike in Finish; a parent whose child was stopped finds it done at a main pass.
void RoutineScheduler::StopState(RoutineState& stateRef) {
    RoutineState* const state = &stateRef;
    if (state->done) return;
    if (state->running) {  // stopped from inside its own step: end it when it suspends
        state->stopRequested = true;
        return;
    }
    // A child started by `co_await Child()` is part of its parent.
    if (state->wait == RoutineWait::Routine) {
        // The child's waiter tells a child started by co_await from a routine merely waited for
        // through its handle; the latter keeps running.
        if (auto child = state->waitOn.lock())
            if (child->waiter.lock().get() == state) StopState(*child);
    }
    // Marked done before the frame goes: destructors of its locals may call Stop on this same
    // routine, and that call must return at once.
    state->done = true;
    state->predicate = nullptr;
    state->step = nullptr;
    if (state->batch) EndBatchEntry(*state);
    Unlisted(*state, state->listed);
    auto handle = std::exchange(state->handle, {});
    if (handle) handle.destroy();  // runs the destructors of its locals, no further steps
    m_needsCompact = true;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto s = handle.m_state.lock())
        if (s->scheduler == this) StopState(*s);
}

void RoutineScheduler::StopAll(const void* ownerKey) {
    // A null key means no owner, so this must not match all the ownerless routines.
    if (!ownerKey) return;
    // Indexed, with a shared copy of each state, because destructors run by StopState may start
    // routines and so reallocate m_states.
    for (size_t i = 0; i < m_states.size(); ++i) {
        auto s = m_states[i];
        if (!s->done && s->ownerKey == ownerKey) StopState(*s);
    }
}

void RoutineScheduler::StopEverything() {
    for (size_t i = 0; i < m_states.size(); ++i) {
        auto s = m_states[i];
        s->running = false;
        StopState(*s);
    }
    // The lists hold raw pointers, so they are emptied before m_states lets go of the states. A
    // pass in progress then finds no more listed routines.
    for (auto& states : m_lists) {
        for (RoutineState* s : states) s->listed = 0;
        states.clear();
    }
    // A pass that is walking may still read the states it holds.
    if (m_passDepth > 0) m_retired.insert(m_retired.end(), m_states.begin(), m_states.end());
    else m_retired.clear();
    m_states.clear();
}

bool RoutineScheduler::Ready(const RoutineState& s, Phase phase) const {
    // A microsecond of slack: six frames of 1/60 s are 0.1 s, even in floats.
    constexpr double SLACK = 1e-6;
    const int64_t frame = m_time.FrameCount();
    switch (s.wait) {
        case RoutineWait::None:
        case RoutineWait::Batch: return false;
        case RoutineWait::NextFrame:
        case RoutineWait::EveryFrame: return phase == Phase::Main && frame > s.frame;
        case RoutineWait::ScaledTime: return phase == Phase::Main && frame > s.frame && m_time.SinceStart() + SLACK >= s.target;
        case RoutineWait::RealTime:
            return phase == Phase::Main && frame > s.frame && m_time.UnscaledSinceStart() + SLACK >= s.target;
        // Not a strict comparison: a wait asked for in frame 10's main pass is due at the end of
        // frame 10. One asked for in the end-of-frame pass was stamped 11.
        case RoutineWait::EndOfFrame: return phase == Phase::EndOfFrame && frame >= s.frame;
        // Decided by the step count, not the frame: a wait recorded at count 40 is due once the
        // count is 41.
        case RoutineWait::FixedStep: return phase == Phase::Fixed && m_time.FixedStepCount() > s.fixedCount;
        // The predicate comes last, so it is called only in a main pass of a later frame. An empty
        // one counts as true.
        case RoutineWait::Until: return phase == Phase::Main && frame > s.frame && (!s.predicate || s.predicate());
        case RoutineWait::Routine: {
            if (phase != Phase::Main) return false;
            auto other = s.waitOn.lock();
            // A routine that is gone counts as finished. There is no frame test, so the wait can
            // end in the frame in which it was asked for.
            return !other || other->done;
        }
    }
    return false;
}

void RoutineScheduler::Pass(Phase phase) {
    const int list = phase == Phase::Main ? 0 : (phase == Phase::Fixed ? 1 : 2);
    // Passes can nest, so the outer phase is put back at the end; RecordWait reads it to place
    // end-of-frame waits.
    Phase previous = m_phase;
    m_phase = phase;
    ++m_passDepth;
    ++m_listWalks[list];
    // Only the routines waiting for this phase are looked at. Index loop:
    // routines that start waiting for it during the pass are appended and
    // looked at too; their waits were recorded this frame, so they do not
    // run twice.
    std::vector<RoutineState*>& states = m_lists[list];
    const int64_t frame = m_time.FrameCount();
    // Reads ahead: the routines of a list live in separate blocks, and a
    // visit is short next to waiting for one from memory. The state first,
    // then (once it has come) the frame or step state it points to.
    // The batches' entries due now (added before this frame) are walked
    // beside the list, in start order: each stretch of a batch that no other
    // routine's turn falls into runs as one. Not in a nested main pass: the
    // outer one steps them.
    struct Walk {
        RoutineBatch* batch;
        size_t at;
        size_t end;
    };
    Walk walks[MAX_BATCHES];
    size_t walkCount = 0;
    if (phase == Phase::Main && m_listWalks[list] == 1)
        for (BatchSlot& slot : m_batches) {
            RoutineBatch& b = *slot.batch;
            const auto due = std::lower_bound(b.m_frame.begin(), b.m_frame.end(), frame);
            // With frames 8, 8, 9, 10 and the current frame 10, the walk covers the first three.
            // Its end is fixed here, so entries added during the pass wait for the next frame.
            if (due != b.m_frame.begin()) walks[walkCount++] = {&b, 0, static_cast<size_t>(due - b.m_frame.begin())};
        }
    constexpr size_t AHEAD = 16;
    for (size_t i = 0;;) {
        const bool listed = i < states.size();
        if (walkCount > 0) {
            uint64_t limit = listed ? states[i]->order : UINT64_MAX;
            Walk* first = nullptr;
            for (size_t w = 0; w < walkCount; ++w) {
                Walk& k = walks[w];
                if (k.at < k.end && k.batch->m_order[k.at] < limit &&
                    (!first || k.batch->m_order[k.at] < first->batch->m_order[first->at]))
                    first = &k;
            }
            if (first) {
                for (size_t w = 0; w < walkCount; ++w) {
                    const Walk& k = walks[w];
                    if (&k != first && k.at < k.end) limit = std::min(limit, k.batch->m_order[k.at]);
                }
                const std::vector<uint64_t>& order = first->batch->m_order;
                const size_t from = first->at;
                // Say the next listed routine has order 7, batch A holds 2, 3, 6, 9 and batch B
                // holds 5. A is first and the limit drops to 5, so A runs 2 and 3, then B runs 5,
                // A runs 6, the listed 7 is visited, and A ends with 9. Orders are unique and the
                // first is below the limit, so each round advances.
                const auto upTo = std::lower_bound(order.begin() + static_cast<std::ptrdiff_t>(from),
                                                   order.begin() + static_cast<std::ptrdiff_t>(first->end), limit);
                first->at = static_cast<size_t>(upTo - order.begin());
                first->batch->Run(from, first->at, m_time);
                continue;
            }
        }
        if (!listed) break;
        if (i + AHEAD < states.size()) {
            const char* ahead = reinterpret_cast<const char*>(states[i + AHEAD]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
        }
        if (i + AHEAD / 2 < states.size()) {
            // Eight visits ahead, this state was itself prefetched eight visits ago, so reading
            // its pointers should no longer stall.
            const RoutineState* next = states[i + AHEAD / 2];
            const char* body = static_cast<const char*>(next->stepContext ? next->stepContext : next->handle.address());
            __builtin_prefetch(body);
            __builtin_prefetch(body + 64);
        }
        Visit(*states[i], phase, list, frame);
        ++i;
    }
    --m_listWalks[list];
    --m_passDepth;
    m_phase = previous;
    // Comes after the walk count drops, since CompactList leaves a walked list alone.
    CompactList(list);
    if (m_passDepth == 0) {
        m_retired.clear();
        if (m_needsCompact) Compact();
    }
}

void RoutineScheduler::Visit(RoutineState& s, Phase phase, int list, int64_t frame) {
    if (s.done || s.running || ListOf(s.wait) != list) return;
    // Checked before readiness, so a predicate or step that may use the owner is not called once
    // the owner is gone.
    if (s.hasOwner && s.ownerLife.expired()) {
        StopState(s);
        return;
    }
    if (s.wait == RoutineWait::EveryFrame) {
        if (phase == Phase::Main && frame > s.frame) Step(s);
        return;
    }
    if (!Ready(s, phase)) return;
    Resume(s);
}

void RoutineScheduler::Compact() {
    for (int list = 0; list < LIST_COUNT; ++list) {
        if (m_listWalks[list] > 0) return;  // a pass still walks it: later
    }
    // Lists go first: CompactList reads states through raw pointers, and the erase below may free
    // them.
    for (int list = 0; list < LIST_COUNT; ++list) CompactList(list);
    // A batch is compacted once an eighth of it has ended: ended entries
    // cost a look each frame, a compaction a move of every entry.
    for (BatchSlot& slot : m_batches) {
        RoutineBatch& b = *slot.batch;
        // With 100 entries, 12 ended give 96 and the batch stays as it is; 13 give 104 and it is
        // compacted.
        if (b.m_ended > 0 && b.m_ended * 8 >= b.m_states.size()) CompactBatch(b);
    }
    m_states.erase(std::remove_if(m_states.begin(), m_states.end(), [](const auto& s) { return s->done; }),
                   m_states.end());
    m_needsCompact = false;
}

void RoutineScheduler::ResumeAfterUpdate() { Pass(Phase::Main); }
void RoutineScheduler::ResumeAfterFixedStep() { Pass(Phase::Fixed); }
void RoutineScheduler::ResumeEndOfFrame() { Pass(Phase::EndOfFrame); }

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const auto& s : m_states)
        if (!s->done) ++n;
    return n;
}

}  // namespace engine
