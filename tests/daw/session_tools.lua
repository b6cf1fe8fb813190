-- What the session scripts share: the engine without a sound card, MIDI tracks, plug-ins on
-- them, their parameters, and waiting for the engine. A script loads it with
--   local tools = dofile (string.match (debug.getinfo (1, "S").source, "^@(.*/)") .. "session_tools.lua")

local tools = {}

tools.sample_rate = 48000
tools.block_size = 1024

-- The dummy backend needs no sound card; "10x Speed" runs the engine ten times faster than
-- real time, so a bar at 97 BPM takes a quarter of a second.
function tools.start_engine ()
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	assert (backend, "no dummy audio backend")
	assert (backend:set_driver ("10x Speed") == 0, "the dummy backend has no 10x Speed mode")
	assert (backend:set_sample_rate (tools.sample_rate) == 0)
	assert (backend:set_buffer_size (tools.block_size) == 0)
	assert (AudioEngine:start (false) == 0, "the audio engine did not start")
end

-- Starts the engine and a new session of the given name in a folder, with a tempo map that
-- starts at the given tempo and meter and holds the given changes, each { bpm = , sample = }
-- (with ramped = true: ramping to the next tempo point) or { numerator = , denominator = ,
-- sample = }.
function tools.new_session (folder, name, bpm, numerator, denominator, changes)
	tools.start_engine ()
	assert (create_session (folder, name, tools.sample_rate), "could not create the session")

	local map = Temporal.TempoMap.fetch_writable ()
	map:set_tempo (Temporal.Tempo (bpm, bpm, 4), Temporal.timepos_t (0))
	map:set_meter (Temporal.Meter (numerator, denominator), Temporal.timepos_t (0))
	local ramps = {}
	for _, c in ipairs (changes or {}) do
		if c.bpm then
			local point = map:set_tempo (Temporal.Tempo (c.bpm, c.bpm, 4), Temporal.timepos_t (c.sample))
			if c.ramped then ramps[#ramps + 1] = point end
		else
			map:set_meter (Temporal.Meter (c.numerator, c.denominator), Temporal.timepos_t (c.sample))
		end
	end
	-- Ardour 7.3 ramps a constant tempo point to the next one once every point is there.
	for _, point in ipairs (ramps) do
		assert (map:set_ramped (point, true), "the tempo ramp was not set")
	end
	Temporal.TempoMap.update (map)
end

local midi = ARDOUR.DataType ("midi")

-- The lists the new tracks came in: a track taken from a list refers into it, so the list must
-- outlive the garbage collector's next round.
local track_lists = {}

function tools.new_midi_track (name)
	local tracks = Session:new_midi_track (ARDOUR.ChanCount (midi, 1), ARDOUR.ChanCount (midi, 1), false,
		ARDOUR.PluginInfo (), nil, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
	assert (tracks:size () == 1, "could not add the MIDI track " .. name)
	track_lists[#track_lists + 1] = tracks
	return tracks:front ()
end

local plugin_types = { VST3 = ARDOUR.PluginType.VST3, LV2 = ARDOUR.PluginType.LV2 }

-- Inserts a plug-in ("VST3" by name, "LV2" by URI) on a track at a processor index.
function tools.insert_plugin (track, format, id, index)
	local plugin = ARDOUR.LuaAPI.new_plugin (Session, id, plugin_types[format], "")
	assert (not plugin:isnil (), format .. " plug-in not found: " .. id)
	assert (track:add_processor_by_index (plugin, index, nil, true) == 0, "could not insert the " .. format .. " plug-in")
	return plugin
end

-- Inserts one of the Lua DSP processors in the user's script folder, by name.
function tools.insert_lua_processor (track, name, index)
	local processor = ARDOUR.LuaAPI.new_luaproc (Session, name)
	assert (not processor:isnil (), "Lua processor not found: " .. name)
	assert (track:add_processor_by_index (processor, index, nil, true) == 0, "could not insert " .. name)
	return processor
end

-- The control of an LV2 plug-in's parameter: Ardour makes each of its parameters an LV2
-- property, whose control it names "property-<plug-in URI>:<parameter ID>".
local function property_control (processor, id)
	local controls = processor:to_insert ():to_automatable ()
	for parameter in controls:all_automatable_params ():iter () do
		local control = controls:automation_control (parameter, false)
		if not control:isnil () and string.sub (control:name (), -#id - 1) == ":" .. id then
			return control
		end
	end
	return nil
end

-- Sets a parameter's control to a fraction of its range (Ardour gives a VST3 parameter the
-- range 0 to 1, an LV2 parameter its own).
function tools.set_fraction (control, fraction)
	local desc = control:desc ()
	control:set_value (desc.lower + (desc.upper - desc.lower) * fraction, PBD.GroupControlDisposition.NoGroup)
end

-- Sets a plug-in parameter, found by its name, to a fraction of its range. A VST3 parameter is
-- one of the plug-in's control ports, numbered by its place among them; an LV2 plug-in's
-- parameter is a property, found by its ID (which is its name for the parameters set this way).
function tools.set_parameter (processor, name, fraction)
	local plugin = processor:to_insert ():plugin (0)
	local nth = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) then
			if plugin:parameter_is_input (port) and plugin:parameter_label (port) == name then
				local _, _, desc = ARDOUR.LuaAPI.plugin_automation (processor, nth)
				assert (ARDOUR.LuaAPI.set_processor_param (processor, nth, desc.lower + (desc.upper - desc.lower) * fraction),
					"could not set " .. name)
				return
			end
			nth = nth + 1
		end
	end

	local control = property_control (processor, name)
	assert (control, "the plug-in has no parameter " .. name)
	tools.set_fraction (control, fraction)
end

-- The control of a plug-in parameter given by its ID and, for a VST3, its number among the
-- plug-in's control ports: Ardour makes a port of each VST3 parameter that the plug-in lets
-- hosts automate, in the plug-in's order, and names them by their display names, which several
-- parameters may share.
function tools.parameter_control (processor, format, id, vst3_index)
	if format == "LV2" then
		return assert (property_control (processor, id), "the LV2 plug-in has no parameter " .. id)
	end

	local plugin = processor:to_insert ():plugin (0)
	local nth = 0
	for port = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_is_control (port) then
			if nth == vst3_index then
				assert (plugin:parameter_is_input (port), "the VST3's control " .. vst3_index .. " is an output")
				local control = processor:to_insert ():to_automatable ():automation_control (
					Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, port), false)
				assert (not control:isnil (), "the VST3's control " .. vst3_index .. " (" .. id .. ") has no automation control")
				return control
			end
			nth = nth + 1
		end
	end
	error ("the VST3 has no control " .. vst3_index .. " (" .. id .. ")")
end

-- A script argument's value "ID:VST3_INDEX:FRACTION" (from PARAM=...) as { id = , index = ,
-- fraction = }: a parameter to set to a fraction of its range before the transport rolls.
function tools.parse_parameter (value)
	local id, index, fraction = string.match (value, "^(%w+):(%d+):([%d.eE+-]+)$")
	assert (id, "expected PARAM=ID:VST3_INDEX:FRACTION, got PARAM=" .. value)
	return { id = id, index = math.tointeger (tonumber (index)), fraction = tonumber (fraction) }
