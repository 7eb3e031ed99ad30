// The manual shown on the TUTORIAL page. Mark-up: "# " starts a heading,
// "- " a bullet (continued on lines indented by two spaces), and an empty
// line ends a block.

#include "ui/main/pages/TutorialTab.h"

namespace
{
// Chapter 0, the one the tab opens with. The line break after the opening parenthesis makes an
// empty first row, which parse drops. Each heading needs the empty row below it: without one, the
// paragraph would be appended to the heading and drawn in its bold font. The closing bullets
// describe what Page does in mouseDown, unitAround, keyPressed and showMenu, so a change to the
// click units, the keys or the menu items has to be repeated here.
constexpr const char* kWelcome = R"(
# What Vesk Solvane is

Vesk Solvane is an arranger. Your left hand holds chords, and a whole band follows them in the style you chose: drums, percussion, bass, two chord parts, a pad and two lead parts. Your right hand plays the melody on your own solo sounds, on top of the band.

Everything you hear comes from the plug-in's own sample player, so nothing else needs to be loaded in your DAW. Put Vesk Solvane on an instrument track, send it MIDI from your keyboard and play.

# The screen, in two halves

The left panel is for performing: tempo, transitions, fill length, transpose, energy, the keyboard features, the set buttons and the chord display. It stays on screen whatever page you look at.

The right panel holds the pages, chosen with the tab row: MAIN, STYLES, SOUNDS, MIXER, JUMPS, CRASH, SETTINGS and TUTORIAL. Below them sit the on-screen keyboard, the split knob and HOLD.

# The one rule worth learning first

The split point divides your keyboard. Keys below it are the chord zone: they tell the band which chord to play and sound nothing themselves. Keys at and above it play your solo sounds. The on-screen keyboard tints the chord zone, and the split knob beside it moves the split point.

If the band does not follow you, or a chord sounds like a melody, you are playing on the wrong side of the split.

# How to use this tutorial

Read the chapters in any order; each one stands on its own. Choose a chapter with the buttons above the text.

- Drag across the text to select it. A double-click selects a word, a triple-click the whole paragraph; drag after a double-click to select by whole words.
- Ctrl+C (Command+C on a Mac) or Ctrl+Insert copies the selection, Ctrl+A selects the whole chapter and Escape clears the selection.
- A right-click opens a menu with Copy, Copy whole chapter and Select all.
)";

constexpr const char* kQuickStart = R"(
# Five steps to your first sound

- Tell Vesk Solvane where its files are. If the lamp beside LOCATE SYSTEM FOLDER is red, press the button and choose the folder that holds the "styles" and "sounds_gm" folders.
- Open STYLES and click a style. It loads at once, together with its own set when it has one.
- Go back to MAIN and press PLAY, or press SYNC PLAY and let the first chord start the band.
- Hold a chord below the split point. The band follows it, and the chord's name appears in the left panel.
- Play a melody above the split point with your right hand.

# The next two things to try

Press a FILL pad while the band plays: the fill plays and lands on the variation of that pad. FILL 3 leads into VAR 3, for example. Press a VAR pad to change variation without a fill.

Press an END pad to finish the song. The ending plays and the band stops by itself.

# If you hear nothing

- No style is loaded: PLAY then loads the first style of the browser and starts the band. When there is none, it shows "NO STYLES FOUND - CHECK THE ROOT FOLDER" on the STYLES page: the styles folder is empty or the wrong folder was chosen.
- You are playing above the split: the band needs keys below it.
- The mixer: check the STYLE VOLUME, SOLO VOLUME and MASTER faders on the MIXER page, and the MASTER knob beside the tab row.
- Muted style elements: on the MAIN page, an element whose lamp is dark is silent. Click it to bring it back.
)";

