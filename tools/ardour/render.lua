-- Ardour without a display: a session on the dummy backend with one MIDI
-- track that plays the VST3 instrument, fed by the check's note script, and
-- two seconds of the master bus exported as a WAV file.
-- Reads VESK_SESSION (a folder that does not exist yet) and VESK_EXPORT
-- (the folder for "vesk.wav"). Exits non-zero when a step fails.

local session_folder = os.getenv ("VESK_SESSION")
local export_folder = os.getenv ("VESK_EXPORT")
local rate = 48000
local seconds = 2
local wav_preset = "75969a1c-3133-4694-864b-a1fa50e43348" -- "WAV @ session-rate"

local function fail (what)
    print ("ardour check: " .. what)
    os.exit (1)
end

AudioEngine:set_backend ("None (Dummy)", "", "")
if not create_session (session_folder, "vesk", rate) then fail ("no session") end

local instrument = ARDOUR.LuaAPI.new_plugin_info ("Vesk Solvane", ARDOUR.PluginType.VST3)
if instrument:isnil () then fail ("the VST3 is not among Ardour's plug-ins") end

local midi = ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1)
local stereo = ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2)
local tracks = Session:new_midi_track (midi, stereo, true, instrument, nil, nil, 1, "Vesk",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
if tracks:empty () then fail ("no MIDI track") end

local notes = ARDOUR.LuaAPI.new_luaproc (Session, "Vesk Check Notes")
if notes:isnil () then fail ("no note script") end
tracks:front ():add_processor_by_index (notes, 0, nil, true)

local export = Session:simple_export ()
export:set_name ("vesk")
export:set_folder (export_folder)
export:set_range (0, seconds * rate)
if not export:set_preset (wav_preset) or not export:check_outputs () then fail ("no export") end
if not export:run_export () then fail ("the export failed") end
print ("ardour check: exported " .. export_folder .. "/vesk.wav")
