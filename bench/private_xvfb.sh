# Sourced by the bench's comparison scripts: a work folder and a private Xvfb without a window
# manager, both gone when the script exits, and the helpers that read the probes' lines.
#
#   private_xvfb NAME   (sets work, DISPLAY and SUMORA_SESSION; NAME tells the runs apart)

private_xvfb() {
  work=$(mktemp -d "/tmp/sumora-$1-XXXXXX")
  server_pid=
  trap private_xvfb_cleanup EXIT
  trap 'exit 1' INT TERM
  # A display number of our own.
  local screen=$((70 + $$ % 200))
  while [ -e "/tmp/.X11-unix/X$screen" ] || [ -e "/tmp/.X$screen-lock" ]; do screen=$((screen + 1)); done
  Xvfb ":$screen" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  server_pid=$!
  for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$screen" ] && break; sleep 0.05; done
  export DISPLAY=":$screen"
  export SUMORA_SESSION="$1-$$"
  unset SUMORA_DUMP
}

private_xvfb_cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  rm -rf "$work"
}

# median VALUES...: the middle value (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
# field NAME LINE: the value of NAME=... in a probe's line.
field() { printf '%s\n' "$2" | tr ' ' '\n' | sed -n "s/^$1=//p"; }
