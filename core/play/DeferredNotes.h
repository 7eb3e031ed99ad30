#pragma once

// Engine note calls made off the audio thread are queued, in order, and
// played at the start of the next block, so that a channel's voices are only
// ever touched by the block callback. Calls made inside the block callback go
// straight through. Gains and flags are atomics and always go straight through.

#include "base/Handover.h"
#include "core/play/PerformanceEngine.h"

namespace Corvi
{
class DeferredNotes : public PerformanceEngine
{
public:
    static constexpr size_t kQueueCapacity = 1024;

    explicit DeferredNotes(PerformanceEngine& target) : engine(target) {}

    // Marks the calling thread as the one running the block callback while it lives.
    class BlockScope
    {
    public:
        BlockScope();
        ~BlockScope();
        BlockScope(const BlockScope&) = delete;
        BlockScope& operator=(const BlockScope&) = delete;

    private:
        bool outer;
    };
    static bool inBlock();

    // Audio thread, at the start of a block: performs the queued calls in order.
    void drain();
    // Message thread while no block runs (prepare): forgets what is queued.
    void discard();
    // Any thread: calls lost because the queue was full.
    int lostCalls() const { return lost.load(); }

    void noteOn(int channel, int note, int velocity, bool editorPreview, float gain) override;
    void noteOff(int channel, int note, bool editorPreview) override;
    void allNotesOff(int channel) override;
    void pitchBend(int channel, float bend) override;
    bool programChangeDrum(int channel, int program) override;

    void setMasterGain(float gain) override { engine.setMasterGain(gain); }
    void setStyleBusGain(float gain) override { engine.setStyleBusGain(gain); }
    void setSoloBusGain(float gain) override { engine.setSoloBusGain(gain); }
    void setStyleBoostGain(float gain) override { engine.setStyleBoostGain(gain); }
    void setChannelFader(int channel, float gain) override { engine.setChannelFader(channel, gain); }
    void setGlobalTransposeSemis(int semis) override { engine.setGlobalTransposeSemis(semis); }
    void setVelocityBias(int channel, float bias) override { engine.setVelocityBias(channel, bias); }
    void toggleFinisher() override { engine.toggleFinisher(); }
    void soundingNotes(int channel, uint32_t (&words)[4]) const override { engine.soundingNotes(channel, words); }

private:
    enum class Kind : uint8_t
    {
        none,
        noteOn,
        noteOff,
        allOff,
        bend,
        drumProgram
    };
    struct Call
    {
        Kind kind = Kind::none;
        bool preview = false;
        int32_t channel = 0;
        int32_t note = 0;
        int32_t velocity = 0;
        float value = 0.0f;
    };

    void defer(const Call& call);
    void perform(const Call& call);

    PerformanceEngine& engine;
    FixedQueue<Call, kQueueCapacity> queue;
    std::atomic<int> lost{0};
};
} // namespace Corvi
