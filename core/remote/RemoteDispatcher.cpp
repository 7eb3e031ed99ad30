/*
 * Turns button presses, learned notes and controller values into changes of the play state, the
 * engine, the sequencer and the chord tracker. Band commands go through give, which takes them on
 * the spot inside an audio block and queues them otherwise; take reports each one to onTaken, and
 * perform carries it out. performRecorded enters at perform, so a song's own commands are not
 * reported again. Learned actions come in through performRemote and mapped controllers through
 * handleControllerMessage, and both end in the same FromControl methods, which scale 0..1 to a
 * real range. Changes to mutes and solo masks also end the notes they silence.
 */
#include "core/remote/RemoteDispatcher.h"

#include "base/StyleLevels.h"
#include "core/play/AudioThread.h"
#include "core/settings/MasterSettings.h"
#include "style/ChordZoneTracker.h"
#include "style/StyleLoading.h"
#include "style/StylePlayer.h"
#include "style/StyleSequencer.h"

#include <algorithm>
#include <cmath>

namespace Corvi
{
namespace
{
// Top of the 0..127 control range, so a value of 127 becomes exactly 1.0.
constexpr float kControlSteps = 127.0f;
// Bounds of the groups in the 0..15 command numbering: intros 0-2, intro 4 as 3, variations 4-7,
// fills 8-11, the break 12, endings 13-15.
constexpr int kIntroCount = 3, kIntro4 = 3, kFirstVariation = 4, kFirstFill = 8, kBreak = 12, kFirstEnding = 13;
constexpr int kCrashChannel = 0;
// Bit b of the crash note mask selects entry b: a mask of 5 plays 49 and 52.
constexpr std::array<int, 4> kCrashNotes{49, 55, 52, 57};
constexpr float kCrashUnityPct = 75.0f;
constexpr float kCrashHeadroomPct = 25.0f;
constexpr float kCrashHeadroomDb = 6.0f;
constexpr float kSilentBoostDb = -100.0f;
constexpr float kMaxLevelPercent = 100.0f;
constexpr int kMaxKey = 127;
constexpr int kMaxVelocity = 127;

constexpr int id(RemoteId r)
{
    return static_cast<int>(r);
}

// Inclusive at both ends. It holds only while the actions between first and last have consecutive
// values in RemoteId.
bool inRange(int value, RemoteId first, RemoteId last)
{
    return value >= id(first) && value <= id(last);
}

static_assert(VeskSongRecorder::kBandRunCommand == id(RemoteId::playStop) &&
                  VeskSongRecorder::kRestartCommand == id(RemoteId::restart) &&
                  VeskSongRecorder::kSyncStartCommand == id(RemoteId::syncPlay),
              "a song names the band's commands by their remote actions");
constexpr int32_t kOn = VeskSongRecorder::kCommandData2;

// The section command that enters a section of the sequencer's numbering:
// mains 0-3, fills 4-7, the break 8, intros 9-11, endings 12-14.
int commandOfSection(int section)
{
    constexpr int kFirstFillSection = 4, kBreakSection = 8, kFirstIntroSection = 9, kFirstEndingSection = 12;
    if (section < kFirstFillSection)
        return kFirstVariation + section;
    // Fills: section 6 gives 8 + 6 - 4 = command 10.
    if (section < kBreakSection)
        return kFirstFill + section - kFirstFillSection;
    if (section == kBreakSection)
        return kBreak;
    // Intros follow the break in the section numbering but come first among the commands: section
    // 10 gives command 1.
    if (section < kFirstEndingSection)
        return section - kFirstIntroSection;
    // Section 13 gives 13 + 13 - 12 = command 14, the second ending.
    return kFirstEnding + section - kFirstEndingSection;
}

// Amplitude gain: 0 dB gives 1, 6 dB about 1.995.
float dbToGain(float db)
{
    return std::pow(10.0f, db / 20.0f);
}
} // namespace

// Keeps references only, so the objects passed in must outlive the dispatcher. The style is held
// as a reference to the atomic itself, so a style swapped in later is seen by the next styleLoaded
// call.
RemoteDispatcher::RemoteDispatcher(PlayState& state, PerformanceEngine& target, StyleSequencer& seq,
                                   ChordZoneTracker& zone, StylePlayer& player,
                                   const std::atomic<StyleData*>& currentStyle)
    : play(state), engine(target), sequencer(seq), tracker(zone), stylePlayer(player), style(currentStyle)
{
}

void RemoteDispatcher::performVariation(int command)
{
    if (command >= 0 && command < kSectionCommands)
        give({command, kOn});
}

void RemoteDispatcher::give(const Command& command)
{
    if (AudioThread::inBlock())
        take(command);
    else
        waiting.push(command); // full only while no block has run for hundreds of presses
}

void RemoteDispatcher::takeWaitingCommands()
{
    Command command;
    // Runs until the queue is empty, so a command pushed while it drains is taken in the same
    // call.
    while (waiting.pop(command))
        take(command);
}

void RemoteDispatcher::take(const Command& command)
{
    // The callback is optional, and calling an empty std::function would throw.
    if (onTaken)
        onTaken(command);
    perform(command);
}

void RemoteDispatcher::performSection(int command)
{
    // With no style there is nothing to enter. By this point take has already reported the
    // command, so onTaken can hear of a section that changes nothing.
    if (! styleLoaded())
        return;
    if (command >= 0 && command < kIntroCount)
        sequencer.triggerIntro(command);
    else if (command == kIntro4)
        return;
    else if (command >= kFirstVariation && command < kFirstFill)
        sequencer.selectVariation(command - kFirstVariation, false);
    else if (command >= kFirstFill && command < kBreak)
    {
        // A fill also chooses the main variation with the same index: command 9 selects variation
        // 1, then triggers the fill. The selection comes first, so it is in place when the fill is
        // triggered.
        sequencer.selectVariation(command - kFirstFill, true);
        sequencer.triggerFill();
    }
    else if (command == kBreak)
        sequencer.triggerBreak();
    else if (command >= kFirstEnding && command < kSectionCommands)
        sequencer.triggerEnding(command - kFirstEnding);
}

void RemoteDispatcher::performRecorded(int command, int value)
{
    perform({command, value});
}

// Band commands are matched first and whatever is left is treated as a section command. Only run
// and synchronised start use the press threshold; a section command or a restart acts whatever its
// value is.
void RemoteDispatcher::perform(const Command& command)
{
    const bool on = command.value >= kPressValue;
    if (command.command == VeskSongRecorder::kBandRunCommand)
        runBand(on);
    else if (command.command == VeskSongRecorder::kSyncStartCommand)
        tracker.syncStartArmed = on;
    else if (command.command == VeskSongRecorder::kRestartCommand)
    {
        sequencer.restartRequested = true;
        stylePlayer.allNotesOff();
    }
    else if (command.command == VeskSongRecorder::kHoldFromMark)
        sequencer.hold = command.value != 0;
    else if (command.command == VeskSongRecorder::kMutesFromMark)
        setStyleElementMutes(static_cast<uint16_t>(command.value));
    else
        performSection(command.command);
}

void RemoteDispatcher::runBand(bool run)
{
    // Stopping needs no style. The style test is made here again because a queued start may be
    // taken after the style has gone, and a start while playing is ignored so that it does not
    // start the sequencer twice.
    if (! run)
        sequencer.stop();
    else if (styleLoaded() && ! sequencer.isPlaying())
        sequencer.start();
}

void RemoteDispatcher::setBandRunning(bool run)
{
    // Tested before give, so a start that cannot work raises the notice and is neither queued nor
    // reported to onTaken.
    if (run && ! styleLoaded())
    {
        play.noStyleNotice = true;
        return;
    }
    give({VeskSongRecorder::kBandRunCommand, run ? kOn : 0});
}

void RemoteDispatcher::setSyncStart(bool armed)
{
    give({VeskSongRecorder::kSyncStartCommand, armed ? kOn : 0});
}

void RemoteDispatcher::restartStyle()
{
    give({VeskSongRecorder::kRestartCommand, kOn});
}

void RemoteDispatcher::togglePlayStop()
{
    // The toggle is settled here, at the press. What travels on is an explicit on or off, so a
    // recorded command means the same whatever the band is doing when it is played back.
    setBandRunning(! sequencer.isPlaying());
}

void RemoteDispatcher::toggleSyncPlay()
{
    setSyncStart(! tracker.syncStartArmed.load());
}

VeskSongRecorder::BandMark RemoteDispatcher::bandMark(const StyleSequencer::Standing& standing) const
{
    VeskSongRecorder::BandMark mark;
    mark.band = standing;
    mark.chord = tracker.chord.load();
    mark.syncStart = tracker.syncStartArmed.load();
    mark.elementMute = stylePlayer.elementMute.load();
    return mark;
}

void RemoteDispatcher::placeBand(const VeskSongRecorder::BandMark& mark, double beatsLater)
{
    sequencer.place(mark.band, beatsLater);
    tracker.syncStartArmed = mark.syncStart;
    tracker.chord = mark.chord;
    // Goes through the setter rather than a plain store, so elements that the mark mutes and that
    // are sounding now have their notes ended.
    setStyleElementMutes(mark.elementMute);
}

void RemoteDispatcher::putBand(const VeskSongRecorder::Band& band)
{
    sequencer.standBy(band.variation);
    // standBy already leaves the band at the main section of its variation, so a command is needed
    // only for a fill, break, intro or ending. With variation 1 and section 5, command 9 is
    // performed.
    if (band.section != StyleSequencer::mainSectionFor(band.variation))
        performSection(commandOfSection(band.section));
    tracker.syncStartArmed = band.syncStart;
    tracker.chord = band.chord;
    // Started last, so the section, the chord and the synchronised start are in place before the
    // band plays.
    if (band.running)
        runBand(true);
}

void RemoteDispatcher::toggleHold()
{
    sequencer.hold = ! sequencer.hold.load();
}

void RemoteDispatcher::setStyleElementMutes(uint16_t mutes)
{
    const uint16_t before = stylePlayer.elementMute.exchange(mutes);
    // Only bits that go from clear to set end notes: from 0b0001 to 0b0011 silences element 1
    // alone. The element index doubles as the engine channel.
    for (int element = 0; element < kStyleElements; ++element)
        if ((mutes & ~before & (1u << element)) != 0)
            engine.allNotesOff(element);
}

void RemoteDispatcher::toggleStyleElement(int element)
{
    if (element < 0 || element >= kStyleElements)
        return;
    const auto bit = static_cast<uint16_t>(1u << element);
    // fetch_xor flips the bit and returns the old mask in one step. A bit that was clear is now
    // set, so the element has just been muted and its notes must end.
    const uint16_t before = stylePlayer.elementMute.fetch_xor(bit);
    if ((before & bit) == 0)
        engine.allNotesOff(element);
}

void RemoteDispatcher::setSoloEnableMask(uint8_t mask)
{
    // A mask of 0 means that the active slot alone is played; otherwise the mask's bits name the
    // slots. Notes are ended for slots that drop out, since a held note there could otherwise go
    // on sounding.
    const uint8_t old = play.soloEnableMask.exchange(mask);
    if (old == mask)
        return;
    if (old != 0)
    {
        // From 0b0011 to 0b0010 ends the notes of slot 0. Going to 0 ends every slot that was
        // enabled, the active one included.
        for (int b = 0; b < PlayState::kSoloSlots; ++b)
            if (((old >> b) & 1) != 0 && ((mask >> b) & 1) == 0)
                engine.allNotesOff(PerformanceEngine::kFirstSoloChannel + b);
        return;
    }
    // The old mask was 0, so the active slot is the one that may be sounding; it is left alone if
    // the new mask includes it. The clamp keeps the shift and the channel within the solo slots.
    const int slot = std::clamp(play.activeSoloSlot.load(), 0, PlayState::kSoloSlots - 1);
    if (((mask >> slot) & 1) == 0)
        engine.allNotesOff(PerformanceEngine::kFirstSoloChannel + slot);
}

void RemoteDispatcher::setStyleEnergy(int energy)
{
    const int e = std::clamp(energy, 0, kMaxEnergy);
    play.styleEnergy200 = e;
    // Centred on 100: an energy of 0 gives -1, 100 gives 0 and 150 gives 0.5, the same for each
    // style channel.
    const float bias = std::clamp((static_cast<float>(e) - 100.0f) / 100.0f, -1.0f, 1.0f);
    for (int ch = 0; ch < PerformanceEngine::kStyleChannels; ++ch)
        engine.setVelocityBias(ch, bias);
}

// Averages the intervals between the last four taps, kept in a ring indexed by tapCount modulo
// kTapSlots. Taps at 0, 500, 1000 and 1500 ms give three intervals of 500 ms, hence 60000 / 500 =
// 120 BPM.
void RemoteDispatcher::tapTempo(double nowMs)
{
    // The zero test must come first, as the index would be negative with no tap stored. After a
    // pause of more than two seconds the tap begins a new series, and older slots are not read
    // because the window is limited by tapCount.
    if (tapCount == 0 || nowMs - tapTimes[static_cast<size_t>((tapCount - 1) % kTapSlots)] > kTapResetMs)
    {
        tapTimes[0] = nowMs;
        tapCount = 1;
        return;
    }
    tapTimes[static_cast<size_t>(tapCount % kTapSlots)] = nowMs;
    ++tapCount;

    const int window = std::min(tapCount, kTapSlots);
    double sum = 0.0;
    int counted = 0;
    for (int k = window; k > 1; --k)
    {
        const double earlier = tapTimes[static_cast<size_t>((tapCount - k) % kTapSlots)];
        const double later = tapTimes[static_cast<size_t>((tapCount - k + 1) % kTapSlots)];
        const double interval = later - earlier;
        // Drops double hits closer than 200 ms. The accepted range of 200 to 2000 ms matches
        // tempos of 300 down to 30 BPM.
        if (interval >= kTapMinMs && interval <= kTapResetMs)
        {
            sum += interval;
            ++counted;
        }
    }
    if (counted == 0)
        return;
    setManualBpm(static_cast<float>(60000.0 / (sum / counted)));
}

void RemoteDispatcher::triggerCrash()
{
    // Up to 75 the gain is linear, so 37.5 gives 0.5 and 75 gives 1. Above that it rises in
    // decibels, reaching +6 dB, about 1.995, at 100.
    const float g = play.crash.crashGainPct2.load();
    float factor = g <= kCrashUnityPct ? g / kCrashUnityPct
                                       : dbToGain((g - kCrashUnityPct) / kCrashHeadroomPct * kCrashHeadroomDb);
    if (factor > 0.0f)
        factor *= dbToGain(std::clamp(play.crash.crashBaseUnityDb.load(), -CrashSettings::kBaseUnityRangeDb,
                                      CrashSettings::kBaseUnityRangeDb));
    else
        factor = 0.0f;
    const uint8_t mask = play.crash.crashNoteMask.load();
    const int velocity = play.crash.crashVelocity.load();
    for (size_t bit = 0; bit < kCrashNotes.size(); ++bit)
        if (((mask >> bit) & 1) != 0)
            engine.noteOn(kCrashChannel, kCrashNotes[bit], velocity, false, factor);
}

void RemoteDispatcher::auditionDrumKey(int channel, int key)
{
    if (key >= 0 && key <= kMaxKey)
        engine.noteOn(channel, key, kAuditionVelocity, false, 1.0f);
}

void RemoteDispatcher::editorNoteOn(int channel, int note, int velocity)
{
    // Notes outside 0..127 are dropped, but the velocity is clamped, so 0 sounds as 1.
    if (note >= 0 && note <= kMaxKey)
        engine.noteOn(channel, note, std::clamp(velocity, 1, kMaxVelocity), true, 1.0f);
}

void RemoteDispatcher::editorNoteOff(int channel, int note)
{
    if (note >= 0 && note <= kMaxKey)
        engine.noteOff(channel, note, true);
}

void RemoteDispatcher::getSoundingNotes(int channel, uint32_t (&words)[4]) const
{
    // Cleared first, so a channel outside the engine's range yields an empty set instead of stale
    // bits.
    std::fill(std::begin(words), std::end(words), 0u);
    if (channel >= 0 && channel < PerformanceEngine::kChannels)
        engine.soundingNotes(channel, words);
}

void RemoteDispatcher::performRemote(RemoteId remote, int value)
{
    const int i = id(remote);
    // An id outside the action table is not used as an index; it counts as toggle mode, for which
    // a release does nothing.
    const int mode = RemoteMap::isAction(i) ? RemoteMap::get().mode[static_cast<size_t>(i)].load()
                                            : static_cast<int>(RemoteMap::toggle);
    if (value >= kPressValue)
    {
        if (inRange(i, RemoteId::intro1, RemoteId::end3))
            performVariation(i);
        else if (inRange(i, RemoteId::elem1, RemoteId::elem8))
            toggleStyleElement(i - id(RemoteId::elem1));
        else if (inRange(i, RemoteId::solo1, RemoteId::solo8))
        {
            // Choosing a slot clears the enable mask, so the chosen slot plays alone.
            play.activeSoloSlot.exchange(i - id(RemoteId::solo1));
            play.soloEnableMask.exchange(0);
        }
        else
            performPress(remote, std::clamp(static_cast<float>(value) / kControlSteps, 0.0f, 1.0f));
        return;
    }
    // Below 64 a continuous action still follows its control, so a knob is served over its whole
    // travel: 100 arrives through performPress, 40 through here. For other actions a low value is
    // a release and matters only in push mode.
    if (RemoteMap::isAction(i) && remoteEntries()[static_cast<size_t>(i)].continuous)
        performValue(remote, static_cast<float>(value) / kControlSteps);
    else if (mode == RemoteMap::push)
        performRemoteRelease(remote);
}

// The actions that a press toggles and, in push mode, the release toggles back.
bool RemoteDispatcher::performToggle(RemoteId remote)
{
    switch (remote)
    {
    case RemoteId::playStop:
        togglePlayStop();
        return true;
    case RemoteId::hold:
        toggleHold();
        return true;
    case RemoteId::pianoMode:
        play.pianoMode = ! play.pianoMode.load();
        return true;
    case RemoteId::finisherOn:
        engine.toggleFinisher();
        return true;
    default:
        return false;
    }
}

void RemoteDispatcher::performPress(RemoteId remote, float x)
{
    // Toggles are tried first and ignore x. Ids that are no button at all fall through to
    // performValue, which is how the upper half of a knob's travel is handled.
    if (performToggle(remote))
        return;
    if (remote == RemoteId::restart)
        restartStyle();
    else if (remote == RemoteId::syncPlay)
        toggleSyncPlay();
    else
        performValue(remote, x);
}

void RemoteDispatcher::performValue(RemoteId remote, float x)
{
    const int i = id(remote);
    if (inRange(i, RemoteId::styleCh1, RemoteId::styleCh8))
        return setChannelFader(i - id(RemoteId::styleCh1), x);
    if (inRange(i, RemoteId::soloCh1, RemoteId::soloCh8))
        return setChannelFader(PerformanceEngine::kFirstSoloChannel + i - id(RemoteId::soloCh1), x);
    switch (remote)
    {
    case RemoteId::tempo:
        setTempoFromControl(x);
        return;
    case RemoteId::transpose:
        setTransposeFromControl(x);
        return;
    case RemoteId::splitPoint:
        setSplitFromControl(x);
        return;
    case RemoteId::styleVol:
        engine.setStyleBusGain(x);
        return;
    case RemoteId::soloVol:
        engine.setSoloBusGain(x);
        return;
    case RemoteId::masterVol:
        setMasterFromControl(x);
        return;
    case RemoteId::masterBoost:
        setMasterBoostFromControl(x);
        return;
    case RemoteId::styleBoost:
        StyleLevels::get().boost = std::clamp(kMaxLevelPercent * x, 0.0f, kMaxLevelPercent);
        // The engine side is refreshed after the level is stored, so the new boost is the one
        // applied.
        stylePlayer.applyStyleBoost();
        return;
    case RemoteId::styleFollow:
        StyleLevels::get().styleVolFollow = std::clamp(kMaxLevelPercent * x, 0.0f, kMaxLevelPercent);
        return;
    case RemoteId::styleEnergy:
        setStyleEnergy(static_cast<int>(std::lround(kMaxEnergy * x)));
        return;
    default:
        return; // ids without an action from MIDI
    }
}

void RemoteDispatcher::performRemoteRelease(RemoteId remote)
{
    const int i = id(remote);
    // Undoes the toggle that the press made, so the element changes only while the pad is held.
    if (inRange(i, RemoteId::elem1, RemoteId::elem8))
        toggleStyleElement(i - id(RemoteId::elem1));
    else
        performToggle(remote);
}

void RemoteDispatcher::setChannelFader(int channel, float x)
{
    engine.setChannelFader(channel, std::max(x, 0.0f));
}

bool RemoteDispatcher::isControllerClaimed(int number) const
{
    // While a slot is learning, every controller number is claimed, so that the next one moved can
    // be captured.
    if (play.ccLearnSlot.load() >= 0)
        return true;
    return std::any_of(play.ccNumbers.begin(), play.ccNumbers.end(), [number](const auto& n) { return n == number; });
}

void RemoteDispatcher::handleControllerMessage(int number, int value)
{
    const int learn = play.ccLearnSlot.load();
    // The message that teaches a slot is used up by learning and does not move the target. The
    // slot is then closed, so the following message acts normally.
    if (learn >= 0 && learn < PlayState::kDirectControls)
    {
        play.ccNumbers[static_cast<size_t>(learn)] = number;
        play.ccLearnSlot = PlayState::kNoController;
        play.ccLearnDone = true;
        return;
    }
    // No early exit: one controller number may drive several targets.
    for (int k = 0; k < PlayState::kDirectControls; ++k)
        if (play.ccNumbers[static_cast<size_t>(k)].load() == number)
            applyCcToTarget(k, value);
}

void RemoteDispatcher::applyCcToTarget(int target, int value)
{
    const float x = static_cast<float>(value) / kControlSteps;
    switch (target)
    {
    case 0:
        setMasterFromControl(x);
        break;
    case 1:
        engine.setStyleBusGain(std::max(x, 0.0f));
        break;
    case 2:
        setTempoFromControl(x);
        break;
    case 3:
        setTransposeFromControl(x);
        break;
    case 4:
        setSplitFromControl(x);
        break;
    default:
        // Leaves before the changed flag is raised, since nothing was set.
        return;
    }
    play.ccValueChanged = true;
}

void RemoteDispatcher::setManualBpm(float bpm)
{
    const float clamped = std::clamp(bpm, kMinStyleTempo, kMaxStyleTempo);
    // The offset comes from the clamped tempo, so it matches what is played: 320 over a style at
    // 120 gives 300 and an offset of 180.
    play.userBpmDelta = clamped - play.styleBpm.load();
    play.manualBPM = clamped;
}

void RemoteDispatcher::setBpmDelta(float delta)
{
    const float d = std::clamp(delta, -kMaxBpmDelta, kMaxBpmDelta);
    play.userBpmDelta = d;
    play.manualBPM = manualTempoFor(play.styleBpm.load(), d);
}

void RemoteDispatcher::setTempoFromControl(float x)
{
    setManualBpm(kMinStyleTempo + (kMaxStyleTempo - kMinStyleTempo) * x);
}

void RemoteDispatcher::setTransposeFromControl(float x)
{
    // Maps 0..1 to -11..11. The two middle controller values, 63 and 64, both round to 0, so the
    // centre of a knob means no transposition.
    setTranspose(static_cast<int>(
        std::clamp<long>(std::lround(2.0f * kMaxTranspose * x - kMaxTranspose), -kMaxTranspose, kMaxTranspose)));
}

void RemoteDispatcher::setTranspose(int semis)
{
    const int t = std::clamp(semis, -kMaxTranspose, kMaxTranspose);
    play.globalTranspose = t;
    engine.setGlobalTransposeSemis(t);
}

void RemoteDispatcher::setSplitFromControl(float x)
{
    constexpr float kSplitSpan = 91.0f;
    constexpr float kLowestSplit = 36.0f;
    // Spans keys 36 to 127: a controller value of 64 gives 45.9 + 36, rounded to 82.
    const auto s = static_cast<int>(std::clamp<long>(std::lround(kSplitSpan * x + kLowestSplit), 0, kMaxKey));
    tracker.splitPoint = s;
    auto& master = MasterSettings::get();
    // The settings are marked for saving only when the split really moves, not on each repeated
    // value.
    if (master.splitPoint.exchange(s) != s)
        master.dirty = true;
    const int bass = play.bassSplitPoint.load();
    // Keeps the bass split below the main split: with a split of 36, a bass split of 40 becomes
    // 35. The inner max keeps the result from going below 0.
    play.bassSplitPoint = bass < 0 ? 0 : std::min(bass, std::max(s, 1) - 1);
}

void RemoteDispatcher::setMasterFromControl(float x)
{
    play.masterGain = std::max(x, 0.0f);
    pushMasterGain();
}

void RemoteDispatcher::setMasterBoostFromControl(float x)
{
    // Five steps: a controller value of 64 gives 2.02, rounded to step 2, which is 6 dB.
    const auto step = static_cast<size_t>(std::clamp<long>(std::lround(4.0f * x), 0, 4));
    play.masterBoostDb = kSteps[step];
    pushMasterGain();
}

void RemoteDispatcher::pushMasterGain()
{
    const float boost = play.masterBoostDb.load();
    // A boost at or below -100 dB counts as full silence rather than as a tiny gain.
    const float factor = boost <= kSilentBoostDb ? 0.0f : dbToGain(boost);
    engine.setMasterGain(std::max(play.masterGain.load() * factor, 0.0f));
}
} // namespace Corvi
