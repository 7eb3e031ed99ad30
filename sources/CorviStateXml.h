#pragma once

#include "model/DrumKitParams.h"
#include "model/SlotParams.h"
#include "model/SweetenerParams.h"

#include <juce_data_structures/juce_data_structures.h>

namespace Corvi
{
// The "Slot" element of sets and presets, and the drum kit element inside it.
// Reading is forgiving: a missing attribute leaves its field as it was, and a
// few attributes of older versions are translated. Message thread.
class CorviStateXml
{
public:
    enum SlotLoadContext : int
    {
        SetSlot = 0, // a slot restored from a set: the eq, reverb and delay switches load off
        Preset = 1,  // a preset file or a set's SFZ slot: every attribute is read
    };

    // A new "Slot" tree with every saved field and a "DrumKit" child.
    static juce::ValueTree saveSlot(const SlotParams& params);

    // Updates params from a "Slot" element; an invalid tree changes nothing.
    // The slot's drum kit is always replaced by the element's kit, or by the
    // default kit when the element has none.
    static void loadSlot(const juce::ValueTree& slot, SlotParams& params, SlotLoadContext context);

    static void writeSweetener(juce::ValueTree& tree, const SweetenerParams& sweetener);
    static void readSweetener(const juce::ValueTree& tree, SweetenerParams& sweetener);

    // Reads a standalone "CorviDrumKit" element. False, with kit unchanged,
    // when the tree is invalid or of another type.
    static bool loadDrumKit(const juce::ValueTree& tree, DrumKitParams& kit);
};
} // namespace Corvi