// A heading may begin with a digit: "# 1 FINGER and FINGERED" loses only its first character and
// the blank after it. Several facts here are told again elsewhere and have to stay in step:
// kSounds also gives solo channel 8 to the HARMONY notes, kSettings also counts the split point
// and the chord mode among the settings of the rig, and kTempo relies on the chord zone explained
// here for SYNC PLAY and ONPRESS. SINGLE, described as exactly one solo channel, matches the
// initial soloSingleMode of MainTab.
constexpr const char* kKeyboard = R"(
# Split point

The split knob beside the on-screen keyboard sets the lowest key of the right hand; everything below it is the chord zone. Drag the knob up or down. The split point is a setting of your rig: it is kept for the next session, not stored in a set.

# ARRANGER and PIANO

ARRANGER is the normal mode: chord zone on the left, solo sounds on the right. PIANO gives the whole keyboard to the solo sounds and the band no longer follows what you play. Use it for a piano solo or when you play a song without the band.

# 1 FINGER and FINGERED

The chord mode button on the MAIN page chooses how the chord zone reads your left hand.

- 1 FINGER: one key gives a major chord on that note. Pressing the same note again gives its minor chord, and once more its major chord again.
- FINGERED (lit): you play the chord's notes, in any inversion, and the arranger names it from all the notes held. Whatever keys you hold name a chord: the one that fits them best, down to a single key, which gives just its root.

# HOLD

HOLD, beside the split knob, freezes the arrangement: no queued section change takes place while it is lit. An intro, fill, break or ending that is playing repeats until you release HOLD. RESTART still works.

# Chord memory

The band keeps playing the last chord you gave it when you lift your left hand, so you can take the hand away to change a sound or press a pad. The chord changes only when you play a new one.

# SINGLE and MULTI

These decide how the solo buttons on the MAIN page behave. In SINGLE exactly one solo channel plays the right hand: pressing another replaces it. In MULTI you can light several, and the right hand plays all of them at once, layered.

# HARMONY

HARMONY, in the feature panel, adds harmony notes under your right-hand melody, built from the chord that the left hand holds. Choose the harmony type and its level in the panel. The harmony notes sound on solo channel 8, whose sound you choose on the SOUNDS page like any other.

# MULTI SPLIT

MULTI SPLIT adds a bass zone below the chord zone. Keys in the bass zone play a solo channel of your choice (channel 7 unless you pick another), and they also count towards the chord. Set the bass split point and the channel in the panel; the keyboard marks the bass zone.

# BASS INVERSION and MANUAL BASS

Both are in the BASS section of the feature panel. With BASS INVERSION the bass part plays from the lowest key you hold in the chord zone, so C major held with E at the bottom gives C over E. MANUAL BASS goes further: whenever the lowest key is not the chord's root, every bass note is replaced by that key.

# GLOBAL SEMITONE

The GLOBAL SEMITONE knob transposes the whole instrument, band and solo sounds together, by up to 11 semitones up or down. You keep playing in the key you know; the audience hears the new key.
)";

// The set example is an addition, not a ratio: 110 - 100 = 10, and 140 + 10 = 150, where a ratio
// would give 154. Keep the three numbers consistent when one of them is edited. The multiplier
// comes after the knob, so with the knob at 120 the band plays at 240 with x2 and at 60 with x1/2,
// while the knob still shows 120. The rows about x1 and FREE start with letters and so stay
// paragraphs; only the four rows under "Starting and stopping" become bullets.
constexpr const char* kTempo = R"(
# Setting the tempo

Drag the TEMPO knob up or down to set the tempo between 30 and 300 BPM. TAP sets it from your taps: press it in time a few times. RESET TEMPO returns to the style's own tempo (120 BPM for a style that names none).

# What a set remembers about tempo

A set keeps your tempo as an offset from the style's own tempo. If you speed a 100 BPM style up to 110 and then choose a 140 BPM style, the new style plays at 150. RESET TEMPO clears the offset.

# FREE and SYNCED

