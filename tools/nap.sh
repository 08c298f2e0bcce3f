# Sourced by the scripts that poll (scripts/test, scripts/run, tools/update-service/stop): the pauses
# of a polling loop without a process of their own, where sleep would start one at every turn.
#   open_naps; while ...; do ...; nap 100000; done; close_naps
# A pause is a read that nothing ever answers, on a pipe that only this shell holds (open_naps opens
# it, close_naps closes it, so that no program started later keeps it), for the time left until the
# pause is over: a signal that cuts the read short does not shorten the pause.

nap_fd=""
open_naps() {
  [ -z "$nap_fd" ] || return 0
  # The process that the substitution starts ends at once; the pipe stays, read and written here.
  { exec {nap_fd}<> <(:); } 2>/dev/null && return 0
  # Without /proc there is no /dev/fd for the substitution: a named pipe then, whose name goes as
  # soon as it is open.
  local folder
  folder=$(mktemp -d 2>/dev/null) || return 0
  { mkfifo "$folder/nap" && exec {nap_fd}<>"$folder/nap"; } 2>/dev/null || nap_fd=""
  rm -rf "$folder"
}
close_naps() {
  [ -n "$nap_fd" ] || return 0
  exec {nap_fd}<&-
  nap_fd=""
}
# nap_now: the time in $now, in microseconds, on the clock since boot (/proc/uptime, in hundredths
# of a second), which only goes forward. Where that cannot be read (a container or a chroot without
# /proc), on the shell's own clock of the time of day, which may be stepped back or forward (a
# virtual machine's time sync after boot); without that (bash before 5), it fails.
nap_now() {
  local uptime=""
  { read -r uptime _ </proc/uptime; } 2>/dev/null || :
  if [[ $uptime =~ ^[0-9]+\.[0-9][0-9]$ ]]; then
    now=$((10#${uptime/./} * 10000))
  elif [ -n "${EPOCHREALTIME:-}" ]; then
    now=$((10#${EPOCHREALTIME//[!0-9]/}))
  else
    return 1
  fi
}
# nap MICROSECONDS
# A read that times out (exit code 142, as SIGALRM's), or a sleep that ends, has waited what was
# left, as the kernel measures it on a clock that only goes forward: the pause is over, whatever the
# time of day says. Only a read cut short asks the clock how long it waited, and counts a time of
# day stepped back as no time; without any clock the pause is that one read. Where no pipe could be
# opened, sleep waits instead.
nap() {
  local now before left=$1 pause
  open_naps
  nap_now || now=""
  while [ "$left" -gt 0 ]; do
    printf -v pause '%d.%06d' $((left / 1000000)) $((left % 1000000))
    if [ -n "$nap_fd" ]; then
      read -rt "$pause" -u "$nap_fd" _ || [ $? -ne 142 ] || return 0
    else
      sleep "$pause" && return 0
    fi
    before=$now
    nap_now && [ -n "$before" ] || return 0
    [ "$now" -le "$before" ] || left=$((left - (now - before)))
  done
}
