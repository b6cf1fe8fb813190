#!/usr/bin/env bash
# Runs a command in a home folder of its own, made empty for it and removed after: tests read
# nothing the machine's user left there (settings, caches, recent files, a Wine or Ardour
# configuration), so they behave as on a new machine.
#
#   scripts/with-scratch-home.sh COMMAND [ARGUMENTS...]
set -euo pipefail

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
"$@"
