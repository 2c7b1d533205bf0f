# Sourced by the benchmark scripts: finding and stopping the office on the pipe named by
# $pipe (found by its command line only: never killed by name).

# The soffice.bin listening on $pipe, if any.
office_pid() { pgrep -u "$(id -u)" -f -- "soffice.bin.*--accept=pipe,name=$pipe;" | head -n 1 || true; }

stop_office() {
  local pid group
  pid=$(office_pid)
  [ -n "$pid" ] || return 0
  group=$(ps -o pgid= -p "$pid" | tr -d ' ')
  # The office runs in a session of its own: its launcher and soffice.bin share the group.
  kill -TERM -- "-$group" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 100); do [ -z "$(office_pid)" ] && return 0; sleep 0.1; done
  kill -KILL -- "-$group" 2>/dev/null || kill -KILL "$pid" 2>/dev/null || true
}

# Builds the targets named into $build (configuring it first when needed) and sets $cli.
build_targets() {
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$build" --target "$@" >/dev/null
  cli=$(realpath "$build/cli/txrv-cli")
}

# A folder $work and a headless office of the script's own, on a pipe ($pipe) and profile of
# its own, both gone when the script ends: the user's office is not touched. $1 names the
# benchmark. Headless, as on a server: each statement is closed once saved.
own_office_in_work_folder() {
  work=$(mktemp -d "${TMPDIR:-/tmp}/txrv-$1-bench-XXXXXX")
  export TXRV_OFFICE_PIPE="txrv_bench_$1_$$"
  export TXRV_OFFICE_PROFILE="$work/profile"
  unset DISPLAY WAYLAND_DISPLAY
  pipe=$TXRV_OFFICE_PIPE
  trap 'stop_office; rm -rf "$work"' EXIT
}
