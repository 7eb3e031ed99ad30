#pragma once

// The song window's content: loads a song file through the processor, plays,
// pauses, stops and rewinds it, shows and sets the position, sets the tempo
// and mutes recorded MIDI channels. It drives the processor's song player
// through the player's control values and requests, which the audio thread
// takes at its next block. Message thread only.

#include "core/CorvinthalProcessor.h"
#include "ui/widgets/GuardedDialogs.h"
#include "ui/widgets/WhileShowing.h"
#include "ui/widgets/WidgetLook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class SongWindowContent : public juce::Component, public juce::Timer
{
public:
    static constexpr int kWidth = 620;
    static constexpr int kHeight = 470;
    static constexpr int kTimerHz = 12;
    static constexpr int kMutes = VeskSongPlayer::kChannels;
    static constexpr int kStyleParts = 8;
    static const std::array<const char*, kStyleParts> kStyleRole;
    static constexpr const char* kNoSong = "no song loaded";
    static constexpr const char* kLoadFailed = "could not load that song";
    static constexpr const char* kExtension = ".vsksong";
    static constexpr const char* kPattern = "*.vsksong";

    // Where songs are saved and loaded: "songs" of the root folder when it is
    // a directory, else the user's documents folder. Creates nothing.
    static juce::File songsFolder(const juce::File& root);

    explicit SongWindowContent(CorvinthalProcessor& processor);
    ~SongWindowContent() override;

    // LOAD: the open dialog, then loadChosen.
    void chooseSong();
    // A file from the open dialog: loads it when it is an existing file.
    void loadChosen(const juce::File& file);
    void play();
    void pause();
    void stop();
    void rewind();
    void timerCallback() override;
    // Enables and lights the transport buttons from the player.
    void refreshButtons();

    // A position as bar.beat, four beats to the bar: 0 reads 1.1, 9.5 reads 3.2.
    static juce::String positionText(double beats);

    void paint(juce::Graphics& g) override;
    void resized() override;

    // Button captions on one line. Outlives every child.
    Corvi::look::CaptionLook captionLook;

    juce::Label titleLabel, songNameLabel, timeLabel, tempoLabel, muteCaption;
    juce::TextButton loadButton{"LOAD"}, playButton{"PLAY"}, pauseButton{"PAUSE"}, stopButton{"STOP"},
        rewindButton{"REWIND"};
    juce::Slider positionSlider, tempoSlider;
    std::array<juce::TextButton, kMutes> muteButtons;
    bool dragging = false;

private:
    void buildLabels();
    void buildButtons();
    void buildSliders();
    void buildMutes();
    void showLoadedSong();
    void seekTo(double beats);
    void positionDragEnded();
    void tempoChanged();
    void muteToggled(int channel);

    CorvinthalProcessor& processor;
    VeskSongPlayer& player;
    Corvi::GuardedChooser chooser;
    Corvi::WhileShowing polling{*this, *this, kTimerHz};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SongWindowContent)
};