FREE plays at the TEMPO knob's tempo. SYNCED follows your DAW's tempo (the style's own tempo when the DAW gives none); the TEMPO knob then only shows it. The choice is kept for the next session.

# Half and double time

x1, x2 and x1/2 multiply the tempo: x2 plays the band twice as fast, x1/2 half as fast. The knob keeps showing the tempo before the multiplier.

# Starting and stopping

- PLAY starts the band with the section that is queued: an intro if you pressed one, otherwise the lit variation. While the band plays it reads STOP, and stops the band at once.
- SYNC PLAY arms the band: it starts with the first key you press in the chord zone.
- ONPRESS starts the band with the first key you press in the chord zone and stops it when you let go of every key there, so the band plays only while you hold a chord.
- RESTART starts the section that is playing again from its beginning.

# DAW START

With DAW START lit, the band starts when your DAW's transport starts and stops when that transport stops. Use it to record the band in time with your project.
)";

// The grid values are parts of a 4/4 bar: 1/2 is two beats, so a change can fall on 2 places in
// the bar, 1/4 gives 4 places and 1/8 gives 8. FILL LENGTH uses 1/2 in another sense, as half of
// the fill's last bar, which in 4/4 means beats 3 and 4. The eight elements agree with kElements
// in MainTab. BRAKE is written as the pad's name, while the prose calls the section a break. Where
// intros and the break lead is left to kJumps, so the two chapters have to agree.
constexpr const char* kSections = R"(
# What a style is made of

A style is a set of short patterns, called sections, for eight parts of a band. It holds up to three intros, four main variations (VAR 1 to VAR 4), a fill that leads into each variation, a break and up to three endings. Sections that a style lacks cannot be pressed: their pads are greyed out.

# How to move through a song

Start with an intro, play the verses on one variation and the chorus on a busier one, use fills between them and end with an ending. Every pad press is queued and takes effect on the beat grid set by TRANSITIONS, so the band never stumbles.

- INTRO 1 to INTRO 3: pressed before PLAY, the band opens with that intro and then goes to the main variation that JUMPS names for it.
- VAR 1 to VAR 4: change the main variation without a fill.
- FILL 1 to FILL 4: play a fill, then land on that variation.
- BRAKE: a break, after which the band goes on as JUMPS says.
- END 1 to END 3: play an ending; the band stops after it.

# TRANSITIONS

TRANSITIONS sets the grid on which a pressed section takes over: 1/2, 1/4 or 1/8 of a bar in 4/4. In 4/4, 1/2 changes on beats 1 and 3, 1/4 on any beat and 1/8 on any half beat. In a bar with an odd number of beats, 1/2 waits for the next bar.

# FILL LENGTH

A fill plays its last bar. With FILL LENGTH at 1/2 it plays only the second half of that bar, for a shorter, tighter fill.

# The eight style elements

DRUMS, PERC, BASS, CHORD 1, CHORD 2, PAD, LEAD 1 and LEAD 2 on the MAIN page switch the parts of the band on and off while it plays. A lit lamp means the part plays. Start a song with drums alone and bring the rest in one by one.

# Playing live: a suggested shape

- Choose INTRO 1, then press SYNC PLAY and start the band with your first chord.
- Play the verse on VAR 1 and go to the chorus with FILL 2.
- Back to the verse with FILL 1, and use BRAKE before the last chorus.
- Finish with END 1.

# Choosing a section before you start

While the band is stopped, press a VAR pad to choose the variation it starts on, or an INTRO pad to open with an intro. PLAY then starts with that choice.

# What the lamp is telling you

A pad's lamp shows what plays now or what is queued to play next. When you press a pad, its lamp lights at once and the band moves there at the next grid point. CRASH and RESTART light while you hold them.
)";

