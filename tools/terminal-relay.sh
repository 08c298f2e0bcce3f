# Sourced by scripts/test and scripts/run, whose jobs run as process groups in the background: a
# relay for what those write to a terminal. A group in the background that writes to a terminal set
# to stop it ("stty tostop") is stopped for good, and a job may take that signal back to its default
# (CMake does so for Ninja, whose status line would stop it). A standard output or error that is a
# terminal gets a pipe instead, which a process of the sourcing shell's own group ("cat") passes on
# as it comes: in the foreground it writes as any command does; in the background it stops that
# group as a job that writes does, until "fg". It takes no interrupt, kill or Ctrl+Z, so that what
# a clean-up says is shown, and ends once every end of its pipe is closed.
#   open_relays      $relay_out and $relay_err: the descriptors to hand on (1 and 2 where those
#                    are no terminal; one relay where both are the same terminal)
#   close_relays     closes this shell's own ends of the pipes
#   $relays          the relays' processes, to wait for once the pipes are closed
relay_out=1
relay_err=2
relays=()
open_relays() {
  if [ -t 1 ]; then
    exec {relay_out}> >(trap '' INT QUIT TERM HUP TSTP; exec cat)
    relays+=($!)
  fi
  if [ -t 2 ] && [ -t 1 ] && [ /dev/stdout -ef /dev/stderr ]; then
    relay_err=$relay_out
  elif [ -t 2 ]; then
    exec {relay_err}> >(trap '' INT QUIT TERM HUP TSTP; [ "$relay_out" -le 2 ] || exec {relay_out}>&-; exec cat >&2)
    relays+=($!)
  fi
}
close_relays() {
  [ "$relay_out" -le 2 ] || exec {relay_out}>&-
  [ "$relay_err" -le 2 ] || [ "$relay_err" = "$relay_out" ] || exec {relay_err}>&-
}
