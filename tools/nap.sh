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
  exec {nap_fd}<> <(:)
}
close_naps() {
  [ -n "$nap_fd" ] || return 0
  exec {nap_fd}<&-
  nap_fd=""
}
# nap MICROSECONDS
# The time left is measured on the clock since boot (/proc/uptime, in hundredths of a second), which
# only goes forward: the time of day, stepped back or forward (a virtual machine's time sync after
# boot), would lengthen or cut short every pause. The first read waits the whole pause, which the
# kernel measures on a clock that only goes forward as well.
nap() {
  local now end left=$1
  open_naps
  read -r now _ </proc/uptime
  end=$((10#${now/./} + ($1 + 9999) / 10000))
  while [ "$left" -gt 0 ]; do
    printf -v left '%d.%06d' $((left / 1000000)) $((left % 1000000))
    read -rt "$left" -u "$nap_fd" _ || :
    read -r now _ </proc/uptime
    left=$(((end - 10#${now/./}) * 10000))
  done
}