// Thirty styles to a page means that 65 styles take three pages, the last one with 5. The text
// makes one point from several sides: a click on the page and a result in the search window are
// the same choice, and both load the style together with its own set. The refusal while the band
// plays qualifies the earlier promise that one click loads, so the two sections belong together.
// How sets are saved is told in full in kSets; only the link between a style and its set is
// covered here.
constexpr const char* kStyles = R"(
# The browser

The STYLES page shows every style in the styles folder, thirty to a page, sorted genre by genre. The header shows the selected style's name and how many styles there are. Use the page buttons to turn the pages.

# Loading is one click

Click a style and it loads. There is no separate load button, and the style's own set, when it has one, comes with it.

# Search

SEARCH opens a window that finds styles by words of their names. It remembers your last searches, so you can repeat one with a click or delete it. Choosing a result loads the style just as a click on the page does.

# Favourites

Click the star of a cell to mark the style as a favourite, and click it again to remove the mark. Favourites are kept for the next session.

# One selection, everywhere

Whether you choose a style on the page or in the search window, it is the same choice: the page turns to the style and shows it selected.

# Loading while playing

While the band plays, a click on a style is refused and a notice says so. Stop the band first, then choose the next style. That way a song is never cut off in the middle.

# Every style brings its own set

Each style can have its own set file in the "sets" folder. Choosing the style applies that set: its sounds, mixer, effects and jumps. Save a set while a style is loaded and it becomes that style's set, ready for the next time you choose the style.
)";

// Thirteen headings with one paragraph each, which parse into 13 * 4 - 1 = 51 lines, counting the
// blanks between them. Each long paragraph sits on one source row; a plain line break inside it
// would be joined again with a space, but an empty row would split it in two. ALLOWED NOTES moves
// notes by whole octaves: with a range of 36 to 59, note 62 would come down to 50. The lists of
// editor tabs, sweetener stages and ZESTOR families are each introduced by a number, which has to
// follow any change to the list.
constexpr const char* kSounds = R"(
# Sixteen channels

Sixteen channels make sound: eight for the band's parts and eight solo channels for your right hand. Solo channel 8 plays the HARMONY notes. The SOUNDS page shows one bank at a time: the solo bank or the style bank.

# Choosing a sound

Select a slot, then an instrument family and an instrument. The picture shows what the slot plays. For DRUMS and PERC you choose a drum kit family or a full kit instead. The new sound plays at once.

# The sound editor: four tabs

The editor window of a slot has four tabs: SYNTHESIS (envelope, filter, velocity curve, play mode and octave), MODULATION (the amplitude and filter LFOs and the attack glide), EFFECT SENDS (equaliser, pan and the sends to the effects) and INSERTS (auto-wah, phaser and the sweetener). The keyboard strip at the bottom lets you try the sound.

# Where the effects actually live

Chorus, delay and reverb are not inside each channel. The band and the right hand each have one shared rack of chorus, delay and reverb, and each channel only sets how much it sends into that rack. The inserts (auto-wah, phaser, sweetener) belong to the channel itself.

# The reverb's EARLY REFLECTIONS

Early reflections are the first echoes from nearby walls, heard before the reverb's tail. They give a sound a room to stand in without washing it out. Set them in the global effects window of each rack.

# ATTACK GLIDE

ATTACK GLIDE bends the pitch into each note as it starts, as a singer or a wind player would. It can act on every note, on every few notes, at random or only above a chosen velocity, so that it does not sound mechanical.

# GAIN, and where a style channel's level lives

GAIN in the editor is the sound's own level. How loud a band part plays in the song is decided by the style and by the mixer's faders, not by GAIN. Use GAIN to match one instrument to the others.

# ALLOWED NOTES

A style part can be limited to a range of notes, so that a bass never climbs into the melody and a lead never drops into the mud. Notes outside the range are moved by octaves into it.

# The SWEETENER

The sweetener is a four-stage polish for a channel: SOFTEN takes the edge off hard attacks, PEAK catches the loudest peaks, TAME calms harsh highs and ROUND adds warmth. Its meters show how much each stage works.

