# Sourced by the shell tests of scripts/test and scripts/run (after fake-host.sh): a made-up host on
# which they find everything installed (build_stand_ins), with a copy of the checkout's scripts.

# A copy of the checkout's scripts in FOLDER of a made-up host; ctest finds it as CHECKOUT, and the
# update service's port as PORT.
run_host() {
  if [ -z "$certificates" ]; then
    certificates=$(mktemp -d "${TMPDIR:-/tmp}/certificates.XXXXXX")
    hosts+=("$certificates")
    certificates+=/certificates
  fi
  new_host "$1"
  CERTIFICATES=$certificates build_stand_ins
  checkout="$host/$2/src"
  # A home of the user's own, which a run leaves as it was.
  mkdir -p "$checkout" "$host/home"
  cp -r "$root/scripts" "$root/tools" "$root/.ci" "$checkout/"
  build=$checkout/build
  port=$(free_port)
  extra_env=(CHECKOUT="$checkout" PORT="$port" QUILLORA_TEST_ARCH=i686 HOME="$host/home")
  # Whether the update service answering on PORT is the one of this build: it shows this build's
  # certificate.
  # terminal.py SESSION KEYS COMMAND [ARGUMENTS...]: COMMAND as the first process and the
  # foreground of a pseudo-terminal's session, as in a terminal's window, the terminal set to stop
  # what writes to it from the background (stty tostop). What the terminal shows is passed on until
  # COMMAND has ended, a minute at most (exit code 125 then), and it ends with COMMAND's exit code.
  # Its window closes (its end hangs the terminal up) as soon as the test that started it has ended,
  # also where that was killed (ctest kills a test it is told to end): COMMAND would run on, and all
  # it started, for the rest of the minute.
  # The number of the terminal's session goes into the file SESSION; what a file KEYS holds, once
  # there is one, is typed on the terminal, and the file removed (type_on_terminal).
  cat >"$host/terminal.py" <<'PY'
import os, pty, select, sys, termios, time
session, keys = sys.argv[1:3]
test = os.getppid()
pid, terminal = pty.fork()
if pid == 0:
    modes = termios.tcgetattr(0)
    modes[3] |= termios.TOSTOP
    termios.tcsetattr(0, termios.TCSANOW, modes)
    with open(session, "w") as number:
        number.write(f"{os.getsid(0)}\n")
    os.execv(sys.argv[3], sys.argv[3:])
# show(SECONDS): passes on what the terminal shows within SECONDS; whether there was any.
def show(seconds):
    if not select.select([terminal], [], [], seconds)[0]:
        return False
    try:
        said = os.read(terminal, 65536)
    except OSError:
        # No process holds the terminal any more.
        time.sleep(0.01)
        return False
    sys.stdout.buffer.write(said)
    sys.stdout.flush()
    return bool(said)
deadline = time.monotonic() + 60
ended = None
while ended is None and time.monotonic() < deadline:
    if os.getppid() != test:
        sys.exit(125)
    show(0.1)
    try:
        with open(keys, "rb") as typed:
            os.write(terminal, typed.read())
        os.remove(keys)
    except FileNotFoundError:
        pass
    done, status = os.waitpid(pid, os.WNOHANG)
    if done:
        ended = os.waitstatus_to_exitcode(status)
while show(0):
    pass
sys.stdout.flush()
if ended is None:
    print("\nstill running a minute later")
sys.exit(125 if ended is None else ended)
PY
  cat >"$host/answering-is-ours" <<'SH'
python3 - "$PORT" "$BUILD/update-service/certificates/service.pem" <<'PY'
import ssl, sys
served = ssl.get_server_certificate(("127.0.0.1", int(sys.argv[1])))
sys.exit(0 if ssl.PEM_cert_to_DER_cert(served) == ssl.PEM_cert_to_DER_cert(open(sys.argv[2]).read()) else 1)
PY
SH
}
# The update service's certificates that every build folder of the test's made-up hosts starts with
# (build_stand_ins), made once, by the checkout's make-certificates, in a folder of the test's own
# temporary folder, before the first run that starts the service.
certificates=""
test_certificates() {
  [ ! -d "$certificates" ] || return 0
  "$root/tools/update-service/make-certificates" "$certificates" ||
    { echo "FAILED: the update service's certificates could not be made"; exit 1; }
}
# type_on_terminal KEYS: types KEYS on the terminal of terminal.py (the one named by $at, where a case
# has several).
type_on_terminal() {
  printf '%s' "$1" >"$host/keys${at:-}.new"
  mv "$host/keys${at:-}.new" "$host/keys${at:-}"
}
# A run whose tests prepare the prefix and start and stop the update service, as ctest's fixtures do.
passing_tests() {
  test_certificates
  cat >"$host/ctest-body" <<'SH'
set -e
echo "    Start  1: wine_prefix"
"$CHECKOUT/tools/prepare-prefix" "$BUILD"
echo "1/2 Test  #1: wine_prefix ......................   Passed    1.00 sec"
"$CHECKOUT/tools/update-service/start" "$BUILD" "$PORT"
bash "$HOST/answering-is-ours" || { echo "the update service answering is not this run's"; exit 1; }
"$CHECKOUT/tools/update-service/stop" "$BUILD"
echo "2/2 Test  #2: update_service_start .............   Passed    1.00 sec"
echo
echo "100% tests passed, 0 tests failed out of 2"
SH
}
left_running() {
  find_processes "$host"
  [ ${#found_lines[@]} -eq 0 ] || printf '    %s\n' "${found_lines[@]}"
}
# What a run added to the user's home, such as the menus and file types of Wine's menu builder.
added_to_home() (
  shopt -s globstar dotglob nullglob
  cd "$host/home" || exit
  added=(./**)
  [ ${#added[@]} -le 1 ] || printf '%s ' "${added[@]:1}"
)

# The folders that Debian's Wine made for its servers' sockets in the temporary folder (the made-up
# host's own), which nothing of Wine's removes.
socket_folders() {
  local folder
  for folder in "$host"/wine-*; do
    [ -d "$folder" ] && [ ! -L "$folder" ] && printf './%s ' "${folder##*/}"
  done
}

# A run stopped in one of its stages, started in a process group of its own, as in a terminal, so
# that an interrupt reaches all of it; $run is its process. STAGE is where it stops:
#   setup   setup installs a package, which takes a minute (apt-get names the made-up host)
#   build   the build compiles for a minute (a compiler that names the made-up host) while the new
#           prefix's first boot runs on
#   failed-build   the same, but the build fails after a second
#   late-test   as tests, and ctest, told to end, starts one more test before it ends
#   recorded-setup   as tests, and setup writes the number of its stage's process group in
#           $host/recorded-group
#   recorded-shipped-build   as tests, on the 64-bit way, and the 32-bit build beside it ends at once
#           and writes the number of its stage's process group there
#   recorded-boot   as build, but the new prefix's first boot ends at once and writes the number of
#           its stage's process group there
#   tests   (the default) the tests lock the install tests' folder that no one may write and then run
#           for a minute (a test that names the made-up host, so that it is seen running)
# $host/in-the-middle appears once it is there. With run_on=terminal, scripts/test runs on a
# terminal of its own (terminal.py), whose output goes to $host/interrupted.log, and $run is that
# terminal's. With run_command=.ci/run, the run is the CI's, which runs scripts/test.
start_stopped_run() {
  local i
  run_host "$1" "jo"
  test_certificates
  # chattr marks a path immutable in $host/immutable, as root's chattr does.
  host_tools chmod
  mkdir -p "$host/immutable"
  hold_stand_ins
  stand_in chattr <<'SH'
key=${2//\//_}
if [ "$1" = +i ]; then touch "$HOST/immutable/$key"; else rm -f "$HOST/immutable/$key"; fi
SH
  stand_in lsattr <<'SH'
key=${*: -1}
key=${key//\//_}
if [ -f "$HOST/immutable/$key" ]; then echo "----i---------e------- ${*: -1}"; else echo "--------------e------- ${*: -1}"; fi
SH
  cat >"$host/ctest-body" <<'SH'
"$CHECKOUT/tools/prepare-prefix" "$BUILD"
"$CHECKOUT/tools/update-service/start" "$BUILD" "$PORT"
"$CHECKOUT/tools/update-service/unwritable-folder" "$BUILD/update-service/unwritable" lock \
  "$BUILD/tests/update/update_test_program.exe"
touch "$HOST/in-the-middle"
(exec -a "a test of $HOST" sleep 60)
SH
  # Sourced by a stage's command: the number of its process group goes into $host/recorded-group.
  cat >"$host/record-group.sh" <<SH
read -r stat <"/proc/\$\$/stat"
read -r _ _ group _ <<<"\${stat##*) }"
echo "\$group" >$(printf %q "$host/recorded-group")
SH
  case "${2:-tests}" in
    setup)
      # Xvfb is missing, and its install takes a minute.
      stand_in dpkg-query <<'SH'
#!/bin/sh
for p; do :; done
[ "$p" = xvfb ] && [ ! -f "$HOST/installed/xvfb" ] && exit 1
printf 'install ok installed'
SH
      stand_in apt-get <<'SH'
echo "apt-get $*" >>"$HOST/calls"
case " $* " in
  *" install "*) touch "$HOST/in-the-middle"; exec -a "apt-get of $HOST" sleep 60 ;;
esac
SH
      ;;
    build | failed-build | recorded-boot)
      mv "$host/bin/cmake" "$host/bin/cmake-standin"
      stand_in cmake <<'SH'
if [ "$1" = --build ]; then
  touch "$HOST/in-the-middle"
  [ -f "$HOST/build-fails" ] && { sleep 1; echo "error: a compile failed"; exit 1; }
  exec -a "a compiler of $HOST" sleep 60
fi
exec "$HOST/bin/cmake-standin" "$@"
SH
      [ "$2" != failed-build ] || touch "$host/build-fails"
      if [ "$2" = recorded-boot ]; then
        mv "$host/bin/wineboot" "$host/bin/wineboot-recorded"
        stand_in wineboot <<'SH'
. "$HOST/record-group.sh"
exec "$HOST/bin/wineboot-recorded" "$@"
SH
      else
        # The first boot goes on for a while after the prefix's server has started.
        mv "$host/bin/wineboot" "$host/bin/wineboot-standin"
        stand_in wineboot <<'SH'
"$HOST/bin/wineboot-standin" "$@"
exec -a "a first boot of $HOST" sleep 60
SH
      fi
      ;;
    recorded-setup)
      mv "$checkout/scripts/setup" "$checkout/scripts/setup-standin"
      printf '#!/bin/bash\n. %q\nexec "$(dirname "$0")/setup-standin" "$@"\n' "$host/record-group.sh" \
        >"$checkout/scripts/setup"
      chmod +x "$checkout/scripts/setup"
      ;;
    recorded-shipped-build)
      extra_env+=(QUILLORA_TEST_ARCH=x86_64)
      host_tools flock nice
      # Configuring the 64-bit build names the programs as they ship.
      mv "$host/bin/cmake" "$host/bin/cmake-standin"
      stand_in cmake <<'SH'
