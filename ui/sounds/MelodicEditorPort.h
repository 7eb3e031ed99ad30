#pragma once

#include "model/SlotParams.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace Corvi
{
// What the SOUNDS page drives of the instrument editor window, which lives in
// a library beside the page's; the main window gives the page a factory that
// builds the real window behind this face. The page binds the hooks once,
// when it builds the window. Message thread only.
class MelodicEditorPort
{
public:
    virtual ~MelodicEditorPort() = default;

    // Fired by the window.
    std::function<void(const SlotParams&)> onParamsChanged, onSaveSettings;
    std::function<void(bool on)> onFrozenChanged, onSfzToggled;
    std::function<void()> onLoadSfz, onBaseUnityRequested, onClosed;
    std::function<void(int note, int velocity)> onNoteOn;
    std::function<void(int note)> onNoteOff;
    std::function<void(uint32_t* bits)> getSoundingNotes;

    virtual bool isShown() const = 0;
    virtual void hide() = 0;
    // Shows the window centred over `over` at `scale` of its size, in front.
    virtual void openCentredOver(juce::Component* over, float scale) = 0;

    // Loading: none of these fires a hook.
    virtual void setFrozen(bool frozen) = 0;
    virtual void setSlotParams(const SlotParams& params) = 0;
    // 0: no note range; 1: the BASS part's; 2: a band part's.
    virtual void setNoteRangeMode(int mode) = 0;
    virtual void setBandMode(bool band) = 0;
    // The bank on the design canvas, and the GAIN slider shown for solo slots only.
    virtual void setSoloMode(bool solo) = 0;
    virtual void setGainVisible(bool solo) = 0;
    virtual void setStyleEnergy(float energy) = 0;
    virtual void setEditingText(const juce::String& text) = 0;
    virtual void setSfzState(const juce::String& path, bool active) = 0;
    virtual void flashSaved(const juce::String& text) = 0;
    // The slot channel's sweetener gain reductions in dB, for the INSERTS meters.
    virtual void setSweetenerGr(float soften, float peak, float tame, float round) = 0;
};
} // namespace Corvi
