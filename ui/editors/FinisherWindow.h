#pragma once

#include "engine/effects/Finisher.h"
#include "engine/effects/StyleDucker.h"
#include "ui/editors/DuckerEditor.h"
#include "ui/widgets/FloatingWindow.h"
#include "ui/widgets/WhileShowing.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

// The finisher window: the MASTER page with the master finisher's controls
// (on/off, glue, ceiling, output, push, A / B bypass, reset and the
// gain-reduction meter) and the DUCKER page of the style-bus ducker. It owns
// no finisher settings: user actions leave through the hooks, and the owner
// loads the stored values back in. Only the DUCKER page writes into the
// ducker it is given. Message thread only.
class FinisherWindow : public Corvi::FloatingWindow
{
public:
    static constexpr int kContentWidth = 720;
    static constexpr int kContentHeight = 520;
    static constexpr int kPreferredWidth = 760;
    static constexpr int kPreferredHeight = 640;

    class DuckerPage;
    class Content;

    explicit FinisherWindow(Corvi::StyleDucker& ducker);
    ~FinisherWindow() override;

    std::function<void(bool on)> onEnabledChange;
    std::function<void(int row, float value)> onRowValueChange;
    std::function<void(int stage, bool on)> onStageToggle;
    std::function<void()> onReset;
    std::function<void()> onClose;
    std::function<void()> onDuckerChange;

    Content& content() { return *contentPart; }

    // Hides the window, then calls `onClose`.
    void closeButtonPressed() override;

private:
    Content* contentPart = nullptr;
};

// The DUCKER page: the curve editor, DUCKER ON, and one column of controls
// with a key meter for each band. Every control writes its ducker field at
// once; `refreshFromDucker` shows what the ducker holds and fires nothing.
class FinisherWindow::DuckerPage : public juce::Component, private juce::Timer
{
public:
    static constexpr int kControls = 5;
    static constexpr int kPollHz = 20;
    static constexpr float kMeterStep = 0.5f;

    struct Ctl
    {
        juce::Label name, value;
        juce::Slider slider{juce::Slider::LinearBar, juce::Slider::NoTextBox};
    };
    struct Col
    {
        juce::Label title;
        juce::TextButton on{"ON"};
        juce::Rectangle<float> readout, keyMeter;
        std::array<Ctl, kControls> controls;
    };
    // The controls of a column, top to bottom.
    enum Control
    {
        qControl,
        thresholdControl,
        ratioControl,
        attackControl,
        releaseControl
    };

    DuckerPage(FinisherWindow& window, Corvi::StyleDucker& ducker);
    ~DuckerPage() override;

    void refreshFromDucker();
    void refreshReadouts();
    // "450 Hz   -6.0 dB" or "2.60 kHz   -0.0 dB"; another band reads 0 Hz.
    juce::String freqText(int band) const;
    // The value text of control c of a band.
    juce::String controlText(int band, int c) const;

    Corvi::DuckerEditor& editor() { return curve; }
    juce::TextButton& duckerOnButton() { return duckerOn; }
    Col& column(int band) { return columns[static_cast<size_t>(band)]; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

private:
    void buildColumn(int band);
    void sliderMoved(int band, int c);
    void changed();
    void paintKeyMeter(juce::Graphics& g, int band) const;
    void layoutColumn(Col& col, juce::Rectangle<int> area);

    FinisherWindow& window;
    Corvi::StyleDucker& ducker;
    Corvi::DuckerEditor curve;
    juce::TextButton duckerOn{"DUCKER ON"};
    juce::Label help;
    std::array<Col, Corvi::StyleDucker::kBands> columns;
    bool loading = false;
    float paintedKey0 = Corvi::StyleDucker::kIdleLevelDb;
    float paintedKey1 = Corvi::StyleDucker::kIdleLevelDb;
    Corvi::WhileShowing polling{*this, *this, kPollHz};
};

class FinisherWindow::Content : public juce::Component
{
public:
    static constexpr int kMasterPage = 0;
    static constexpr int kDuckerPage = 1;
    static constexpr int kPageRadioGroup = 1522;
    static constexpr int kNoStage = -1;

    struct Row
    {
        int row = 0;
        int stage = kNoStage;
        bool hasToggle = false;
        juce::ToggleButton toggle;
        juce::Label name, value;
        std::unique_ptr<juce::Slider> slider;
    };
    static constexpr int kRows = 4;

    Content(FinisherWindow& window, Corvi::StyleDucker& ducker);

    void showPage(int page);
    int currentPage() const { return page; }
    void setRowValue(int row, float value);
    static juce::String formatValue(int row, float value);
    void setStageValue(int stage, bool on);
    bool stageToggleState(int stage) const;
    void setFinisherEnabled(bool on);
    void setFinisherMeter(float db);
    float meterValue() const { return meterDb; }

    // The row with that finisher row number; null when the window has none.
    Row* rowFor(int row);
    juce::Rectangle<int> meterArea() const { return meter; }
    // The box of the dB figure beside the meter, and what a meter update
    // repaints: the bar and its figure together.
    juce::Rectangle<int> meterReadoutArea() const;
    juce::Rectangle<int> meterRepaintArea() const;

    DuckerPage& duckerPage() { return ducker; }
    juce::TextButton masterButton{"MASTER"}, duckerButton{"DUCKER"};
    juce::TextButton onButton{"ON"}, bypassButton{"A / B BYPASS"}, resetButton{"RESET"};

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    void buildRows();
    void layoutMasterPage(int x0, int y1, int innerWidth, int h1);
    void layoutRow(Row& r, int x0, int y, int innerWidth, int height);

    FinisherWindow& window;
    DuckerPage ducker;
    int page = kMasterPage;
    std::array<Row, kRows> rows;
    juce::Rectangle<int> meter;
    int rowsTop = 0;
    float meterDb = 0.0f;
    bool loading = false;
};
