-- Stops the transport of a new Ardour session while a sequencer plug-in's notes sound, without a
-- GUI, run by ardour7-lua (Ardour's headless Lua session tool):
--
--   ardour7-lua stop_while_sounding.lua SESSION_DIR BPM STOPS KEY HOLD [PARAM=ID:VST3_INDEX:FRACTION...] FORMAT=ID...
--
-- FORMAT is VST3 or LV2, ID the plug-in's name (VST3) or URI (LV2). Each plug-in goes on a MIDI
-- track of its own between two Lua processors of the test's script folder: "Test Held Key"
-- before it presses KEY while the transport is still stopped and holds it for HOLD samples,
-- "Test MIDI Probe" after it keeps what the plug-in sends, rolling or not. Each PARAM sets a
-- parameter of every plug-in to a fraction of its range before the transport rolls (an LV2
-- parameter is found by its ID, a VST3 parameter by its number among the VST3's control ports).
-- The session is in 4/4 at BPM.
--
-- The transport rolls from the session start and stops STOPS times, each 2.37 quarter notes of
-- the session after it rolled again from where it stopped: off the beats, where the notes of a
-- pattern whose notes last their whole step sound. At every stop Ardour sends each processor on
-- the track a note-off (velocity 64) for each key it was sent and that still sounds.
--
-- For every plug-in the script prints "STOP <FORMAT> <n>" for each stop, n being the number of
-- messages its probe had seen just before the stop was asked for, then every three-byte message
-- its probe saw, in order: "PROBE <FORMAT> <sample> <status> <data 1> <data 2>", samples counted
-- by the probe. Any failure raises a Lua error, which makes ardour7-lua exit with status 1.

io.stdout:setvbuf ("no")

local tools = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "session_tools.lua")

local session_dir = assert (arg[1], "missing session folder")
local bpm = assert (tonumber (arg[2]), "missing tempo")
local stops = assert (math.tointeger (tonumber (arg[3])), "missing stop count")
local held_key = assert (math.tointeger (tonumber (arg[4])), "missing key")
local hold = assert (math.tointeger (tonumber (arg[5])), "missing hold length")

local plugins, parameters = {}, {}
for i = 6, #arg do
	local key, value = string.match (arg[i], "^(%w+)=(.+)$")
	if key == "VST3" or key == "LV2" then
		plugins[#plugins + 1] = { format = key, id = value }
	elseif key == "PARAM" then
		parameters[#parameters + 1] = tools.parse_parameter (value)
	else
		error ("expected VST3=NAME, LV2=URI or PARAM=ID:VST3_INDEX:FRACTION, got " .. arg[i])
	end
end
assert (#plugins > 0, "no plug-in given")

tools.new_session (session_dir, "stops", bpm, 4, 4)

for _, p in ipairs (plugins) do
	local track = tools.new_midi_track ("Play" .. p.format)
	p.key = tools.insert_lua_processor (track, "Test Held Key", 0)
	p.plugin = tools.insert_plugin (track, p.format, p.id, 1)
	p.probe = tools.insert_lua_processor (track, "Test MIDI Probe", 2)
	-- The key processor's controls, in its order: press, at, hold, key.
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, 1, -1))
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, 2, hold))
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, 3, held_key))
	tools.set_parameters (p.plugin, p.format, parameters)
	p.stops = {}
end

local function probed_count (p)
	return p.probe:to_insert ():plugin (0):to_luaproc ():shmem ():atomic_get_int (0)
end

-- Whether every key the probe has seen go down has been released again (by any note-off).
local function all_released (p)
	local sounding = {}
	for _, m in ipairs (tools.probed (p.probe)) do
		local status, key, velocity = m[2], m[3], m[4]
		local slot = (status & 0x0F) * 128 + key
		if (status & 0xF0) == 0x90 and velocity > 0 then
			sounding[slot] = true
		elseif (status & 0xF0) == 0x80 or (status & 0xF0) == 0x90 then
			sounding[slot] = nil
		end
	end
	return next (sounding) == nil
end

-- The key goes down 5,000 samples after its press control rises, before the transport rolls.
for _, p in ipairs (plugins) do
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, 0, 1))
end
for _, p in ipairs (plugins) do
	tools.wait_for ("the key on " .. p.format, 10, function () return probed_count (p) >= 2 end)
end
assert (Session:transport_stopped (), "the transport rolled before the key went down")

local quarter = tools.sample_rate * 60 / bpm
local between = math.floor (2.37 * quarter)

for _ = 1, stops do
	local from = Session:transport_sample ()
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	tools.wait_for ("the transport to roll", 10, function () return not Session:transport_stopped () end)
	tools.wait_for ("the stop position", 10 + between / tools.sample_rate,
		function () return Session:transport_sample () >= from + between end)
	for _, p in ipairs (plugins) do
		p.stops[#p.stops + 1] = probed_count (p)
	end
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	tools.wait_for ("the transport to stop", 10, function () return Session:transport_stopped () end)
	-- The stop's note-offs reach the probe, then some engine time stopped, so anything sent
	-- after them shows too.
	for _, p in ipairs (plugins) do
		tools.wait_for ("every key released after the stop on " .. p.format, 10, function () return all_released (p) end)
	end
	ARDOUR.LuaAPI.usleep (50000)
end

for _, p in ipairs (plugins) do
	for _, n in ipairs (p.stops) do
		print (string.format ("STOP %s %d", p.format, n))
	end
	tools.print_probed (p.format, p.probe)
end

tools.save_and_close ()
