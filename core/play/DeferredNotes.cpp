/*
 * Note calls made inside a BlockScope reach the engine at once; others become Call records that
 * wait in the queue until drain performs them in order. The mark is kept per thread, so a call
 * from another thread while a block runs is still queued.
 */
#include "core/play/DeferredNotes.h"

namespace Corvi
{
namespace
{
thread_local bool runningBlock = false;
}

DeferredNotes::BlockScope::BlockScope() : outer(runningBlock)
{
    runningBlock = true;
}

DeferredNotes::BlockScope::~BlockScope()
{
    // Restores what the constructor found, so that leaving an inner scope does not end the outer
    // one.
    runningBlock = outer;
}

bool DeferredNotes::inBlock()
{
    return runningBlock;
}

void DeferredNotes::drain()
{
    Call call;
    while (queue.pop(call))
        perform(call);
}

void DeferredNotes::discard()
{
    queue.clear();
}

void DeferredNotes::defer(const Call& call)
{
    if (inBlock())
    {
        // Overtakes whatever is still queued, so drain has to come first in a block for the order
        // to hold.
        perform(call);
        return;
    }
    if (! queue.push(call))
        ++lost;
}

void DeferredNotes::perform(const Call& call)
{
    switch (call.kind)
    {
    case Kind::noteOn:
        engine.noteOn(call.channel, call.note, call.velocity, call.preview, call.value);
        break;
    case Kind::noteOff:
        engine.noteOff(call.channel, call.note, call.preview);
        break;
    case Kind::allOff:
        engine.allNotesOff(call.channel);
        break;
    case Kind::bend:
        engine.pitchBend(call.channel, call.value);
        break;
    case Kind::drumProgram:
        // The program number travels in the note field.
        engine.programChangeDrum(call.channel, call.note);
        break;
    case Kind::none:
        break;
    }
}

void DeferredNotes::noteOn(int channel, int note, int velocity, bool editorPreview, float gain)
{
    defer({Kind::noteOn, editorPreview, channel, note, velocity, gain});
}

void DeferredNotes::noteOff(int channel, int note, bool editorPreview)
{
    defer({Kind::noteOff, editorPreview, channel, note, 0, 0.0f});
}

void DeferredNotes::allNotesOff(int channel)
{
    defer({Kind::allOff, false, channel, 0, 0, 0.0f});
}

void DeferredNotes::pitchBend(int channel, float bend)
{
    defer({Kind::bend, false, channel, 0, 0, bend});
}

bool DeferredNotes::programChangeDrum(int channel, int program)
{
    if (inBlock())
        return engine.programChangeDrum(channel, program);
    defer({Kind::drumProgram, false, channel, program, 0, 0.0f});
    // The engine's answer is not known yet: the change has only been queued.
    return false;
}
} // namespace Corvi