# The drum rack

The drum kit editor composes a kit from the kits in your library, component by component: kicks, snares, toms, cymbals and so on. For each key you set gain, tuning, velocity response, length and a filter; the kit as a whole has its own equaliser, saturation, compressor, sweetener and sends. SAVE KIT and LOAD KIT keep your kits as files.

# ZESTOR MODE

ZESTOR on the MAIN page switches the macro mode on and off. While it is on, instruments of six families (chromatic percussion, organ, guitar, synth lead, ethnic and percussive) take the auto-wah and phaser of their family's effect set. Edit those sets from GLOBAL SETTINGS on the SETTINGS page.

# Presets

SAVE SETTINGS in the editor stores the slot's sound as a preset of its instrument, so the instrument comes back that way every time you choose it. With IGNORE PRESET CHANGES lit, choosing another instrument for the slot keeps the slot's own settings and gain instead of taking the instrument's preset.

# The set owns a style channel's voicing

A style asks for its own instruments when it loads. What you choose for a style channel is kept in the set, so saving the set keeps your choice of sounds for that style.
)";

// The level rule is a plain product, so the order of the faders does not matter: a style level of
// 0.8 with its fader at 0.5, the group at unity and MASTER at 2 gives 0.8 * 0.5 * 1 * 2 = 0.8.
// Twice the level, the top of each fader, is about 6 dB. Keep "-40 dB" in the middle of its row:
// if the text were wrapped so that a row began with the minus sign, parse would start a bullet
// there and drop the sign.
constexpr const char* kMixer = R"(
# Three sections

The MIXER page has eight faders for the band's parts, eight for the solo channels, and the group faders STYLE VOLUME and SOLO VOLUME with MASTER beside them. The FINISHER button opens the finisher, and its on/off switch and meter sit next to it.

# The rule the whole mixer is built on

Each fader multiplies the level that comes into it; nothing is taken away behind your back. A part's level is the style's own level times its fader, times its group fader, times MASTER.

# One scale everywhere

Every fader runs from silence through unity in the middle to twice the level at the top. Unity is the position where a fader changes nothing; the MASTER knob beside the tab row reads 100 there.

# Faders on a style load

When a style loads, the band faders show the levels that the style and its set give the parts. Your own changes are stored in the set, so save the set to keep them.

# What unity is worth

Double-click STYLE VOLUME or SOLO VOLUME to set what its unity position is worth in dB. The style side is saved with the set, the solo side once for your whole rig, so you can match the right hand to the band once and for all.

# SLOT BASE TRIM

Double-click a band fader to give that part a fixed trim in dB, for a part that a style sends far too loud or too quiet. The trim is saved with the set and returns to 0 dB when another style loads. At -40 dB the part is silent.

# ENERGY

The ENERGY slider in the left panel changes how hard the band plays: below the middle the band plays softer, above it harder, with the sounds that respond to velocity changing their colour too. It does not touch your solo sounds.

# Working with it

- Set the band against your right hand with STYLE VOLUME and SOLO VOLUME first.
- Then shape single parts with their faders.
- Use MASTER and the finisher last, for the overall level.
)";

// In "# DUCKER -- why it exists" the row starts with the heading mark, so the two dashes inside it
// are kept as text. At the start of a row they would make a bullet whose own text still began with
// one dash. The word "key" gets its meaning under "How it works", as the solo sounds that the
// ducker listens to; the later sections on the display and the KEY meter lean on that definition
// and should stay below it. MASTER and DUCKER are told in the order in which the first paragraph
// names the pages.
constexpr const char* kFinisher = R"(
# What it is

The finisher is the last stage before your DAW: it shapes the whole mix. Open it with FINISHER on the MIXER page. It has two pages, MASTER and DUCKER.

# MASTER

