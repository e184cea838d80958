#pragma once
// RoutineBatch: the per-frame steps of many routines of one kind, run by the
// scheduler over the batch's own arrays instead of one routine at a time
// (tweens: thousands of the same few lines of arithmetic a frame).
//
// A routine hands the rest of its steps to a batch with
//   BatchEnd end = co_await InBatch{&scheduler->Batch<MyBatch>(), &entry};
// where `entry` is whatever MyBatch::Take reads (and moves from). From the
// next frame on, in the main routine phase and in start order among every
// other routine, the scheduler calls Run over each stretch of the batch's due
// entries into which no other routine's turn falls. Run steps them and, once
// an entry's steps are over, calls Finish, which resumes its routine at once:
// the co_await answers Over or Gone (what the batch says). A refused entry
// (Take answers false, or the routine started before the batch's newest
// entry, which would break start order) answers Refused at once, its data
// untouched, and the routine goes on stepping itself.
//
// Stopping the routine, or disabling or destroying its owner, ends its entry
// with no further step: Release is called, possibly from inside Run and even
// from inside that entry's own step, so it must not destroy what is running
// right then. An exception out of a step goes to Fail, which logs it as one
// out of a routine body and ends only that routine. Entries keep their index
// until Compact, which runs outside every pass.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/routines/routine.h"

namespace engine {

class FrameTime;

class RoutineBatch {
public:
    RoutineBatch() = default;
    virtual ~RoutineBatch() = default;
    RoutineBatch(const RoutineBatch&) = delete;
    RoutineBatch& operator=(const RoutineBatch&) = delete;

    // Entries held, ended ones included until the next compaction.
    size_t EntryCount() const { return m_states.size(); }

protected:
    // Appends the entry's data as entry EntryCount(); false to refuse it.
    virtual bool Take(void* entry) = 0;
    // Steps entries [begin, end), each added before this frame, in order;
    // ended ones among them answer false to IsLive.
    virtual void Run(size_t begin, size_t end, const FrameTime& time) = 0;
    // The entry ended without its routine going on.
    virtual void Release(size_t index) = 0;
    // Keeps the entries whose flag is set, in their order; drops the rest.
    virtual void Compact(const std::vector<uint8_t>& keep) = 0;

    // Whether the entry still steps; ends it (and answers false) when its
    // owner has gone. Asked once per entry and frame: the common answer
    // stays inline.
    bool IsLive(size_t index) {
        if (!m_states[index]) return false;
        return !m_hasOwner[index] || !m_owners[index].expired() || OwnerGone(index);
    }
    // The entry's steps are over: its routine goes on now, its co_await
    // answering `end`. The entry's data is the batch's to let go of.
    void Finish(size_t index, BatchEnd end);
    // An exception came out of the entry's step: logged, its routine ended.
    void Fail(size_t index, std::exception_ptr error);

private:
    friend class RoutineScheduler;
    // Ends the entry whose owner has gone; answers false.
    bool OwnerGone(size_t index);
    RoutineScheduler* m_scheduler = nullptr;
    // One element per entry, in start order of their routines.
    std::vector<uint64_t> m_order;
    std::vector<int64_t> m_frame;               // the frame it was added in
    std::vector<RoutineState*> m_states;        // null once ended
    std::vector<std::weak_ptr<const void>> m_owners;
    std::vector<uint8_t> m_hasOwner;
    size_t m_ended = 0;
};

}  // namespace engine
