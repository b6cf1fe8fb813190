-- Records what a sequencer plug-in plays in a new Ardour session, without a GUI, run by
-- ardour7-lua (Ardour's headless Lua session tool):
--
--   ardour7-lua record_pattern.lua SESSION_DIR BPM NUMERATOR DENOMINATOR BARS [CHANGE...] [PARAMETER...] FORMAT=ID...
--
-- FORMAT is VST3 or LV2, ID the plug-in's name (VST3) or URI (LV2). Each plug-in goes on a
-- MIDI track of its own, whose MIDI output feeds a record-armed MIDI track named after the
-- format ("RecordedVST3", "RecordedLV2"). The session starts with the given tempo and meter;
-- each CHANGE adds a point to its tempo map at a sample position: TEMPO=BPM@SAMPLE,
-- RAMP=BPM@SAMPLE (a tempo that ramps, linearly in quarter notes, to the next tempo point) or
-- METER=NUMERATOR/DENOMINATOR@SAMPLE (Ardour 7.3 moves a tempo change to a whole quarter note
-- and a meter change to a bar line); BLOCK=SAMPLES sets the engine's block size (1,024 if not
-- given). Each PARAMETER sets or automates a parameter of every plug-in:
-- PARAM=ID:VST3_INDEX:FRACTION sets it to a fraction of its range before the transport rolls,
-- AUTOMATE=ID:VST3_INDEX:FROM:TO automates it as a switch, at the top of its range from sample
-- FROM up to sample TO and at the bottom elsewhere, and plays that automation. An LV2 parameter
-- is found by its ID, a VST3 parameter by its number among the VST3's control ports. The
-- transport rolls from the session start for BARS bars of that map and a little more (it stops
-- on a block boundary), so the capture holds every note of those bars.
--
-- What the tests compare the capture with comes from the session's own tempo map once it holds
-- every change: "BAR <n> <beats>:<ticks>" for bars 1 to BARS + 1, where the bar starts in
-- quarter notes (whole quarters, then Ardour's 1,920ths of a quarter), and where the map put each
-- change: "TEMPO <bpm> FROM SAMPLE <sample> QUARTER <beats>:<ticks>" or
-- "METER <n>/<d> FROM SAMPLE <sample> BAR <bar> QUARTER <beats>:<ticks>". For every plug-in the
-- script prints "RECORDED <FORMAT> <path of the captured MIDI file>", with no path when no MIDI
-- reached the recorder (Ardour then keeps no file). Any failure raises a Lua error, which makes
-- ardour7-lua exit with status 1. The VST3 must be in Ardour's plug-in cache already (written by
-- ardour-vst3-scanner); VST3_PATH and LV2_PATH tell Ardour where to look.

io.stdout:setvbuf ("no")

local tools = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "session_tools.lua")

local session_dir = assert (arg[1], "missing session folder")
local bpm = assert (tonumber (arg[2]), "missing tempo")
local numerator = assert (math.tointeger (tonumber (arg[3])), "missing meter numerator")
local denominator = assert (math.tointeger (tonumber (arg[4])), "missing meter denominator")
local bars = assert (tonumber (arg[5]), "missing bar count")

