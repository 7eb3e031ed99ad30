#pragma once

// The SET EDITOR sub-page of the SETTINGS page: the per-style BOOST panel and
// the front end of the set baker (BAKE MISSING, REBUILD ALL, an "i" that
// explains both, STOP and a status line). It calls nothing itself; four hooks
// connect it to the styles page, the style player and the baker.
// Message thread only.

#include "ui/widgets/StyleLevelsPanel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class SetEditorTab : public juce::Component
{
public:
    static inline const juce::Colour kBaking{0xff3aa8c9};
    static inline const juce::Colour kFinished{0xff00c853};
    static inline const juce::Colour kFailed{0xffe53935};

    SetEditorTab();
    ~SetEditorTab() override;

    std::function<void()> onLevelsChanged;
    std::function<juce::String()> styleName;
    std::function<void(bool rebuildAll)> onBake;
    std::function<void()> onStop;

    // The selected style's name and the current boost, calling no hook.
    void refreshFromState();
    void setBakeProgress(int done, int total);
    // The end of a bake: the counts, red when any failed.
    void showBakeResult(int written, int kept, int failed, bool stopped);
    // A bake that could not start ("no library folder", "no styles in the library").
    void showRefusal(const juce::String& text);
    void showBakeInfo();
    void askRebuildAll();

    static juce::String bakeResultText(int written, int kept, int failed, bool stopped);
    static juce::String bakeInfoText();
    static juce::String rebuildWarningText();

    void paint(juce::Graphics& g) override;
    void resized() override;

    StyleLevelsPanel levelsPanel;
    juce::TextButton bakeMissingButton{"BAKE MISSING"};
    juce::TextButton rebuildAllButton{"REBUILD ALL"};
    juce::TextButton stopButton{"STOP"};
    juce::TextButton infoButton{"i"};
    juce::Label description;
    juce::Label status;

private:
    void showIdle();
    void setStatus(const juce::String& text, juce::Colour colour);
};
