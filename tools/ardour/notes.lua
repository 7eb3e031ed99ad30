ardour {
    ["type"] = "dsp",
    name = "Vesk Check Notes",
    category = "Utility",
    license = "GPL-3.0-or-later",
    description = [[The host check's MIDI: A4 from half a second to a second and a half of the timeline, while the transport rolls.]]
}

function dsp_ioconfig ()
    return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local rate = 48000

function dsp_init (sample_rate)
    rate = sample_rate
end

function dsp_run (_, _, n_samples)
    if not Session:transport_rolling () then return end
    local now = Session:transport_sample ()
    local count = 1
    local function send (at, data)
        if now <= at and at < now + n_samples then
            midiout[count] = { time = at - now + 1, data = data }
            count = count + 1
        end
    end
    send (math.floor (rate / 2), { 0x90, 69, 100 })
    send (math.floor (3 * rate / 2), { 0x80, 69, 0 })
end