if [ "$1" = --build ] && [ "$3" = --target ]; then
  . "$HOST/record-group.sh"
  exit 0
fi
"$HOST/bin/cmake-standin" "$@" || exit
[ "$1" != -S ] || [[ $4 != *-x86_64 ]] || echo Sheafin >"$4/shipped-targets.txt"
SH
      ;;
    late-test)
      # ctest, told to end, starts one more test first.
      body=$(<"$host/ctest-body")
      cat >"$host/ctest-body" <<'SH'
trap '(exec -a "a test started late of $HOST" sleep 60) &' TERM
SH
      printf '%s\n' "$body" >>"$host/ctest-body"
      ;;
  esac
  release_stand_ins
  # CI has the shared folder beside its clone, without which .ci/run refuses before its tests.
  [ "${run_command:-}" != .ci/run ] || mkdir -p "$checkout/../shared/platform/xsd"
  local terminal=()
  [ "${run_on:-}" != terminal ] || terminal=("$python" "$host/terminal.py" "$host/sudo-session" "$host/keys")
  set -m
  in_host_environment ${terminal[@]+"${terminal[@]}"} "$checkout/${run_command:-scripts/test}" >"$host/interrupted.log" 2>&1 &
  run=$!
  set +m
  # A minute: a machine busy with the Wine tests starts the made-up host's processes slowly.
  for ((i = 0; i < 600; i++)); do
    [ -f "$host/in-the-middle" ] || { kill -0 "$run" 2>/dev/null && nap 100000 && continue; }
    break
  done
  expect "reaches the middle of its ${2:-tests}: $(<"$host/interrupted.log")" [ -f "$host/in-the-middle" ]
}
# The paths that the made-up chattr has made immutable, as keys of $host/immutable.
immutable() {
  local key
  for key in "$host"/immutable/*; do [ ! -e "$key" ] || printf '%s\n' "${key##*/}"; done
}
# Waits up to a minute for the stopped run to end by itself, and checks that it left nothing running or
# locked, that its build folder can be removed, and, with "next-run", that the next run passes (the
# checks show the same for the other stops: a whole run more for each would only double the test's
# time). With "killed", the run was killed outright (kill -9 of its process group): what it started
# must be gone a few seconds later.
expect_stopped_run_ends_clean() {
  local i
  for ((i = 0; i < 600; i++)); do kill -0 "$run" 2>/dev/null || break; nap 100000; done
  killed=no
  kill -0 "$run" 2>/dev/null && { kill -KILL -- -"$run"; killed=yes; }
  { wait "$run"; } 2>/dev/null
  ended=$?
  expect "ends by itself, as failed: exit status $ended, killed: $killed" [ "$killed" = no -a "$ended" -ne 0 ]
  if [[ " $* " == *" killed "* ]]; then
    for ((i = 0; i < 50; i++)); do
      find_processes "$host"
      [ ${#found[@]} -gt 0 ] || [ -n "$(immutable)" ] || break
      nap 200000
    done
  fi
  left=$(left_running)
  expect "leaves nothing of the run running (no test, no update service, no wineserver):
$left" [ -z "$left" ]
  expect "leaves nothing locked against writing: $(immutable) $(find "$build" ! -perm -u+w 2>&1)" \
    [ -z "$(immutable)" -a -z "$(find "$build" ! -perm -u+w 2>/dev/null)" ]
  expect "leaves no folder of a Wine server in the temporary folder: $(socket_folders)" [ -z "$(socket_folders)" ]
  if [ -f "$host/bin/wineboot-standin" ]; then
    expect "leaves no prefix whose first boot it cut short, which the next run would take as made" \
      [ ! -e "$build/wineprefix" ]
  fi
  rm -rf "$build"
  expect "leaves a build folder that can be removed" [ ! -e "$build" ]
  [[ " $* " == *" next-run "* ]] || return 0
  # The next run finds everything installed, and builds and boots at once.
  stand_in dpkg-query <<'SH'
#!/bin/sh
printf 'install ok installed'
SH
  for command in cmake wineboot; do
    [ ! -f "$host/bin/$command-standin" ] || mv "$host/bin/$command-standin" "$host/bin/$command"
  done
  passing_tests
  on_host "$checkout/scripts/test"
  expect "the next run passes, its build folder made anew: $status $out" [ "$status" -eq 0 ]
}
