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
