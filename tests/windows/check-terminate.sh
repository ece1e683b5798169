#!/usr/bin/env bash
# The Windows executables' terminate handler (app/Terminate.cpp), in terminate_probe: an exception
# nothing catches, and std::terminate called with none in flight, each end the process through
# abort (exit status 3) after writing what is known of it to stderr. A local array written past
# its end is caught by the checks the executables are built with: byte by byte, by the stack
# protector at the function's return; by memcpy, by the fortified memcpy before it copies. Both
# end in libssp, with a trap: illegal instruction, exit status 29 (0xC000001D's low byte).
# Without them the overrun runs on into a page fault (5), the copy into a clean exit (0).
# Usage: check-terminate.sh <command that runs terminate_probe...>
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: check-terminate.sh <command...>" >&2; exit 2; }
probe=("$@")
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
failed=0

run() { # <probe argument> <exit status> <lines stderr must hold...>
  local arg=$1 expected=$2 status err line
  shift 2
  "${probe[@]}" "$arg" >/dev/null 2>"$err_file"
  status=$?
  err=$(tr -d '\r' <"$err_file")
  if [ "$status" -eq "$expected" ]; then
    echo "ok   $arg: exit status $status"
  else
    echo "FAIL $arg: exit status $status, not $expected"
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

run throw 3 "terminate called after throwing an instance of 'St13runtime_error'" "  what():  nessuno la prende"
run terminate 3 "terminate called without an active exception"
run overrun 29
run overcopy 29
exit $failed
