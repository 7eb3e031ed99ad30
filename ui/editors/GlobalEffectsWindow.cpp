/*
 * Carries effect values between one panel and the rack behind the hooks. Showing the window runs
 * pullFromRack, and an edit in the panel runs pushToRack through onChange. Both use section as it
 * is at the moment of the call, so after changing it in an open window pullFromRack has to run
 * before the next edit; otherwise the old section's values go into the new rack.
 */
#include "ui/editors/GlobalEffectsWindow.h"

#include "ui/widgets/SliderSpec.h"

namespace
{
const juce::Colour kBackground{0xff141414};
constexpr int kPanelInset = 8;
constexpr float kUnsetErLevel = 0.0f;
constexpr float kUnsetErSize = 0.5f;

Corvi::FloatingWindow::Look globalEffectsLook(const juce::String& title)
{
    Corvi::FloatingWindow::Look look;
    look.title = title;
    look.background = kBackground;
    look.buttons = juce::DocumentWindow::closeButton;
    look.nativeTitleBar = true;
    look.resizing = Corvi::FloatingWindow::Resizing::border;
    return look;
}
} // namespace

GlobalEffectsContent::GlobalEffectsContent()
{
    panel.setSelectorsVisible({EffectsPanel::chorusPage, EffectsPanel::delayPage, EffectsPanel::reverbPage});
    panel.onChange = [this] { pushToRack(); };
    addAndMakeVisible(panel);
}

void GlobalEffectsContent::pullFromRack()
{
    if (getRackFx)
    {
        Corvi::FamilyFxParams fx;
        getRackFx(section, fx);
        panel.loadFx(fx);
    }
    if (getRackEr)
    {
        // These values stand if the hook writes nothing.
        float level = kUnsetErLevel, size = kUnsetErSize;
        getRackEr(section, level, size);
        panel.loadEr(level, size);
    }
}

void GlobalEffectsContent::pushToRack()
{
    if (setRackFx)
    {
        Corvi::FamilyFxParams fx;
        if (getRackFx)
            getRackFx(section, fx);
        panel.readFx(fx);
        setRackFx(section, fx);
    }
    if (setRackEr)
        setRackEr(section, Corvi::unitOf(panel.slider(EffectsPanel::reverbEr).value),
                  Corvi::unitOf(panel.slider(EffectsPanel::reverbErSize).value));
}

void GlobalEffectsContent::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
}

void GlobalEffectsContent::resized()
{
    panel.setBounds(getLocalBounds().reduced(kPanelInset));
}

GlobalEffectsWindow::GlobalEffectsWindow(const juce::String& title) : FloatingWindow(globalEffectsLook(title))
{
    contentPart = new GlobalEffectsContent();
    // False keeps the window from fitting itself to the content, which has no size yet;
    // centreWithSize sets the size next.
    setContentOwned(contentPart, false);
    centreWithSize(kWidth, kHeight);
}

void GlobalEffectsWindow::visibilityChanged()
{
    FloatingWindow::visibilityChanged();
    // Hiding the window also lands here, and then nothing is loaded.
    if (isVisible())
        contentPart->pullFromRack();
}
