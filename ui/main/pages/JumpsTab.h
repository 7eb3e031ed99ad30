#pragma once

// The JUMPS page: which section the band goes to when an intro, a fill or
// the break has finished. Eight source rows by twelve destination columns,
// one lit button per row. It writes nothing itself: a click goes out through
// onJumpChanged. Message thread only.

#include "style/JumpsConfig.h"
#include "ui/widgets/PanelButtons.h"

#include <array>
#include <functional>

class JumpsTab : public juce::Component
{
public:
    using Section = Corvi::StyleSection;
    static constexpr int kRows = Corvi::kJumpRows;
    static constexpr int kColumns = Corvi::kJumpColumns;
    static constexpr int kGridLampMode = 2;

    JumpsTab();

    std::function<void(Section source, Section destination)> onJumpChanged;

    void selectDestination(int row, int column, bool notify);
    int sourceRowIndex(Section source) const;
    int destColIndex(Section destination) const;
    void setDestination(Section source, Section destination);
    Section getDestination(Section source) const;
    Corvi::JumpsConfig getConfig() const;
    void setConfig(const Corvi::JumpsConfig& config);

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::Label title;
    std::array<juce::Label, kColumns> columnLabels;
    std::array<juce::Label, kRows> rowLabels;
    std::array<std::array<LedButton, kColumns>, kRows> grid;
    std::array<int32_t, kRows> selectedColumn{0, 1, 2, 0, 1, 2, 3, 0};

private:
    static int groupOf(int column);
};