MASTER holds the master chain: on and off, GLUE to hold the mix together, PUSH to make it louder, the CEILING that the output never passes, and OUTPUT after it. A / B compares the sound with and without the chain, and the meter shows how much it is holding back.

# DUCKER -- why it exists

When the band and your melody play in the same range, the melody gets lost. The ducker makes room: it lowers the band a little, and only in the frequency bands where your right hand sounds, only while it sounds.

# How it works

The ducker listens to the solo sounds (the key) and cuts the band in two frequency bands. Each band has its centre frequency and its greatest depth. When you stop playing, the band comes back to its full level.

# Setting a point

Each band is a point on the curve: drag it across to move its centre frequency, and down to cut deeper. The controls below the curve set the same values by number.

# Reading the display

The curve shows how much the band would be cut at each frequency with the key at full level. While you play, the cut that is actually taking place follows your playing.

# The KEY meter

The KEY meter of each band shows how loud your right hand is in that band. If it barely moves, the ducker has nothing to react to there.

# Getting it right

Start with a shallow depth and listen to the band, not the melody: you should hardly notice the cut, and the melody should simply sound clearer.
)";

// Four headings with one paragraph each make only 15 lines, so the chapter can be lower than the
// view; layoutTo then stretches the page to minHeight, and a click in the empty part selects from
// the end of the text. Endings appear neither as a source nor as a target, which agrees with
// kSections, where the band stops after one. By the counts given there, the sources are 3 intros,
// 4 fills and 1 break, 8 in all. Sections go by letters here and by numbers in kSections.
constexpr const char* kJumps = R"(
# What jumps decide

Intros, fills and the break end somewhere else. The JUMPS page decides where: for each of them, one lit button in its row names the section that follows it.

# The defaults, and why they make sense

Intro A goes to Main A, Intro B to Main B and Intro C to Main C. Each fill goes to the variation it belongs to, and the break returns to Main A. Every new style starts with this table.

# Why you would change it

A song may need an intro that leads into the chorus variation, or a break that goes on to an intro for a second start. Point the row at any main variation, intro, fill or the break.

# Where it is saved

The jump table is saved with the set and with a recorded song, so every song keeps its own.
)";

// The dash in "set N with - and +" is plain text because it stands inside its row; wrapped to the
// start of a row it would open a bullet. The first trigger follows the way into a variation, not
// the variation itself: FILL 2 landing on VAR 2 brings a crash, pressing VAR 2 directly brings
// none. The settings are described as stored twice, as defaults by SAVE and in each set, and
// kSettings and kSets each repeat one half of that.
constexpr const char* kCrash = R"(
# Why this tab exists

A crash cymbal marks the start of a new part of the song. Styles do not always play one, so Vesk Solvane can add it for you on the drum channel.

# The three triggers

- CRASH ON TRANSITION: a crash whenever the band lands on a main variation after an intro, a fill or the break. A change of variation without a fill, and an ending, bring none.
- AUTO CRASH: a crash every N cycles of the main variation; set N with - and +.
- CRASH NOW on this page, or CRASH on the MAIN page: a crash at once.

# Shaping the hit

Choose which cymbals sound with the four cymbal buttons: crash 1, splash, chinese and crash 2, in any combination. VEL sets how hard they are struck and GAIN how loud they are; double-click GAIN to set in dB what its unity position is worth. SAVE keeps these settings as the default for every new session; they are also saved with each set.
)";

// FAST SAVE is described by its order of choice: the set last loaded or saved comes first, and the
// loaded style's own set is used only when there is no such set. The SET EDITOR is a page of
// SETTINGS but is explained here, next to the sets it works on, and kSettings only names it. What
// a set holds is listed in the first paragraph and touched on in kTempo, kStyles, kMixer, kJumps
// and kCrash, so a change in what is stored concerns those chapters too.
constexpr const char* kSets = R"(
# What a set is

A set keeps everything that belongs to one song: the sounds of all sixteen channels, the mixer, the effects, the crash and jump settings, the style levels and the style itself. Your DAW saves the current set with its project, so a project opens exactly as you left it.

