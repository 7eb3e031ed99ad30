#pragma once

#include "ui/editors/MixerFader.h"
#include "ui/widgets/RemoteAssignHub.h"
#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace Corvi
{
// The MIXER page: a fader for each style part and each solo slot, a group
// fader for each side, MASTER, the finisher's on/off button with its
// gain-reduction meter and the FINISHER button. It holds no gains: every
// movement leaves through a hook, and the owner moves the faders back from
// the stored gains. While the page shows, a 10 Hz timer lets the style
// faders follow levels that change behind it. Message thread only.
class MixerTab : public juce::Component, private juce::Timer
{
public:
    static constexpr int kParts = 8;
    static constexpr int kBoostCount = 5;
    static constexpr int kPollHz = 10;
    static constexpr float kFollowSlack = 0.004f;
    static constexpr int kBoostRadioGroup = 16903;
    static const std::array<const char*, kParts> kStyleDefaults;
    static const std::array<const char*, kBoostCount> kBoostLabels;
    static constexpr std::array<int, kBoostCount> kBoostDb{0, 3, 6, 9, 12};

    MixerTab();
    ~MixerTab() override;

    std::function<void(int part, float level)> onStyleFaderChange;
    std::function<void(int part)> onStyleFaderDoubleClick;
    std::function<void(int slot, float level)> onSoloFaderChange;
    std::function<void(float level)> onMasterChange;
    std::function<void(float db)> onBoostChange;
    std::function<void(bool on)> onFinisherEnabledChange;
    std::function<void()> onOpenFinisher;
    std::function<void(float level)> onStyleVolumeChange;
    std::function<void(float level)> onSoloVolumeChange;
    std::function<float(int part)> getStyleLevel;
    std::function<void()> onSoloVolumeDoubleClick;
    std::function<void()> onStyleVolumeDoubleClick;

    std::array<MixerFader, kParts> styleFaders;
    std::array<MixerFader, kParts> soloFaders;
    juce::Rectangle<int> meterArea;
    juce::TextButton finisherOnButton;
    juce::TextButton finisherButton{"FINISHER"};
    float meterDb = 0.0f;
    MixerFader styleVolume, soloVolume, master;
    std::array<juce::TextButton, kBoostCount> boostButtons;

    // The caption of solo fader 0-7: the name, or "SOLO n" when it is empty.
    void setSoloSlotLabel(int slot, const juce::String& name);
    // The caption of style fader 0-7: the name, or the part's default.
    void setStyleSlotLabel(int part, const juce::String& name);
    void attachRemotes(RemoteAssignHub& hub);
    // Turns on the boost button nearest to dB rounded (halves to even); the
    // lower one on a tie. Calls no hook.
    void setBoostDb(float db);
    int selectedBoost() const;
    void setFinisherEnabled(bool on);
    void setFinisherMeter(float db);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // The style faders follow `getStyleLevel`; public so that a caller can
    // bring them in line at once.
    void timerCallback() override;
    bool followsLevels() const { return following.isTicking(); }

private:
    void layoutSide(std::array<MixerFader, kParts>& faders, MixerFader& group, juce::Rectangle<int> area);
    void layoutMaster(int half);

    WhileShowing following{*this, *this, kPollHz};
};

} // namespace Corvi
