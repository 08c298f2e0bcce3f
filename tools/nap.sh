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
nap() {
  local left end=$((${EPOCHREALTIME//[!0-9]/} + $1))
  open_naps
  while left=$((end - ${EPOCHREALTIME//[!0-9]/})) && [ "$left" -gt 0 ]; do
    printf -v left '%d.%06d' $((left / 1000000)) $((left % 1000000))
    read -rt "$left" -u "$nap_fd" _ || :
  done
}
