/*
 * Operates the processor's song player from a window: load, play, pause, stop, rewind, seek, tempo
 * and mutes. Commands reach the player as plain values and request flags written into its fields.
 * In the other direction timerCallback reads position and length back and calls refreshButtons, so
 * changes the player makes by itself also show. Controls that mirror the player are set without
 * notification, because a notifying change would run the handler and send the value back as a
 * command. A length of 0 beats counts as no song throughout.
 */
#include "ui/sets/SongWindow.h"

#include "ui/widgets/WidgetLook.h"

#include <algorithm>
#include <cmath>

namespace
{
const juce::Colour kBackground{0xff1a1a1a};
const juce::Colour kTitle{0xff57bedd};
const juce::Colour kSongName{0xff999999};
const juce::Colour kTempoText{0xffaaaaaa};
const juce::Colour kCaption{0xff808080};
const juce::Colour kButtonOn{0xff3aa8c9};
const juce::Colour kPlayOn{0xff2e8b2e};
const juce::Colour kButton{0xff2a2a2a};
const juce::Colour kButtonText{0xffcccccc};
const juce::Colour kTrack{0xff3aa8c9};
const juce::Colour kTrackBackground{0xff0c0c0c};
const juce::Colour kThumb{0xff57bedd};
const juce::Colour kMuteOff{0xff1e1e1e};
const juce::Colour kMuteOn{0xff8b0000};
const juce::Colour kMuteText{0xffaaaaaa};

constexpr float kTitleFont = 18.0f;
constexpr float kTextFont = 12.0f;
constexpr float kCaptionFont = 11.0f;
constexpr double kPositionStep = 0.0001;
constexpr double kTempoMin = 40.0, kTempoMax = 240.0, kTempoDefault = 120.0;
constexpr int kTempoBoxWidth = 58, kTempoBoxHeight = 20;
constexpr int kBeatsPerBar = 4;

// Layout, in pixels of the content.
constexpr int kInset = 14;
constexpr int kTitleRow = 26, kTitleWidth = 70;
constexpr int kButtonRow = 32, kButtonGap = 6, kTransportButtons = 5;
constexpr int kSliderRow = 24, kTimeWidth = 110;
constexpr int kTempoLabelWidth = 56;
constexpr int kCaptionRow = 16;
constexpr int kMuteColumns = 8, kMuteGap = 4, kMuteRowGap = 8;
constexpr int kSmallRowsBelow = 60, kSmallRow = 26, kMaxMuteRow = 44;
constexpr int kGapAfterTitle = 10, kGapAfterButtons = 10, kGapAfterPosition = 8, kGapAfterTempo = 14,
              kGapAfterCaption = 4;

void colourButton(juce::TextButton& b, juce::Colour on, juce::Colour off, juce::Colour textOff, juce::Colour textOn)
{
    b.setColour(juce::TextButton::buttonOnColourId, on);
    b.setColour(juce::TextButton::buttonColourId, off);
    b.setColour(juce::TextButton::textColourOffId, textOff);
    b.setColour(juce::TextButton::textColourOnId, textOn);
}

void colourSlider(juce::Slider& s)
{
    s.setColour(juce::Slider::trackColourId, kTrack);
    s.setColour(juce::Slider::backgroundColourId, kTrackBackground);
    s.setColour(juce::Slider::thumbColourId, kThumb);
}

// Takes up to `amount` from the top of what is left.
juce::Rectangle<int> takeTop(juce::Rectangle<int>& area, int amount)
{
    // Once the area is used up, further calls return empty rectangles, so rows at the bottom of a
    // low window collapse and do not overlap.
    return area.removeFromTop(std::clamp(amount, 0, area.getHeight()));
}
} // namespace

// The position in this list is the mute's channel number and thereby its bit in the player's
// muteMask. Reordering the names would put them on other bits.
const std::array<const char*, SongWindowContent::kStyleParts> SongWindowContent::kStyleRole{
    "DRUMS", "PERC", "BASS", "CHORD 1", "CHORD 2", "PAD", "LEAD 1", "LEAD 2"};

// The controls are built before showLoadedSong, which needs the sliders' ranges in place, or the
// values it sets would be clamped to the wrong ones. setSize comes after that and lays out
// children that all exist by then.
SongWindowContent::SongWindowContent(CorvinthalProcessor& p) : processor(p), player(p.songPlayer)
{
    setLookAndFeel(&captionLook);
    buildLabels();
    buildButtons();
    buildSliders();
    buildMutes();
    showLoadedSong();
    setSize(kWidth, kHeight);
    refreshButtons();
}

