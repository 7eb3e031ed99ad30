#pragma once

// The main window's song controls: REC arms, disarms or ends a recording
// and offers to save it, the record lamp follows the recorder, and SONG
// opens the song window, which puts the MAIN page into song mode while it is
// open. Message thread only.

#include "core/songs/VeskSongRecorder.h"
#include "ui/widgets/GuardedDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MainComponent;
class SongWindowContent;

namespace Corvi
{
class SongControls
{
public:
    static constexpr const char* kInitialSong = "Untitled.vsksong";

    explicit SongControls(MainComponent& window);
    ~SongControls();

    // Shows the lamps and binds REC and SONG.
    void bind();
    // REC: the record cycle.
    void recordClicked();
    VeskSongRecorder::Setup captureSongSetup() const;
    void promptSaveSong();
    // The save dialog's answer: written under ".vsksong"; a failed write is shown on REC.
    void saveChosenSong(const juce::File& chosen);
    // Called by the state mirror on every tick.
    void refreshRecordButton();
    void openSongWindow();
    // The song window's close button: the player stops and the window goes,
    // after its own callback has returned.
    void closeSongWindow();

    // The open song window and its content, or none.
    std::unique_ptr<juce::DocumentWindow> songWindow;
    SongWindowContent* songContent = nullptr;
    int shownRecordState = VeskSongRecorder::idle;
    // Asks before the added extension replaces another file.
    dialogs::ConfirmReplace confirmReplace;

    GuardedChooser songSaveChooser;

private:
    void showRecordState(int state);
    void songWriteFailed();

    MainComponent& window;
};
} // namespace Corvi
