/*
 * Adapts the melodic editor window to the MelodicEditorPort interface, so callers can drive it
 * without knowing its layout. Window events go out through relays to the port's own hooks, and
 * calls on the port go in to the window or to the canvas inside it. makeInstrEditorPort hands the
 * caller sole ownership of port and window together.
 */
#include "ui/editors/InstrEditorWindow.h"
#include "ui/main/bindings/SoundsBindings.h"

namespace Corvi::bindings
{
namespace
{
// Calls the port's hook of that name as it is when the window fires.
template <typename... Args>
auto relay(const std::function<void(Args...)>& hook)
{
    // The hook is captured by reference, so one assigned after construction is still found and an
    // empty one is skipped. The hook must therefore stay at its address for as long as the window
    // can fire.
    return [&hook](Args... args)
    {
        if (hook)
            hook(args...);
    };
}

class InstrEditorPort final : public MelodicEditorPort
{
public:
    InstrEditorPort()
    {
        // The hooks belong to the base class: they exist before the window member is built and are
        // destroyed after it, so the relays' references hold for the window's whole life.
        window.onParamsChanged = relay(onParamsChanged);
        window.onSaveSettings = relay(onSaveSettings);
        window.onFrozenChanged = relay(onFrozenChanged);
        window.onLoadSfz = relay(onLoadSfz);
        window.onSfzToggled = relay(onSfzToggled);
        window.onBaseUnityRequested = relay(onBaseUnityRequested);
        window.onClosed = relay(onClosed);
        window.onNoteOn = relay(onNoteOn);
        window.onNoteOff = relay(onNoteOff);
        window.getSoundingNotes = relay(getSoundingNotes);
    }

    bool isShown() const override { return window.isVisible(); }
    void hide() override { window.setVisible(false); }
    void openCentredOver(juce::Component* over, float scale) override { window.openCentredOver(over, scale); }
    void setFrozen(bool frozen) override { window.setFrozen(frozen); }
    void setSlotParams(const SlotParams& params) override { window.setSlotParams(params); }
    void setNoteRangeMode(int mode) override { canvas().synthesis.setNoteRangeMode(mode); }
    void setBandMode(bool band) override { canvas().setBandMode(band); }
    void setSoloMode(bool solo) override { canvas().setSoloMode(solo); }
    void setGainVisible(bool solo) override { canvas().synthesis.setGainVisible(solo); }
    void setStyleEnergy(float energy) override { canvas().setStyleEnergy(energy); }
    void setEditingText(const juce::String& text) override { canvas().setEditingText(text); }
    void setSfzState(const juce::String& path, bool active) override { canvas().setSfzState(path, active); }
    void flashSaved(const juce::String& text) override { canvas().flashSaved(text); }
    void setSweetenerGr(float soften, float peak, float tame, float round) override
    {
        canvas().inserts.setSweetenerGr(soften, peak, tame, round);
    }

    InstrEditorWindow window;

private:
    // Dereferences the window's content without a test, so the content must exist whenever a
    // canvas setter is called.
    InstrEditorWindow::DesignCanvas& canvas() { return window.content()->canvas; }
};
} // namespace

std::unique_ptr<MelodicEditorPort> makeInstrEditorPort()
{
    return std::make_unique<InstrEditorPort>();
}
} // namespace Corvi::bindings
