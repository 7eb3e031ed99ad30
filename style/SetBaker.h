#pragma once

// Writes the starting sounds of the eight style slots into every library
// style's own set file: each style is loaded, its voices turned into General
// MIDI programs and those into slot parameters, stored as the "StyleSlots" of
// the set's "SoundsState". The rest of an existing set stays as it is; a new
// set is completed from the template taken at the start. Works through the
// library in timer ticks of eight styles on the message thread.

#include "style/BankProgramMap.h"
#include "style/PstLibrary.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <vector>

namespace Corvi
{
class SetBaker : private juce::Timer
{
public:
    static constexpr int kSlots = 8;
    static constexpr int kStylesPerTick = 8;
    using Programs = std::array<int, kSlots>;

    struct Job
    {
        std::function<void(int done, int total, const juce::String& name)> onProgress;
        std::function<void(int written, int kept, int failed, bool stopped)> onDone;
        // Turns eight programs (-1 none) into a "SoundsState" holding one "StyleSlots".
        std::function<juce::ValueTree(const Programs&)> bakeSlots;
        juce::ValueTree templateSet; // the set as it is when the bake starts
        std::vector<PstLibrary::Entry> entries;
        const PstLibrary* library = nullptr; // none: every style fails
        juce::File setsFolder;
        bool overwrite = false; // REBUILD ALL rather than BAKE MISSING
    };

    explicit SetBaker(const BankProgramMap& map);
    ~SetBaker() override;

    void start(Job job);
    // Ends a running bake and reports the counts so far.
    void stop();
    bool isRunning() const { return running; }

    // One tick: up to eight styles, then progress, and the end when all are done.
    void timerCallback() override;
    // Updates one style's set file and counts the result.
    void bakeOne(const PstLibrary::Entry& entry);

    // The set file of a library style: sets/<genre>/<file name of the title>.cset;
    // a non-existent file when the names would lead out of the sets folder.
    static juce::File setFileFor(const juce::File& setsFolder, const PstLibrary::Entry& entry);

    int written = 0;
    int kept = 0;
    int failed = 0;
    bool stopped = false;

private:
    bool readSet(const juce::File& target, juce::ValueTree& set) const;
    void completeFromTemplate(juce::ValueTree& set) const;
    void finish();

    const BankProgramMap& bankMap;
    Job job;
    size_t nextIndex = 0;
    bool running = false;
};
} // namespace Corvi