# The set manager

- LOAD SET opens a set file.
- SAVE SET saves the current set under a name you choose, asking before it replaces a file.
- FAST SAVE saves without asking: to the set you last loaded or saved, or else to the loaded style's own set.

The name of the current set is shown in the left panel.

# COMMENTS

COMMENTS opens a small window for notes that travel with the set: the key of the song, the order of its parts, a reminder for the singer. SAVE in that window keeps the text.

# The SET EDITOR

The SET EDITOR page of SETTINGS holds the style levels and the baking of sets for the whole style library.

# BOOST

BOOST raises or lowers the level of the loaded style as a whole, so that quiet and loud styles sit at the same level. It is saved with the set.

# BAKE MISSING and REBUILD ALL

BAKE MISSING writes a set for every style that has none yet, with sounds and levels taken from the style. REBUILD ALL writes them again for every style. STOP ends a bake that is running, and the "i" button explains both.
)";

// The last chapter, index 12; 12 % 7 is 5, so its button takes the sixth place of the lower row.
// Three of the four pages get a section of their own, and the fourth, SET EDITOR, is covered in
// kSets. Notes 0 to 35 include both ends, 36 notes in all. The closing section draws the line
// between rig and set that other chapters apply one setting at a time: the split point in
// kKeyboard, SYNCED in kTempo and the crash defaults in kCrash.
constexpr const char* kSettings = R"(
# Four pages

SETTINGS has four pages: CONTROL NOTE MAP, MIDI ASSIGNING, GLOBAL SETTINGS and SET EDITOR.

# CONTROL NOTE MAP

MIDI notes 0 to 35 are reserved for remote control: sent from a pedal board or a spare keyboard, they press the arranger's buttons instead of sounding. This page lists which note does what.

# MIDI ASSIGNING

Any performance control can be learned to a note or controller of your own. Play the note or move the controller; the MIDI link box shows it. Drag the box onto a control, or click the box and then the control: the assignment window opens beside the control and takes the new source at once. There you choose whether a button reacts on PUSH or as a TOGGLE, clear the assignment, or cancel back to what it was. A right double-click on a control edits or clears its assignment. SAVE MIDI MAP and LOAD MIDI MAP keep whole maps as files, and UNLEARN ALL returns to the factory map.

# GLOBAL SETTINGS

The settings of your rig: ZESTOR MODE and its family effects, the pitch-bend range of the solo sounds, the low-velocity response (how strongly soft playing is lifted), and RESET SOLO BASE GAIN.

# Where things are saved

Settings of your rig (split point, chord mode, tempo sync, pitch-bend range, low-velocity response, MIDI assignments, crash defaults) are files in the folder you located, and they stay from session to session. Everything that belongs to a song lives in the set.
)";
} // namespace

// The order here is the order of the chapter buttons: the first seven, WELCOME to SOUNDS, fill the
// upper row and MIXER opens the lower one. The extern declaration in the header gives this const
// array external linkage, which a const at namespace scope would otherwise lack. The count must
// match kChapterCount: an extra pair does not compile, but a missing one does and leaves null
// pointers for parseChapters to read. Title and text are both read as UTF-8. A new chapter needs
// its text above, its pair here and a higher kChapterCount.
const TutorialSource kTutorialSources[TutorialTab::kChapterCount] = {
    {"WELCOME", kWelcome},   {"QUICK START", kQuickStart},
    {"KEYBOARD", kKeyboard}, {"TEMPO", kTempo},
    {"SECTIONS", kSections}, {"STYLES", kStyles},
    {"SOUNDS", kSounds},     {"MIXER", kMixer},
    {"FINISHER", kFinisher}, {"JUMPS", kJumps},
    {"CRASH", kCrash},       {"SETS", kSets},
    {"SETTINGS", kSettings}};
