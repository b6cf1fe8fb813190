-- Records what a sequencer plug-in plays in a new Ardour session, without a GUI, run by
-- ardour7-lua (Ardour's headless Lua session tool):
--
--   ardour7-lua record_pattern.lua SESSION_DIR BPM NUMERATOR DENOMINATOR BARS FORMAT=ID...
--
-- FORMAT is VST3 or LV2, ID the plug-in's name (VST3) or URI (LV2). Each plug-in goes on a
-- MIDI track of its own, whose MIDI output feeds a record-armed MIDI track named after the
-- format ("RecordedVST3", "RecordedLV2"). The session has one tempo and one meter from the
-- start; the transport rolls from the session start for BARS bars and a little more (it stops
-- on a block boundary), so the capture holds every note of those bars. For every plug-in the
-- script prints "RECORDED <FORMAT> <path of the captured MIDI file>", with no path when no MIDI
-- reached the recorder (Ardour then keeps no file). Any failure raises a Lua error, which makes
-- ardour7-lua exit with status 1. The VST3 must be in Ardour's plug-in cache already (written by
-- ardour-vst3-scanner); VST3_PATH and LV2_PATH tell Ardour where to look.

io.stdout:setvbuf ("no")

local session_dir = assert (arg[1], "missing session folder")
local bpm = assert (tonumber (arg[2]), "missing tempo")
local numerator = assert (math.tointeger (tonumber (arg[3])), "missing meter numerator")
local denominator = assert (math.tointeger (tonumber (arg[4])), "missing meter denominator")
local bars = assert (tonumber (arg[5]), "missing bar count")

local plugins = {}
for i = 6, #arg do
	local format, id = string.match (arg[i], "^(%w+)=(.+)$")
	assert (format == "VST3" or format == "LV2", "expected VST3=NAME or LV2=URI, got " .. arg[i])
	plugins[#plugins + 1] = { format = format, id = id }
end
assert (#plugins > 0, "no plug-in given")

local sample_rate = 48000

-- The dummy backend needs no sound card; "10x Speed" runs the engine ten times faster than
-- real time, so a bar at 97 BPM takes a quarter of a second.
local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend, "no dummy audio backend")
assert (backend:set_driver ("10x Speed") == 0, "the dummy backend has no 10x Speed mode")
assert (backend:set_sample_rate (sample_rate) == 0)
assert (backend:set_buffer_size (1024) == 0)
assert (AudioEngine:start (false) == 0, "the audio engine did not start")

assert (create_session (session_dir, "recording", sample_rate), "could not create the session")

local map = Temporal.TempoMap.fetch_writable ()
map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
map:set_meter (Temporal.Meter (numerator, denominator), Temporal.timepos_t (0))
Temporal.TempoMap.update (map)

-- Ardour keeps a tempo as a whole number of its clock ticks per quarter note (97 BPM becomes
-- 97.0000002), so the check allows for that.
local session_map = Temporal.TempoMap.read ()
assert (math.abs (session_map:quarters_per_minute_at (Temporal.timepos_t (0)) - bpm) < 1e-6, "the session tempo was not set")
local meter = session_map:meter_at (Temporal.timepos_t (0))
assert (meter:divisions_per_bar () == numerator and meter:note_value () == denominator, "the session meter was not set")

local midi = ARDOUR.DataType ("midi")

local function new_midi_track (name)
	local tracks = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (midi, 1), false,
		ARDOUR.PluginInfo (), nil, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	assert (tracks:size () == 1, "could not add the MIDI track " .. name)
	return tracks:front ()
end

local plugin_types = { VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2 }

for _, p in ipairs (plugins) do
	local source = new_midi_track ("Play" .. p.format)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, p.id, plugin_types[p.format], "")
	assert (not plugin:isnil (), p.format .. " plug-in not found: " .. p.id)
	assert (source:add_processor_by_index (plugin, 0, nil, true) == 0, "could not insert the " .. p.format .. " plug-in")

	p.recorder = new_midi_track ("Recorded" .. p.format)
	source:output ():disconnect_all (nil)
	p.recorder:input ():disconnect_all (nil)
	assert (AudioEngine:connect (source:output ():nth (0):name (), p.recorder:input ():nth (0):name ()) == 0,
		"could not connect the " .. p.format .. " track to its recorder")
	p.recorder:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
end

local bar_samples = sample_rate * 60 / bpm * numerator * 4 / denominator
local end_sample = bars * bar_samples

-- Waits for a condition, at most the given number of seconds of wall time.
local function wait_for (what, seconds, condition)
	local deadline = ARDOUR.LuaAPI.monotonic_time () + seconds * 1e6
	while not condition () do
		assert (ARDOUR.LuaAPI.monotonic_time () < deadline, "timed out waiting for " .. what)
		ARDOUR.LuaAPI.usleep (1000)
	end
end

Session:maybe_enable_record (false)
Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
wait_for ("recording to start", 10, function () return Session:actively_recording () end)
wait_for ("the end of the bars", 10 + end_sample / sample_rate, function () return Session:transport_sample () >= end_sample end)
Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
wait_for ("the transport to stop", 10, function () return Session:transport_stopped () end)

-- Ardour's butler thread turns the capture into regions after the stop. A locate queued now
-- completes only after that work, so once the transport is back at the start and stopped,
-- every recorder holds its region, or none if nothing reached it.
Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
wait_for ("the locate to the start", 10, function () return Session:transport_sample () == 0 and Session:transport_stopped () end)

for _, p in ipairs (plugins) do
	local regions = p.recorder:playlist ():region_list ()
	assert (regions:size () <= 1, "expected at most one recorded region on Recorded" .. p.format .. ", found " .. regions:size ())
	local path = ""
	for region in regions:iter () do
		assert (region:position ():samples () == 0, "the recording does not start at the session start")
		local file = region:source (0):to_filesource ()
		assert (not file:isnil (), "the recorded source is not a file")
		path = file:path ()
	end
	print ("RECORDED " .. p.format .. " " .. path)
end

-- Saving writes the captured MIDI files out in full. Ardour 7.3 closing an unsaved session
-- leaves them with wrong event times (each delta time equal to the event's absolute time).
Session:save_state ("", false, false, false, false, false)
close_session ()
