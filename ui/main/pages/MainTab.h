#pragma once

// The MAIN page: solo and style element switches, the sixteen section pads
// and the play-control row. It calls nothing itself: every press goes out
// through a hook, and the main window drives its lamps and captions.
// Message thread only.

#include "ui/widgets/PanelButtons.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Corvi
{
class RemoteAssignHub;
}

class MainTab : public juce::Component
{
public:
    static constexpr int kSolos = 8;
    static constexpr int kElements = 8;
    static constexpr int kPads = 16;
    static constexpr int kInitialPad = 4;
    static const std::array<const char*, kSolos> kSoloNames;
    static const std::array<const char*, kElements> kStyleNames;
    static const std::array<const char*, kPads> kVariNames;

    MainTab();

    std::function<void(int pad)> onPadPressed;
    std::function<void(bool on)> onPlayToggled;
    std::function<void(bool on)> onSyncPlayToggled;
    std::function<void()> onCrashPressed;
    std::function<void()> onRestartPressed;
    std::function<void(int element, bool on)> onStyleElementToggled;
    std::function<void(uint8_t mask)> onSoloMaskChanged;
    std::function<void(bool on)> onOnPressToggled;
    std::function<void(bool on)> onZestorToggled;
    std::function<void(bool fingered)> onFingeredToggled;

    // Selects pad (clamped to 0..15) without notification.
    void setSelectedVariation(int pad, bool unused = false);
    // Lights the lamp of pad, or none when pad lies outside 0..15.
    void setCurrentlyPlayingVariation(int pad);
    void setSoloSingleMode(bool single);
    void setAllVariationsAvailable();
    // A pad can be pressed only while its section is available and no song plays.
    void setVariationAvailable(int pad, bool available);
    void setSongMode(bool on);
    void attachRemotes(Corvi::RemoteAssignHub& hub);
    // The mask of the solo buttons' toggle states, bit i = button i.
    uint8_t soloMask() const;
    // Sets PLAY's toggle state and caption without notification.
    void showPlaying(bool playing);

    void paint(juce::Graphics& g) override;
    void resized() override;

    std::array<juce::Label, 4> sectionLabels;
    std::array<LedButton, kSolos> soloButtons;
    bool soloSingleMode = true;
    std::array<LedButton, kElements> styleElementButtons;
    std::array<LedButton, kPads> variationPads;
    int32_t selectedPad = kInitialPad;
    std::array<bool, kPads> padAvailable{};
    bool songMode = false;
    LedButton syncPlayButton, playButton, onPressButton, zestorButton, crashButton, fingeredButton, restartButton;

    // Pad, label, label gap, row gap and element row heights for a page H high.
    struct RowHeights
    {
        int pad, label, labelGap, rowGap, row;
        // The height the rows take: four labels, two pad rows, three element rows and the pad gap.
        int used() const { return 4 * (label + labelGap) + 2 * pad + 3 * (rowGap + row) + 2; }
    };
    static RowHeights rowHeights(int height);

private:
    void initSectionLabel(juce::Label& label, const juce::String& text);
    void configureButtons();
    void soloPressed(int index);
    void padPressed(int pad);
    void playPressed();
    std::array<LedButton*, 7> playRow();
    void updatePadEnabled(int pad);
};