SongWindowContent::~SongWindowContent()
{
    // The timer stops first so that no tick reaches a half-destroyed window. The look is a member
    // and goes before the Component base does, so it has to be detached here.
    stopTimer();
    setLookAndFeel(nullptr);
}

void SongWindowContent::buildLabels()
{
    titleLabel.setText("SONG", juce::dontSendNotification);
    titleLabel.setFont(juce::Font(kTitleFont, juce::Font::bold));
    titleLabel.setColour(juce::Label::textColourId, kTitle);
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    songNameLabel.setText(kNoSong, juce::dontSendNotification);
    songNameLabel.setFont(juce::Font(kTextFont));
    songNameLabel.setColour(juce::Label::textColourId, kSongName);
    timeLabel.setFont(juce::Font(kTextFont));
    timeLabel.setColour(juce::Label::textColourId, kTitle);
    timeLabel.setJustificationType(juce::Justification::centredRight);
    tempoLabel.setText("TEMPO", juce::dontSendNotification);
    tempoLabel.setFont(juce::Font(kTextFont));
    tempoLabel.setColour(juce::Label::textColourId, kTempoText);
    muteCaption.setText("MUTE   -   band on the left, your hand on the right", juce::dontSendNotification);
    muteCaption.setFont(juce::Font(kCaptionFont));
    muteCaption.setColour(juce::Label::textColourId, kCaption);
    for (auto* label : {&titleLabel, &songNameLabel, &timeLabel, &tempoLabel, &muteCaption})
        addAndMakeVisible(*label);
}

void SongWindowContent::buildButtons()
{
    for (auto* b : {&loadButton, &pauseButton, &stopButton, &rewindButton})
        colourButton(*b, kButtonOn, kButton, kButtonText, juce::Colours::black);
    colourButton(playButton, kPlayOn, kButton, kButtonText, juce::Colours::black);
    loadButton.onClick = [this] { chooseSong(); };
    playButton.onClick = [this] { play(); };
    pauseButton.onClick = [this] { pause(); };
    stopButton.onClick = [this] { stop(); };
    rewindButton.onClick = [this] { rewind(); };
    for (auto* b : {&loadButton, &playButton, &pauseButton, &stopButton, &rewindButton})
        addAndMakeVisible(*b);
}

void SongWindowContent::buildSliders()
{
    positionSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    positionSlider.setTextBoxStyle(juce::Slider::NoTextBox, false, 0, 0);
    positionSlider.setRange(0.0, 1.0, kPositionStep);
    // While `dragging` is set the timer leaves the slider alone; otherwise it would pull the thumb
    // back to the playing position under the mouse. The seek is sent once, on release.
    positionSlider.onDragStart = [this] { dragging = true; };
    positionSlider.onDragEnd = [this] { positionDragEnded(); };
    tempoSlider.setSliderStyle(juce::Slider::LinearHorizontal);
    tempoSlider.setTextBoxStyle(juce::Slider::TextBoxRight, false, kTempoBoxWidth, kTempoBoxHeight);
    tempoSlider.setRange(kTempoMin, kTempoMax, 1.0);
    // The default is set without notification and before the handler is bound, so building the
    // window does not change the processor's tempo.
    tempoSlider.setValue(kTempoDefault, juce::dontSendNotification);
    tempoSlider.onValueChange = [this] { tempoChanged(); };
    for (auto* s : {&positionSlider, &tempoSlider})
    {
        colourSlider(*s);
        addAndMakeVisible(*s);
    }
}

void SongWindowContent::buildMutes()
{
    for (int i = 0; i < kMutes; ++i)
    {
        auto& b = muteButtons[(size_t) i];
        // Indices below kStyleParts carry the style names; the first one after them reads "SOLO
        // 1".
        b.setButtonText(i < kStyleParts ? juce::String(kStyleRole[(size_t) i])
                                        : "SOLO " + juce::String(i - kStyleParts + 1));
        // The button flips itself before onClick runs, so muteToggled reads the new state and not
        // the old one.
        b.setClickingTogglesState(true);
        colourButton(b, kMuteOn, kMuteOff, kMuteText, juce::Colours::white);
        b.onClick = [this, i] { muteToggled(i); };
        addAndMakeVisible(b);
    }
}

