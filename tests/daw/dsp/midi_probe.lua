ardour {
	["type"]    = "dsp",
	name        = "Test MIDI Probe",
	category    = "Utility",
	license     = "MIT",
	author      = "Ostinal tests",
	description = [[Passes its MIDI input through and keeps every three-byte message in shared
memory with the sample it came at, counted from the processor's first cycle, rolling or not:
slot 0 holds the count, then four integers a message (sample, status, data 1, data 2).]]
}

local capacity = 8192

function dsp_ioconfig ()
	return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

function dsp_init (rate)
	self:shmem ():allocate (1 + capacity * 4)
	self:shmem ():atomic_set_int (0, 0)
end

local counter = 0

function dsp_run (_, _, n_samples)
	local shm = self:shmem ()
	local count = shm:atomic_get_int (0)
	local store = shm:to_int (1):array ()
	local n = 1
	for _, e in pairs (midiin) do
		midiout[n] = e
		n = n + 1
		local d = e["data"]
		if count < capacity and #d == 3 then
			store[count * 4 + 1] = counter + e["time"] - 1
			store[count * 4 + 2] = d[1]
			store[count * 4 + 3] = d[2]
			store[count * 4 + 4] = d[3]
			count = count + 1
		end
	end
	shm:atomic_set_int (0, count)
	counter = counter + n_samples
end
