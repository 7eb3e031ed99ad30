/*
 * Runs two independent cycles on the main window, REC and SONG, and keeps their lamps in step. A
 * REC click reads the recorder's state and either arms it with a snapshot of the current setup or
 * stops it, and a stopped take goes on to the save dialog. The step from armed to recording is not
 * made here, so refreshRecordButton polls for it. SONG builds a window that this class owns, and
 * REC stays disabled until that window is closed. bind must run before the buttons do anything.
 */
#include "ui/main/SongControls.h"

#include "ui/main/MainComponent.h"
#include "ui/sets/SetCommands.h"
#include "ui/sets/SongWindow.h"
#include "ui/sounds/SoundsTab.h"

namespace Corvi
{
namespace
{
constexpr int kMinWidth = 520, kMinHeight = 360, kMaxWidth = 1100, kMaxHeight = 900;
const juce::Colour kWindowBackground{0xff1a1a1a};

// The song window: a native title bar with a close button only.
class Holder : public juce::DocumentWindow
{
public:
    Holder() : juce::DocumentWindow("Song", kWindowBackground, juce::DocumentWindow::closeButton) {}

    std::function<void()> onClose;

    void closeButtonPressed() override
    {
        if (onClose)
            onClose();
    }
};
} // namespace

// The dialog helper gets the constructor's parameter, not the member: confirmReplace is declared
// before window, so the member reference is not yet bound when it is initialised.
SongControls::SongControls(MainComponent& w) : confirmReplace(dialogs::askReplaceFor(&w)), window(w) {}

SongControls::~SongControls() = default;

void SongControls::bind()
{
    window.recordLed.setState(VeskSongRecorder::idle);
    window.songLed.setLit(false);
    window.addAndMakeVisible(window.recordLed);
    window.addAndMakeVisible(window.songLed);
    shownRecordState = VeskSongRecorder::idle;
    window.recordButton.onClick = [this] { recordClicked(); };
    window.songButton.onClick = [this] { openSongWindow(); };
}

// From idle a click arms; from any other state it stops. The state is read once, before stop(),
// because afterwards an armed take that never began could not be told from a recorded one. Armed
// therefore goes back to idle without a dialog, and recording goes on to promptSaveSong.
void SongControls::recordClicked()
{
    auto& recorder = window.processor.songRecorder;
    const int state = recorder.state.load();
    if (state == VeskSongRecorder::idle)
    {
        // A song that plays stops; what the player holds (the pedal, the
        // chord, the band's notes) is left as it is, for the take to begin with.
        auto& player = window.processor.songPlayer;
        if (player.state.load() == VeskSongPlayer::playing || player.paused.load())
            player.requestStop();
        // The setup is read at the moment of arming, after the player was asked to stop, not when
        // the recording begins.
        recorder.arm(captureSongSetup());
        showRecordState(VeskSongRecorder::armed);
        return;
    }
    recorder.stop();
    showRecordState(VeskSongRecorder::idle);
    if (state == VeskSongRecorder::recording)
        promptSaveSong();
}

// Gathers what a song needs besides its events, from the processor's atomics and from the pages.
// While the SOUNDS tab holds the empty page the cast gives null and both patch lists keep the
// defaults of Setup; without a buildSetFn the set tree does too.
VeskSongRecorder::Setup SongControls::captureSongSetup() const
{
    auto& p = window.processor;
    VeskSongRecorder::Setup setup;
    if (p.buildSetFn)
        setup.setTree = p.buildSetFn();
    setup.stylePath = p.currentStylePath;
    // The tempo played, before the speed factor: the one the song window's TEMPO sets.
    setup.tempo = p.currentBpm.load();
    setup.splitPoint = p.chordTracker.splitPoint.load();
    setup.transpose = p.globalTranspose.load();
    if (const auto* sounds = dynamic_cast<const SoundsTab*>(&window.page(MainComponent::soundsPage)))
        for (size_t slot = 0; slot < setup.soloPatch.size(); ++slot)
        {
            setup.soloPatch[slot] = sounds->patch[SoundsTab::patchBank(true)][slot];
            setup.stylePatch[slot] = sounds->patch[SoundsTab::patchBank(false)][slot];
        }
    const auto jumps = window.jumpsTab.getConfig();
    std::copy(jumps.dest.begin(), jumps.dest.end(), setup.jumpsDest.begin());
    for (size_t i = 0; i < setup.ccNumber.size(); ++i)
        setup.ccNumber[i] = p.ccNumbers[i].load();
    return setup;
}

void SongControls::promptSaveSong()
{
    auto& recorder = window.processor.songRecorder;
    // A take without events ends here, with no dialog and no folder made.
    if (recorder.events.empty())
        return;
    const juce::File folder = SongWindowContent::songsFolder(window.processor.folderManager.rootFolder);
    folder.createDirectory();
    const int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                      juce::FileBrowserComponent::warnAboutOverwriting;
    songSaveChooser.open(&window, {"Save song", folder.getChildFile(kInitialSong), SongWindowContent::kPattern, flags},
                         [this](const juce::File& chosen) { saveChosenSong(chosen); });
}

// The recorder still holds the take while the dialog is open, so the file is written from it only
// now. The second callback gets the result of the write, and only a failure is shown.
void SongControls::saveChosenSong(const juce::File& chosen)
{
    auto& recorder = window.processor.songRecorder;
    dialogs::saveWithExtension(
        chosen, SongWindowContent::kExtension, confirmReplace,
        [&recorder](const juce::File& file) { return recorder.saveToFile(file); },
        [this](bool written)
        {
            if (! written)
                songWriteFailed();
        });
}

// Shown on the REC button as FAST SAVE shows its failure, for as long.
void SongControls::songWriteFailed()
{
    auto& rec = window.recordButton;
    rec.notice = SetCommands::fastSaveCaption(SetCommands::FastSave::failed);
    rec.repaint();
    // The button may be gone when the delay ends, so the callback holds a SafePointer, which turns
    // null with it, instead of a plain reference.
    juce::Timer::callAfterDelay(SetCommands::fastSaveCaptionMs(SetCommands::FastSave::failed),
                                [safe = juce::Component::SafePointer<InvisibleButton>(&rec)]
                                {
                                    if (safe == nullptr)
                                        return;
                                    safe->notice.clear();
                                    safe->repaint();
                                });
}

void SongControls::refreshRecordButton()
{
    const int state = window.processor.songRecorder.state.load();
    // Any state other than armed or recording is shown as idle, and comparing that reduced value
    // keeps the lamp untouched on ticks without a change.
    const int shown =
        state == VeskSongRecorder::recording || state == VeskSongRecorder::armed ? state : (int) VeskSongRecorder::idle;
    if (shown != shownRecordState)
        showRecordState(shown);
}

void SongControls::showRecordState(int state)
{
    shownRecordState = state;
    window.recordLed.setState(state);
}

void SongControls::openSongWindow()
{
    // One song window at most: a further call only raises the open one.
    if (songWindow != nullptr)
    {
        songWindow->toFront(true);
        return;
    }
    auto holder = std::make_unique<Holder>();
    auto content = std::make_unique<SongWindowContent>(window.processor);
    // A plain pointer to the content is kept before release() hands ownership to the window; it is
    // valid only as long as the window lives.
    songContent = content.get();
    holder->onClose = [this] { closeSongWindow(); };
    holder->setUsingNativeTitleBar(true);
    holder->setContentOwned(content.release(), true);
    holder->setResizable(true, true);
    holder->setResizeLimits(kMinWidth, kMinHeight, kMaxWidth, kMaxHeight);
    holder->setAlwaysOnTop(true);
    holder->centreWithSize(holder->getWidth(), holder->getHeight());
    holder->setVisible(true);
    songWindow = std::move(holder);

    window.mainTab.setSongMode(true);
    window.recordButton.setEnabled(false);
    window.songLed.setLit(true);
}

void SongControls::closeSongWindow()
{
    window.processor.songPlayer.requestStop();

    // The close button's callback is still running inside the window.
    if (songWindow != nullptr)
    {
        songWindow->setVisible(false);
        // Deleting the window here would destroy the onClose function that is still running. The
        // pointer moves into a queued message instead, shared because the callback must be
        // copyable, and the window dies with that message. songWindow is null at once, so SONG can
        // already open a new one.
        juce::MessageManager::callAsync([closing = std::shared_ptr<juce::DocumentWindow>(songWindow.release())] {});
    }
    songContent = nullptr;

    window.mainTab.setSongMode(false);
    window.recordButton.setEnabled(true);
    window.songLed.setLit(false);
}
} // namespace Corvi