// A window opened again shows the song in the player and its mutes.
void SongWindowContent::showLoadedSong()
{
    // Bit i set means channel i is muted: a mask of 5 lights buttons 0 and 2. This comes before
    // the early return, so mutes show even when no song is loaded.
    const int mask = player.muteMask.load();
    for (int i = 0; i < kMutes; ++i)
        muteButtons[(size_t) i].setToggleState((mask >> i & 1) != 0, juce::dontSendNotification);
    if (processor.loadedSongFile == juce::File())
        return;
    songNameLabel.setText(processor.loadedSongFile.getFileNameWithoutExtension(), juce::dontSendNotification);
    tempoSlider.setValue(processor.loadedSongSetup.tempo, juce::dontSendNotification);
    // The slider runs from 0 to 1, so beat 32 of 128 puts it at 0.25. The test keeps a length of 0
    // out of the division.
    const double length = player.lengthBeats.load();
    if (length > 0.0)
        positionSlider.setValue(std::clamp(player.shownPosition.load() / length, 0.0, 1.0), juce::dontSendNotification);
}

juce::File SongWindowContent::songsFolder(const juce::File& root)
{
    // The "songs" folder is named without a check that it exists. The documents folder stands in
    // only when the root itself is not a directory.
    if (root.isDirectory())
        return root.getChildFile("songs");
    return juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
}

void SongWindowContent::chooseSong()
{
    const int flags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
    chooser.open(this, {"Load song", songsFolder(processor.folderManager.rootFolder), kPattern, flags},
                 [this](const juce::File& f) { loadChosen(f); });
}

void SongWindowContent::loadChosen(const juce::File& file)
{
    // An empty file, or one that no longer exists, leaves the song and the display as they were.
    if (! file.existsAsFile())
        return;
    if (processor.loadSongFile(file))
    {
        songNameLabel.setText(file.getFileNameWithoutExtension(), juce::dontSendNotification);
        positionSlider.setValue(0.0, juce::dontSendNotification);
        tempoSlider.setValue(processor.loadedSongSetup.tempo, juce::dontSendNotification);
    }
    else
        songNameLabel.setText(kLoadFailed, juce::dontSendNotification);
    // Runs after success and failure alike. A failed load changes the name label but not the
    // sliders, and the buttons follow whatever length the player holds now.
    refreshButtons();
}

// Always from the beginning: a seek to 0 is asked before the state says
// playing, so the next block rewinds and releases what was sounding.
void SongWindowContent::play()
{
    player.paused = false;
    // The state is stopped while the flags and the seek are written and turns to playing as the
    // last step. A song without events stays stopped.
    player.state = VeskSongPlayer::stopped;
    player.finished = false;
    seekTo(0.0);
    if (! player.song()->events.empty())
        player.state = VeskSongPlayer::playing;
    refreshButtons();
}

void SongWindowContent::pause()
{
    // The same button pauses and resumes. The stop request is raised only on the way into the
    // pause, and resuming just clears the flag without asking for a seek.
    const bool nowPaused = ! player.paused.load();
    player.paused = nowPaused;
    if (nowPaused)
        player.stopRequested = true;
    refreshButtons();
}

void SongWindowContent::stop()
{
    // The button states are read straight after the request. If the player acts on it later, the
    // next timer tick brings them in line.
    player.requestStop();
    refreshButtons();
}

void SongWindowContent::rewind()
{
    // Only asks for the seek and leaves `state` and `paused` as they are. The slider is moved here
    // so that it does not wait for the next tick.
    seekTo(0.0);
    positionSlider.setValue(0.0, juce::dontSendNotification);
    refreshButtons();
}

void SongWindowContent::seekTo(double beats)
{
    // The target is written before the flag, so whoever acts on the flag finds the new position
    // and not the previous one. Negative beats become 0.
    player.seekBeat = std::max(beats, 0.0);
    player.seekRequested = true;
}

void SongWindowContent::positionDragEnded()
{
    // Cleared on every path, also without a song, or the timer would never move the slider again.
    // Releasing at 0.25 in a song of 128 beats seeks to beat 32.
    dragging = false;
    const double length = player.lengthBeats.load();
    if (length > 0.0)
        seekTo(positionSlider.getValue() * length);
}

// The processor holds the tempo to its own range.
void SongWindowContent::tempoChanged()
{
    processor.setManualBpm((float) tempoSlider.getValue());
}

void SongWindowContent::muteToggled(int channel)
{
    // Channel 9 has the bit 512. The fetch operations change that one bit in a single step, so the
    // other mutes keep their state even if the mask is read or changed elsewhere meanwhile.
    const int bit = 1 << channel;
    if (muteButtons[(size_t) channel].getToggleState())
        player.muteMask.fetch_or(bit);
    else
        player.muteMask.fetch_and(~bit);
}

