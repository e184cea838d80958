#pragma once
// RoutineScheduler owns every running routine of one Engine and resumes
// them in the frame phases that their waits name.

#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/routines/routine.h"
#include "engine/routines/routine_batch.h"

namespace engine {

class FrameTime;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameTime& time) : m_time(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once. `ownerKey` groups routines for StopAll;
    // the routine also ends by itself once `ownerLife` expires.
    RoutineHandle Start(Routine routine, const void* ownerKey, std::weak_ptr<const void> ownerLife);
    // Without an owner: runs until it ends or is stopped.
    RoutineHandle Start(Routine routine) { return Start(std::move(routine), nullptr, {}); }
    void Stop(const RoutineHandle& handle);
    void StopAll(const void* ownerKey);
    void StopEverything();

    // Frame phases, called by the Engine.
    void ResumeAfterUpdate();
    void ResumeAfterFixedStep();
    void ResumeEndOfFrame();

    size_t RunningCount() const;
    // The scheduler's batch of kind B, made on first use (at most
    // MAX_BATCHES kinds; beyond them nullptr, and routines step themselves).
    template <class B>
    B* Batch() {
        static const char kind = 0;
        for (auto& b : m_batches)
            if (b.kind == &kind) return static_cast<B*>(b.batch.get());
        if (m_batches.size() >= MAX_BATCHES) return nullptr;
        auto batch = std::make_unique<B>();
        batch->m_scheduler = this;
        B* made = batch.get();
        m_batches.push_back({&kind, std::move(batch)});
        return made;
    }
    static constexpr size_t MAX_BATCHES = 8;
    const FrameTime& Time() const { return m_time; }
    // Expires with the scheduler, for owners that may outlive it.
    std::weak_ptr<const void> LifeToken() const { return m_life; }

private:
    friend struct Routine::promise_type;
    friend class RoutineHandle;
    friend class RoutineBatch;
    enum class Phase { Idle, Main, Fixed, EndOfFrame };

    // States stay alive while a pass may still read them: m_states holds
    // them until a compaction outside every pass (StopEverything inside a
    // pass moves them to m_retired).
    void Resume(RoutineState& state);
    void Step(RoutineState& state);
    void Finish(RoutineState& state);
    void StopState(RoutineState& state);
    void Unlisted(const RoutineState& state, uint8_t lists);
    void RecordWait(RoutineState& state, RoutineWait wait);
    bool Ready(const RoutineState& state, Phase phase) const;
    void Pass(Phase phase);
    void Compact();
    void Visit(RoutineState& s, Phase phase, int list, int64_t frame);
    bool AddToBatch(RoutineState& state, RoutineBatch& batch, void* entry);
    void EndBatchEntry(RoutineState& state);
    void CompactBatch(RoutineBatch& batch);
    // Phase lists: each holds the routines waiting for its phase (and, until
    // the next compaction, ones that stopped waiting for it), in start order.
    static int ListOf(RoutineWait wait);
    void List(RoutineState& state, int list);
    void CompactList(int list);

    const FrameTime& m_time;
    std::shared_ptr<const void> m_life = std::make_shared<char>(0);
    std::vector<std::shared_ptr<RoutineState>> m_states;
    static constexpr int LIST_COUNT = 3;  // main, fixed step, end of frame
    std::vector<RoutineState*> m_lists[LIST_COUNT];
    int m_listWalks[LIST_COUNT] = {};  // passes walking each list right now
    bool m_listStale[LIST_COUNT] = {};  // holds routines no longer waiting for it
    std::vector<std::shared_ptr<RoutineState>> m_retired;
    struct BatchSlot {
        const void* kind;
        std::unique_ptr<RoutineBatch> batch;
    };
    std::vector<BatchSlot> m_batches;
    std::vector<uint8_t> m_keep;  // compaction scratch, kept
    uint64_t m_nextOrder = 0;
    Phase m_phase = Phase::Idle;
    int m_passDepth = 0;
    bool m_needsCompact = false;
};

// Lets a plain (non-component) object own routines: they end when the owner
// is destroyed or StopAll is called. The owner may outlive the scheduler.
class RoutineOwner : public Object {
public:
    explicit RoutineOwner(RoutineScheduler& scheduler) : m_scheduler(&scheduler), m_schedulerLife(scheduler.LifeToken()) {}
    ~RoutineOwner() override { StopAll(); }
    RoutineHandle Start(Routine routine) {
        if (m_schedulerLife.expired()) return {};
        return m_scheduler->Start(std::move(routine), this, LifeToken());
    }
    void StopAll() {
        if (!m_schedulerLife.expired()) m_scheduler->StopAll(this);
    }

private:
    RoutineScheduler* m_scheduler;
    std::weak_ptr<const void> m_schedulerLife;
};

}  // namespace engine
