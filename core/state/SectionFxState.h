#pragma once

// The set's "SectionFx" child (the style and solo send racks) and its
// "SfzState" child (which channels play an SFZ instrument, from which file).
// Message thread only.

#include "core/state/SetStateEngine.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Corvi
{
class SectionFxState
{
public:
    static inline const juce::Identifier kType{"SectionFx"};
    static inline const juce::Identifier kStyleRack{"Left"};
    static inline const juce::Identifier kSoloRack{"Right"};

    explicit SectionFxState(SetStateEngine& engine) : engine(engine) {}

    juce::ValueTree capture() const;
    // Ignores an invalid tree or one of another type; a missing rack or
    // property keeps the rack's value.
    void apply(const juce::ValueTree& tree);

private:
    SetStateEngine& engine;
};

class SfzState
{
public:
    static inline const juce::Identifier kType{"SfzState"};
    static inline const juce::Identifier kEntry{"Sfz"};
    // The folder of the root where a moved set looks for its SFZ files.
    static inline const char* const kSfzFolder = "sfz";

    explicit SfzState(SetStateEngine& engine) : engine(engine) {}

    // Channels 0..7 and 16..23 that play their SFZ instrument.
    juce::ValueTree capture() const;
    // Leaves exactly the listed channels on SFZ instruments; ignores an
    // invalid tree or one of another type.
    void apply(const juce::ValueTree& tree);

private:
    juce::File resolve(const juce::ValueTree& entry) const;

    SetStateEngine& engine;
};
} // namespace Corvi
