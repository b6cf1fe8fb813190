ardour {
	["type"]    = "dsp",
	name        = "Test Held Key",
	category    = "Utility",
	license     = "MIT",
	author      = "Ostinal tests",
	description = [[Presses one MIDI key and holds it for a given number of samples; its MIDI
input is dropped, so the key is all that leaves it. With "At" 0 or more the key goes down at that
session sample while the transport rolls; with "At" below 0, 5,000 samples after "Press" goes from
0 to 1, rolling or not. A control change 20 marks the key's sample on the way (value 1 at the
press, 2 at the release), so what comes out of the plug-in after it shows where the key was.]]
}

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_params ()
	return {
		{ ["type"] = "input", name = "Press", min = 0, max = 1, default = 0, integer = true },
		{ ["type"] = "input", name = "At", min = -1, max = 16000000, default = -1, integer = true },
		{ ["type"] = "input", name = "Hold", min = 1, max = 16000000, default = 96000, integer = true },
		{ ["type"] = "input", name = "Key", min = 0, max = 127, default = 62, integer = true },
	}
end

local counter = 0     -- samples this processor has run
local pressed = false -- the last "Press" seen
local downAt = -1     -- the key's sample, in this processor's count; -1 while none is due
local key = 62

function dsp_run (_, _, n_samples)
	local ctrl = CtrlPorts:array ()
	local n = 1

	local press = ctrl[1] > 0
	if press and not pressed and downAt < 0 then
		key = math.floor (ctrl[4])
		if ctrl[2] < 0 then
			downAt = counter + 5000
		elseif Session:transport_rolling () then
			downAt = counter + math.floor (ctrl[2]) - Session:transport_sample ()
		else
			press = false -- waits for the transport
		end
	end
	pressed = press

	if downAt >= 0 then
		local on = downAt - counter
		if on >= 0 and on < n_samples then
			midiout[n] = { time = on + 1, data = { 0xB0, 20, 1 } }
			midiout[n + 1] = { time = on + 1, data = { 0x90, key, 100 } }
			n = n + 2
		end
		local off = downAt + math.floor (ctrl[3]) - counter
		if off >= 0 and off < n_samples then
			midiout[n] = { time = off + 1, data = { 0xB0, 20, 2 } }
			midiout[n + 1] = { time = off + 1, data = { 0x80, key, 0 } }
			n = n + 2
			downAt = -1
		end
	end
	counter = counter + n_samples
end