local plugins = {}
local tempo_changes = {}
local meter_changes = {}
local parameters = {}
local automations = {}
for i = 6, #arg do
	local key, value = string.match (arg[i], "^(%w+)=(.+)$")
	if key == "VST3" or key == "LV2" then
		plugins[#plugins + 1] = { format = key, id = value }
	elseif key == "TEMPO" or key == "RAMP" then
		local change_bpm, sample = string.match (value, "^([%d.]+)@(%d+)$")
		assert (change_bpm, "expected " .. key .. "=BPM@SAMPLE, got " .. arg[i])
		tempo_changes[#tempo_changes + 1] = { bpm = tonumber (change_bpm), sample = math.tointeger (tonumber (sample)), ramped = key == "RAMP" }
	elseif key == "BLOCK" then
		tools.block_size = assert (math.tointeger (tonumber (value)), "expected BLOCK=SAMPLES, got " .. arg[i])
	elseif key == "METER" then
		local n, d, sample = string.match (value, "^(%d+)/(%d+)@(%d+)$")
		assert (n, "expected METER=NUMERATOR/DENOMINATOR@SAMPLE, got " .. arg[i])
		meter_changes[#meter_changes + 1] = { numerator = math.tointeger (tonumber (n)), denominator = math.tointeger (tonumber (d)),
		                                      sample = math.tointeger (tonumber (sample)) }
	elseif key == "PARAM" then
		parameters[#parameters + 1] = tools.parse_parameter (value)
	elseif key == "AUTOMATE" then
		local id, index, from, to = string.match (value, "^(%w+):(%d+):(%d+):(%d+)$")
		assert (id, "expected AUTOMATE=ID:VST3_INDEX:FROM:TO, got " .. arg[i])
		automations[#automations + 1] = { id = id, index = math.tointeger (tonumber (index)),
		                                  from = math.tointeger (tonumber (from)), to = math.tointeger (tonumber (to)) }
	else
		error ("expected VST3=NAME, LV2=URI, TEMPO=BPM@SAMPLE, RAMP=BPM@SAMPLE, METER=N/D@SAMPLE, BLOCK=SAMPLES, "
			.. "PARAM=ID:VST3_INDEX:FRACTION or AUTOMATE=ID:VST3_INDEX:FROM:TO, got " .. arg[i])
	end
end
assert (#plugins > 0, "no plug-in given")

local changes = {}
for _, c in ipairs (tempo_changes) do changes[#changes + 1] = c end
for _, c in ipairs (meter_changes) do changes[#changes + 1] = c end
tools.new_session (session_dir, "recording", bpm, numerator, denominator, changes)

-- Ardour keeps a tempo as a whole number of its clock ticks per quarter note (97 BPM becomes
-- 97.0000002), so the check allows for that.
local session_map = Temporal.TempoMap.read ()
assert (math.abs (session_map:quarters_per_minute_at (Temporal.timepos_t (0)) - bpm) < 1e-6, "the session tempo was not set")
local meter = session_map:meter_at (Temporal.timepos_t (0))
assert (meter:divisions_per_bar () == numerator and meter:note_value () == denominator, "the session meter was not set")

-- Ardour lets no parameter of a plug-in be automated once the plug-in has more automatable
-- parameters than its preference "Limit automatable parameters per plugin" (512 unless changed;
-- the VST3 has over 11,000); 0 lifts the limit for the plug-ins inserted from here on. An LV2's
-- parameters are not counted.
ARDOUR.config ():set_limit_n_automatables (0)

for _, p in ipairs (plugins) do
	local source = tools.new_midi_track ("Play" .. p.format)
	local plugin = tools.insert_plugin (source, p.format, p.id, 0)
	tools.set_parameters (plugin, p.format, parameters)
	for _, automation in ipairs (automations) do
		tools.automate_step (tools.parameter_control (plugin, p.format, automation.id, automation.index), automation.from, automation.to)
	end
	p.recorder = tools.record_into (source, "Recorded" .. p.format)
end

-- A bar line's position in Ardour's ticks (1,920 to the quarter note) and as the map prints it.
local function bar_line (bar)
	local quarters = session_map:quarters_at_bbt (Temporal.BBT_TIME (bar, 1, 0)):str ()
	local whole, ticks = string.match (quarters, "^(%d+):(%d+)$")
	return math.tointeger (tonumber (whole)) * Temporal.ticks_per_beat + math.tointeger (tonumber (ticks)), quarters
end

-- Where the map put each change. The map looks a position up in the segment that ends there,
-- so a tempo change is checked one sample after its point, and a meter change by the length of
-- its first bar.
for _, c in ipairs (tempo_changes) do
	local time = session_map:tempo_at (Temporal.timepos_t (c.sample)):time ()
	assert (math.abs (session_map:quarters_per_minute_at (Temporal.timepos_t (time:samples () + 1)) - c.bpm) < 1e-6,
		"the tempo change to " .. c.bpm .. " BPM was not set")
	print (string.format ("TEMPO %s FROM SAMPLE %d QUARTER %s", c.bpm, time:samples (), session_map:quarters_at (time):str ()))
end
for _, c in ipairs (meter_changes) do
	local bar = session_map:bbt_at (Temporal.timepos_t (c.sample)).bars
	local first, quarters = bar_line (bar)
	assert (bar_line (bar + 1) - first == Temporal.ticks_per_beat * c.numerator * 4 // c.denominator,
		"the meter change to " .. c.numerator .. "/" .. c.denominator .. " was not set")
	print (string.format ("METER %d/%d FROM SAMPLE %d BAR %d QUARTER %s", c.numerator, c.denominator,
		session_map:sample_at (Temporal.timepos_t.from_ticks (first)), bar, quarters))
end

-- Every bar line up to the end of the bars.
local end_sample
for bar = 1, bars + 1 do
	local ticks, quarters = bar_line (bar)
	print ("BAR " .. bar .. " " .. quarters)
	end_sample = session_map:sample_at (Temporal.timepos_t.from_ticks (ticks))
end

Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
tools.wait_for ("recording to start", 10, function () return Session:actively_recording () end)
tools.wait_for ("the end of the bars", 10 + end_sample / tools.sample_rate, function () return Session:transport_sample () >= end_sample end)
tools.stop_and_return ()

for _, p in ipairs (plugins) do
	print ("RECORDED " .. p.format .. " " .. tools.recorded_file (p.recorder))
end

tools.save_and_close ()
