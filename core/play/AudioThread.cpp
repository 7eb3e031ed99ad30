/*
 * Keeps a flag per thread that a scope object sets and, on leaving, restores to its earlier value.
 */
#include "core/play/AudioThread.h"

namespace Corvi
{
namespace
{
thread_local bool runningBlock = false;
}

AudioThread::BlockScope::BlockScope() : outer(runningBlock)
{
    runningBlock = true;
}

AudioThread::BlockScope::~BlockScope()
{
    runningBlock = outer;
}

bool AudioThread::inBlock()
{
    return runningBlock;
}
} // namespace Corvi