void SongWindowContent::refreshButtons()
{
    // The load button is left out of the loop, since it has to work when there is no song yet.
    const bool hasSong = player.lengthBeats.load() > 0.0;
    for (auto* b : {&playButton, &pauseButton, &stopButton, &rewindButton})
        b->setEnabled(hasSong);
    // No notification here: this runs on every timer tick, and a notifying change would run the
    // click handlers and so start or pause the song.
    playButton.setToggleState(player.state.load() == VeskSongPlayer::playing, juce::dontSendNotification);
    pauseButton.setToggleState(player.paused.load(), juce::dontSendNotification);
}

juce::String SongWindowContent::positionText(double beats)
{
    const double b = std::max(beats, 0.0);
    // Bars and beats count from 1, with four beats to the bar whatever the song. Beat 0 reads
    // "1.1" and beat 9.5 reads "3.2": two full bars lie before it, and 1.5 beats into the third
    // falls in its second beat.
    const int bar = (int) (b / kBeatsPerBar) + 1;
    const int beat = (int) std::fmod(b, (double) kBeatsPerBar) + 1;
    return juce::String(bar) + "." + juce::String(beat);
}

void SongWindowContent::timerCallback()
{
    const double position = player.shownPosition.load();
    const double length = player.lengthBeats.load();
    // The clamp keeps the slider in range when the shown position lies beyond the length. Without
    // a song the slider stays put and the time reads "--".
    if (! dragging && length > 0.0)
        positionSlider.setValue(std::clamp(position / length, 0.0, 1.0), juce::dontSendNotification);
    timeLabel.setText(length > 0.0 ? positionText(position) + "  /  " + positionText(length) : juce::String("--"),
                      juce::dontSendNotification);
    refreshButtons();
}

void SongWindowContent::paint(juce::Graphics& g)
{
    g.fillAll(kBackground);
}

void SongWindowContent::resized()
{
    // Rows are cut from the top one after another, each gap being a cut whose result is dropped.
    // The order of the calls is therefore the order on screen.
    auto area = getLocalBounds().reduced(kInset);
    auto row = takeTop(area, kTitleRow);
    titleLabel.setBounds(row.removeFromLeft(kTitleWidth));
    songNameLabel.setBounds(row);

    takeTop(area, kGapAfterTitle);
    row = takeTop(area, kButtonRow);
    // Five buttons share the width left by four gaps: at 588 pixels, (588 - 24) / 5 gives 112. The
    // division rounds down, so up to four pixels stay free at the right.
    const int buttonWidth = (area.getWidth() - (kTransportButtons - 1) * kButtonGap) / kTransportButtons;
    for (auto* b : {&loadButton, &playButton, &pauseButton, &stopButton, &rewindButton})
    {
        b->setBounds(row.removeFromLeft(buttonWidth));
        row.removeFromLeft(kButtonGap);
    }

    takeTop(area, kGapAfterButtons);
    row = takeTop(area, kSliderRow);
    // The time takes its fixed width from the right first and the slider gets the rest, so the
    // slider alone gives way when the window is narrow.
    timeLabel.setBounds(row.removeFromRight(kTimeWidth));
    positionSlider.setBounds(row);

    takeTop(area, kGapAfterPosition);
    row = takeTop(area, kSliderRow);
    tempoLabel.setBounds(row.removeFromLeft(kTempoLabelWidth));
    tempoSlider.setBounds(row);

    takeTop(area, kGapAfterTempo);
    muteCaption.setBounds(takeTop(area, kCaptionRow));
    takeTop(area, kGapAfterCaption);

    // Two rows of 26 and the gap of 8 need 60 pixels, so both branches agree at that limit. With
    // 100 left the half is 46 and is capped to 44. With 50 left the rows stay at 26, and the
    // second is cut to the 16 that remain.
    const int rowHeight =
        area.getHeight() < kSmallRowsBelow ? kSmallRow : std::min(kMaxMuteRow, (area.getHeight() - kMuteRowGap) / 2);
    const int columnWidth = (area.getWidth() - (kMuteColumns - 1) * kMuteGap) / kMuteColumns;
    for (int r = 0; r < 2; ++r)
    {
        if (r > 0)
            takeTop(area, kMuteRowGap);
        row = takeTop(area, rowHeight);
        for (int c = 0; c < kMuteColumns; ++c)
        {
            // The upper row holds buttons 0 to 7 and the lower row 8 to 15, so muteButtons needs
            // at least 16 entries.
            muteButtons[(size_t) (r * kMuteColumns + c)].setBounds(row.removeFromLeft(columnWidth));
            row.removeFromLeft(kMuteGap);
        }
    }
}
