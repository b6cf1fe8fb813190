-- Plays a sequencer plug-in live from a MIDI key in a new Ardour session, without a GUI, run by
-- ardour7-lua (Ardour's headless Lua session tool):
--
--   ardour7-lua play_live.lua SESSION_DIR BPM AT HOLD FORMAT=ID...
--
-- FORMAT is VST3 or LV2, ID the plug-in's name (VST3) or URI (LV2). Each plug-in goes on a MIDI
-- track of its own between two Lua processors of the test's script folder: "Test Held Key"
-- before it presses key 62 and holds it for HOLD samples, "Test MIDI Probe" after it keeps what
-- the plug-in sends, rolling or not. The plug-in plays in gate mode with transposition on (root
-- 60, so the key transposes by +2). The track's MIDI output feeds a record-armed MIDI track
-- named after the format ("RecordedVST3", "RecordedLV2"). The session is in 4/4 at BPM.
--
-- Twice: first with the transport rolling from the start, the key going down at session sample
-- AT; then with the transport stopped (Ardour records only while rolling, so the probe is the
-- witness), the key going down wherever the engine is. For every plug-in the script prints
-- "RECORDED <FORMAT> <path of the captured MIDI file>" (no path when nothing was recorded), then
-- every three-byte message its probe saw, in order: "PROBE <FORMAT> <sample> <status> <data 1>
-- <data 2>", samples counted by the probe. The key processor marks the key's press and release
-- with a control change 20 (values 1 and 2) that the plug-in passes through. Any failure raises
-- a Lua error, which makes ardour7-lua exit with status 1.

io.stdout:setvbuf ("no")

local tools = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "session_tools.lua")

local session_dir = assert (arg[1], "missing session folder")
local bpm = assert (tonumber (arg[2]), "missing tempo")
local at = assert (math.tointeger (tonumber (arg[3])), "missing key position")
local hold = assert (math.tointeger (tonumber (arg[4])), "missing hold length")

local plugins = {}
for i = 5, #arg do
	local format, id = string.match (arg[i], "^(%w+)=(.+)$")
	assert (format == "VST3" or format == "LV2", "expected VST3=NAME or LV2=URI, got " .. arg[i])
	plugins[#plugins + 1] = { format = format, id = id }
end
assert (#plugins > 0, "no plug-in given")

tools.new_session (session_dir, "live", bpm, 4, 4)

-- The key processor's controls, in its order.
local press, key_at, key_hold = 0, 1, 2

for _, p in ipairs (plugins) do
	local track = tools.new_midi_track ("Play" .. p.format)
	p.key = tools.insert_lua_processor (track, "Test Held Key", 0)
	p.plugin = tools.insert_plugin (track, p.format, p.id, 1)
	p.probe = tools.insert_lua_processor (track, "Test MIDI Probe", 2)
	tools.set_parameter (p.plugin, "inputMode", 0.5)      -- gate
	tools.set_parameter (p.plugin, "inputTranspose", 1.0) -- on
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, key_at, at))
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, key_hold, hold))
	p.recorder = tools.record_into (track, "Recorded" .. p.format)
end

local function releases_seen (p)
	local n = 0
	for _, m in ipairs (tools.probed (p.probe)) do
		if m[2] == 0xB0 and m[3] == 20 and m[4] == 2 then n = n + 1 end
	end
	return n
end

local quarter = tools.sample_rate * 60 / bpm
local seconds_held = hold / tools.sample_rate

-- Rolling: the key goes down at AT, and the transport rolls a bar past its release.
Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
tools.wait_for ("recording to start", 10, function () return Session:actively_recording () end)
for _, p in ipairs (plugins) do
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, press, 1))
end
local end_sample = at + hold + 4 * quarter
tools.wait_for ("the end of the rolling take", 10 + end_sample / tools.sample_rate,
	function () return Session:transport_sample () >= end_sample end)
for _, p in ipairs (plugins) do
	assert (releases_seen (p) == 1, "the key was not pressed and released while rolling on " .. p.format)
end
tools.stop_and_return ()
for _, p in ipairs (plugins) do
	p.recorded = tools.recorded_file (p.recorder)
end

-- Stopped: the key goes down 5,000 samples after its press control rises again.
for _, p in ipairs (plugins) do
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, press, 0))
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, key_at, -1))
end
ARDOUR.LuaAPI.usleep (100000)
for _, p in ipairs (plugins) do
	assert (ARDOUR.LuaAPI.set_processor_param (p.key, press, 1))
end
for _, p in ipairs (plugins) do
	tools.wait_for ("the stopped take on " .. p.format, 10 + seconds_held,
		function () return releases_seen (p) == 2 end)
end
-- Half a second of engine time after the last release, so anything left would show.
ARDOUR.LuaAPI.usleep (50000)
assert (Session:transport_stopped (), "the transport rolled during the stopped take")

for _, p in ipairs (plugins) do
	print ("RECORDED " .. p.format .. " " .. p.recorded)
	tools.print_probed (p.format, p.probe)
end

tools.save_and_close ()
