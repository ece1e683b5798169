#!/usr/bin/env bash
# The Windows executables' terminate handler (app/Terminate.cpp), in terminate_probe: an exception
# nothing catches, and std::terminate called with none in flight, each end the process through
# abort (exit status 3) after writing what is known of it to stderr.
# Usage: check-terminate.sh <command that runs terminate_probe...>
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: check-terminate.sh <command...>" >&2; exit 2; }
probe=("$@")
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
failed=0

run() { # <probe argument> <lines stderr must hold...>
  local arg=$1 status err line
  shift
  "${probe[@]}" "$arg" >/dev/null 2>"$err_file"
  status=$?
  err=$(tr -d '\r' <"$err_file")
  if [ "$status" -eq 3 ]; then
    echo "ok   $arg: aborted (exit status 3)"
  else
    echo "FAIL $arg: exit status $status, not abort's 3"
    failed=1
  fi
  for line; do
    if grep -qxF -- "$line" <<<"$err"; then
      echo "ok   $arg: stderr has '$line'"
    else
      echo "FAIL $arg: stderr lacks '$line'; it was:"
      printf '%s\n' "$err" | sed 's/^/     /'
      failed=1
    fi
  done
}

run throw "terminate called after throwing an instance of 'St13runtime_error'" "  what():  nessuno la prende"
run terminate "terminate called without an active exception"
exit $failed