end

-- Sets each parameter (as parse_parameter gives them) of a plug-in to its fraction of its range.
function tools.set_parameters (plugin, format, parameters)
	for _, parameter in ipairs (parameters) do
		tools.set_fraction (tools.parameter_control (plugin, format, parameter.id, parameter.index), parameter.fraction)
	end
end

-- Automates a parameter's control as a switch: at the top of its range from sample `from` up
-- to sample `to`, at the bottom before and after, and plays that automation. The list steps
-- from point to point (Ardour would draw an LV2 parameter's automation as a line between them).
function tools.automate_step (control, from, to)
	local desc = control:desc ()
	local list = control:alist ()
	assert (not list:isnil (), control:name () .. " cannot be automated")
	assert (list:set_interpolation (Evoral.InterpolationStyle.Discrete), "the automation of " .. control:name () .. " cannot step")
	list:add (Temporal.timepos_t (0), desc.lower, false, false)
	list:add (Temporal.timepos_t (from), desc.upper, false, false)
	list:add (Temporal.timepos_t (to), desc.lower, false, false)
	control:set_automation_state (ARDOUR.AutoState.Play)
	assert (control:automation_state () == ARDOUR.AutoState.Play, "the automation of " .. control:name () .. " does not play")
end

-- Sends a track's MIDI output to a new record-armed MIDI track of the given name only.
function tools.record_into (source, name)
	local recorder = tools.new_midi_track (name)
	source:output ():disconnect_all (nil)
	recorder:input ():disconnect_all (nil)
	assert (AudioEngine:connect (source:output ():nth (0):name (), recorder:input ():nth (0):name ()) == 0,
		"could not connect " .. source:name () .. " to " .. name)
	recorder:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	return recorder
end

-- The three-byte messages a "Test MIDI Probe" processor has seen, in order, each { sample,
-- status, data 1, data 2 }, samples counted by the probe.
function tools.probed (probe)
	local shm = probe:to_insert ():plugin (0):to_luaproc ():shmem ()
	local count = shm:atomic_get_int (0)
	local store = shm:to_int (1):array ()
	local seen = {}
	for i = 0, count - 1 do
		seen[#seen + 1] = { store[i * 4 + 1], store[i * 4 + 2], store[i * 4 + 3], store[i * 4 + 4] }
	end
	return seen
end

-- Prints every message a probe has seen: "PROBE <FORMAT> <sample> <status> <data 1> <data 2>".
function tools.print_probed (format, probe)
	for _, m in ipairs (tools.probed (probe)) do
		print (string.format ("PROBE %s %d %d %d %d", format, m[1], m[2], m[3], m[4]))
	end
end

-- Waits for a condition, at most the given number of seconds of wall time.
function tools.wait_for (what, seconds, condition)
	local deadline = ARDOUR.LuaAPI.monotonic_time () + seconds * 1e6
	while not condition () do
		assert (ARDOUR.LuaAPI.monotonic_time () < deadline, "timed out waiting for " .. what)
		ARDOUR.LuaAPI.usleep (1000)
	end
end

-- Stops the transport and returns to the start. Ardour's butler thread turns a capture into
-- regions after the stop; a locate queued then completes only after that work, so once the
-- transport is back at the start and stopped, every recorder holds its region, or none if
-- nothing reached it.
function tools.stop_and_return ()
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	tools.wait_for ("the transport to stop", 10, function () return Session:transport_stopped () end)
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	tools.wait_for ("the locate to the start", 10, function () return Session:transport_sample () == 0 and Session:transport_stopped () end)
end

-- The captured MIDI file of a recorder track, "" when it recorded nothing.
function tools.recorded_file (recorder)
	local regions = recorder:playlist ():region_list ()
	assert (regions:size () <= 1, "expected at most one recorded region on " .. recorder:name () .. ", found " .. regions:size ())
	local path = ""
	for region in regions:iter () do
		assert (region:position ():samples () == 0, "the recording does not start at the session start")
		local file = region:source (0):to_filesource ()
		assert (not file:isnil (), "the recorded source is not a file")
		path = file:path ()
	end
	return path
end

-- Saving writes the captured MIDI files out in full. Ardour 7.3 closing an unsaved session
-- leaves them with wrong event times (each delta time equal to the event's absolute time).
function tools.save_and_close ()
	Session:save_state ("", false, false, false, false, false)
	close_session ()
end

return tools
