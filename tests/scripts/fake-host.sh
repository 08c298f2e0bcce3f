# Sourced by the shell tests of the scripts: a made-up Debian host in a folder of its own, whose
# package tools, sudo, locales and Wine loader are stand-ins on the PATH that record what they are
# asked in $host/calls and answer as the case sets them up:
#   $host/installed/<package>   installed packages (dpkg-query)
#   $host/uninstallable         packages apt-get cannot install, one a line
#   $host/unknown               packages no list of apt's names (from a source the host lacks)
#   $host/update-status         apt-get update's exit code (100: an index failed), or "offline": no
#                               index can be fetched, which apt-get update reports with exit code 0
#                               unless its error mode is "any"
#   $host/mirror-unreachable    present: apt-get install cannot fetch a package either (without
#                               package lists it finds none, with them it cannot download one)
#   $host/uid                   what id -u says
#   $host/sudo                  "absent", "password" (sudo -n refuses), "works", or "unlocked"
#                               (the user ran sudo -v on a terminal: sudo -n works only for a
#                               process that has that terminal and is of its session, whose number
#                               $host/sudo-session holds); as sudo does, it hands the command none
#                               of the caller's environment but the variables set on its own
#                               command line
#   $host/frontends             the DEBIAN_FRONTEND that each apt-get install was given, one a line
#   $host/locales, $host/bad-locales   locale -a's list; locales localedef cannot make
#   $host/lock-held             the time on the made-up host's clock until which another program
#                               holds apt's lock (absent: none)
#   $host/clock                 that clock, in seconds from 0: only the made-up host's sleep and
#                               apt-get's own wait for the lock move it, so that no case depends on how
#                               fast the real host runs
# Every check says what it expected; the test fails when one of them does not hold.
# A test adds what its end must undo with on_exit (never a trap of its own, which would replace the
# one that removes the hosts); whatever still runs with a host's folder in its command line is ended.

failures=0
checks=0
# A test is given [CHECKOUT [PART]]: with a PART, only the cases of that part run, so that ctest runs
# the parts of a long test side by side, each an entry of its own.
part=${2:-}
in_part() { [ -z "$part" ] || [ "$part" = "$1" ]; }
case_name=""
expect() {
  local what=$1
  shift
  checks=$((checks + 1))
  if ! "$@"; then
    echo "FAILED: $case_name: $what"
    failures=$((failures + 1))
  fi
}
contains() { [[ $1 == *"$2"* ]]; }
lacks() { [[ $1 != *"$2"* ]]; }
# has_line FILE LINE: whether one of FILE's lines is LINE.
has_line() {
  local lines line
  { mapfile -t lines <"$1"; } 2>/dev/null || return 2
  for line in ${lines[@]+"${lines[@]}"}; do [ "$line" != "$2" ] || return 0; done
  return 1
}
# text_of FILE: FILE's text, as cat gives it (nothing when there is no such file).
text_of() {
  local lines
  { mapfile lines <"$1"; } 2>/dev/null && [ ${#lines[@]} -gt 0 ] && printf '%s' "${lines[@]}"
  return 0
}
# some_line FILE PATTERN: whether the shell's PATTERN matches one of FILE's lines whole.
some_line() {
  local lines line
  { mapfile -t lines <"$1"; } 2>/dev/null || return 2
  for line in ${lines[@]+"${lines[@]}"}; do [[ $line != $2 ]] || return 0; done
  return 1
}
# count_lines PATTERN TEXT: says how many lines of TEXT the shell's PATTERN matches whole.
count_lines() {
  local lines line n=0
  mapfile -t lines <<<"$2"
  for line in "${lines[@]}"; do [[ $line != $1 ]] || n=$((n + 1)); done
  echo "$n"
}

# The polling loops' pauses start no process (they would start thousands of sleeps): tools/nap.sh's
# nap MICROSECONDS.
. "$root/tools/nap.sh"

new_host() {
  case_name=$1
  host=$(mktemp -d "${TMPDIR:-/tmp}/fake-host.XXXXXX")
  hosts+=("$host")
  mkdir "$host/bin" "$host/sys" "$host/installed" "$host/lists"
  hold_stand_ins
  : >"$host/calls"
  echo 0 >"$host/update-status"
  echo 0 >"$host/uid"
  echo works >"$host/sudo"
  : >"$host/uninstallable"
  : >"$host/unknown"
  : >"$host/bad-locales"
  printf 'C\nC.utf8\nPOSIX\n' >"$host/locales"
  # Only these of the real host's commands, so that nothing of its own package tools leaks in.
  host_tools bash sh env true cat grep find head tail sed mktemp rm basename dirname tr wc mkdir touch ls sort tee
  stand_in apt-get <<'SH'
# The call is recorded without its -o options; apt's lock is waited for as long as
# -o DPkg::Lock::Timeout=SECONDS says, and without it not at all, as apt does.
words=() wait_for_lock=0 error_mode=""
while [ $# -gt 0 ]; do
  if [ "$1" = -o ]; then
    case "$2" in
      DPkg::Lock::Timeout=*) wait_for_lock=${2#*=} ;;
      APT::Update::Error-Mode=*) error_mode=${2#*=} ;;
    esac
    shift 2
    continue
  fi
  case "$1" in --error-on=*) error_mode=${1#*=}; shift; continue ;; esac
  words+=("$1")
  shift
done
set -- "${words[@]}"
echo "apt-get $*" >>"$HOST/calls"
if [ -f "$HOST/lock-held" ]; then
  lock=/var/lib/dpkg/lock-frontend
  # update takes the package lists' lock, and gives up on it at once: the time-out is dpkg's.
  [ "$1" = update ] && lock=/var/lib/apt/lists/lock wait_for_lock=0
  clock=0
  [ ! -f "$HOST/clock" ] || read -r clock <"$HOST/clock"
  read -r held <"$HOST/lock-held"
  left=$((held - clock))
  if [ "$left" -gt 0 ]; then
    [ "$wait_for_lock" -gt 0 ] && echo "Waiting for cache lock: Could not get lock $lock. It is held by process 4321 (unattended-upgr)..."
    if [ "$left" -gt "$wait_for_lock" ]; then
      echo $((clock + wait_for_lock)) >"$HOST/clock"
      echo "E: Could not get lock $lock. It is held by process 4321 (unattended-upgr)"
      echo "N: Be aware that removing the lock file is not a solution and may break your system."
      if [ "$1" = update ]; then echo "E: Unable to lock directory /var/lib/apt/lists/"
      else echo "E: Unable to acquire the dpkg frontend lock ($lock), is another process using it?"; fi
      exit 100
    fi
    echo $((clock + left)) >"$HOST/clock"
  fi
  rm "$HOST/lock-held"
fi
case "$1" in
  update)
    read -r status <"$HOST/update-status"
    if [ "$status" = offline ]; then
      echo "Err:1 http://deb.example/debian stable InRelease"
      echo "  Temporary failure resolving 'deb.example'"
      echo "Reading package lists..."
      kind=W status=0
      [ "$error_mode" = any ] && kind=E status=100
      echo "$kind: Failed to fetch http://deb.example/debian/dists/stable/InRelease  Temporary failure resolving 'deb.example'"
      echo "$kind: Some index files failed to download. They have been ignored, or old ones used instead."
      exit "$status"
    fi
    touch "$HOST/lists/example_dists_main_InRelease"
    echo "Hit:1 http://deb.example/debian stable InRelease"
    echo "Get:2 http://security.example stable-security InRelease [48.0 kB]"
    [ "$status" -eq 0 ] || echo "E: Failed to fetch http://security.example/dists/main/binary-i386/Packages.xz  File has unexpected size (41 != 40). Mirror sync in progress?"
    exit "$status" ;;
  install)
    shift
    echo "${DEBIAN_FRONTEND:-(none)}" >>"$HOST/frontends"
    if [ -f "$HOST/mirror-unreachable" ]; then
      shopt -s globstar dotglob nullglob
      fetched=("$HOST"/lists/**/*InRelease)
      if [ ${#fetched[@]} -eq 0 ]; then
        for p in "$@"; do
          case "$p" in -*) ;; *) echo "E: Unable to locate package $p" ;; esac
        done
      else
        for p in "$@"; do
          case "$p" in -*) ;; *) echo "Err:1 http://deb.example/debian stable/main $p 1.0"
                                 echo "  Temporary failure resolving 'deb.example'" ;; esac
        done
        echo "E: Failed to fetch http://deb.example/debian/pool/main/x/$p/${p}_1.0_amd64.deb  Temporary failure resolving 'deb.example'"
        echo "E: Unable to fetch some archives, maybe run apt-get update or try with --fix-missing?"
      fi
      exit 100
    fi
    mapfile -t unknown <"$HOST/unknown"
    mapfile -t uninstallable <"$HOST/uninstallable"
    # listed LINES... NAME: whether NAME is one of the lines.
    listed() { local line; for line in "${@:1:$#-1}"; do [ "$line" != "${!#}" ] || return 0; done; return 1; }
    for p in "$@"; do
      case "$p" in -*) continue ;; esac
      if listed ${unknown[@]+"${unknown[@]}"} "$p"; then
        echo "E: Unable to locate package $p"
        exit 100
      fi
      if listed ${uninstallable[@]+"${uninstallable[@]}"} "$p"; then
        for i in 1 2 3 4 5 6 7 8 9; do echo " $p : Depends: lib$i:i386 (= 1.$i) but 1.$i+b1 is to be installed"; done
        echo "E: Unable to correct problems, you have held broken packages."
        exit 100
      fi
    done
    installed=()
    for p in "$@"; do
      case "$p" in -*) ;; *) installed+=("$HOST/installed/$p") ;; esac
    done
    [ ${#installed[@]} -eq 0 ] || touch "${installed[@]}" ;;
esac
SH
  stand_in dpkg-query <<'SH'
#!/bin/sh
for p; do :; done
[ -f "$HOST/installed/$p" ] || { echo "dpkg-query: no packages found matching $p" >&2; exit 1; }
printf 'install ok installed'
SH
  stand_in dpkg <<'SH'
echo "dpkg $*" >>"$HOST/calls"
case "$1" in
  --print-foreign-architectures)
    [ ! -f "$HOST/architectures" ] || { mapfile lines <"$HOST/architectures"; printf '%s' "${lines[@]}"; } ;;
  --add-architecture) echo "$2" >>"$HOST/architectures" ;;
esac
SH
  stand_in id <<'SH'
[ "$1" = -u ] && { mapfile lines <"$HOST/uid"; printf '%s' "${lines[@]}"; }
SH
  stand_in sudo <<'SH'
echo "sudo $*" >>"$HOST/calls"
read -r sudo <"$HOST/sudo"
if [ "$sudo" = unlocked ]; then
  read -r stat <"/proc/$$/stat"
  read -r _ _ _ session terminal _ <<<"${stat##*) }"
  unlocked=""
  { read -r unlocked <"$HOST/sudo-session"; } 2>/dev/null
  [ "$terminal" != 0 ] && [ "$session" = "$unlocked" ] || sudo=password
fi
[ "$sudo" = password ] && { echo "sudo: a password is required" >&2; exit 1; }
[ "$1" = -n ] && shift
exec env -i PATH="$PATH" "$@"
SH
  stand_in locale <<'SH'
[ "$1" = -a ] && { mapfile lines <"$HOST/locales"; printf '%s' "${lines[@]}"; }
SH
  stand_in localedef <<'SH'
echo "localedef $*" >>"$HOST/calls"
mapfile -t bad <"$HOST/bad-locales"
for locale in ${bad[@]+"${bad[@]}"}; do
  [ "$locale" != "$2" ] || { echo "localedef: cannot open locale definition file '$2'" >&2; exit 1; }
done
echo "$2.utf8" >>"$HOST/locales"
SH
  stand_in sleep <<'SH'
echo "sleep $*" >>"$HOST/calls"
clock=0
[ ! -f "$HOST/clock" ] || read -r clock <"$HOST/clock"
echo $((clock + ${1%%.*})) >"$HOST/clock"
SH
  release_stand_ins
}

# stand_in NAME [VARIABLE=VALUE...]: a command of the made-up host, its body read from standard
# input, which finds HOST and the VARIABLEs set; a bash script unless its body begins with a line
# "#!INTERPRETER" (sh starts in a fraction of bash's time, for the commands called most). Between
# hold_stand_ins and release_stand_ins, the stand-ins written are made executable all at once.
stand_in() {
  local body settings="" setting value interpreter="#!/bin/bash"
  IFS= read -r -d '' body
  [[ $body != "#!"* ]] || { interpreter=${body%%$'\n'*}; body=${body#*$'\n'}; }
  for setting in "HOST=$host" "${@:2}"; do
    value=${setting#*=}
    settings+="${setting%%=*}='${value//\'/\'\\\'\'}'"$'\n'
  done
  printf '%s\n%s%s' "$interpreter" "$settings" "$body" >"$host/bin/$1"
  if [ "$stand_ins_held" -gt 0 ]; then
    held_stand_ins+=("$host/bin/$1")
  else
    chmod +x "$host/bin/$1"
  fi
}
stand_ins_held=0
held_stand_ins=()
hold_stand_ins() { stand_ins_held=$((stand_ins_held + 1)); }
release_stand_ins() {
  stand_ins_held=$((stand_ins_held - 1))
  [ "$stand_ins_held" -eq 0 ] && [ ${#held_stand_ins[@]} -gt 0 ] || return 0
  chmod +x "${held_stand_ins[@]}"
  held_stand_ins=()
}

# host_tools TOOL...: the real host's commands on the made-up host's PATH, the system's own first
# (not, say, a version manager's shims, which need more of the host than the made-up one has).
host_tools() {
  local tool found=()
  for tool in "$@"; do
    system_tool "$tool" && found+=("$REPLY")
  done
  [ ${#found[@]} -eq 0 ] || ln -sf "${found[@]}" "$host/sys/"
}
# system_tool TOOL: the real host's command TOOL, the system's own first, in $REPLY.
system_tool() {
  local dir dirs
  IFS=: read -ra dirs <<<"/usr/bin:/bin:$PATH"
  for dir in "${dirs[@]}"; do
    [ -x "$dir/$1" ] && { REPLY=$dir/$1; return 0; }
  done
  return 1
}
# The system's Python for the tests' own questions: a version manager's shim for it starts dozens of
# processes at each call.
system_tool python3 && python=$REPLY || python=python3

# Runs a command on the made-up host: its output (standard output and error together) goes to
# $out, its exit code to $status.
on_host() {
  out=$( (in_host_environment "$@") 2>&1)
  status=$?
}
extra_env=()
# in_host_environment COMMAND [ARGUMENTS...]: in a subshell, becomes COMMAND (exec), with the made-up
# host's environment and the variables of extra_env only: none of the test's own, as env -i would
# leave it, without a process for that (the exec of a subshell in parentheses, unlike that of a
# command substitution, adds no SHLVL of its own once it is unset).
in_host_environment() {
  local first name names=()
  # A variable declared without a value has attributes but counts as unset.
  set +u
  for first in {A..Z} {a..z} _; do eval "names+=(\${!$first*})"; done
  for name in "${names[@]}"; do [[ ${!name@a} != *x* ]] || export -n "$name"; done
  unset -v SHLVL
  export HOME="$host" TMPDIR="$host" PATH="$host/bin:$host/sys" QUILLORA_APT_LISTS="$host/lists"
  [ ${#extra_env[@]} -eq 0 ] || export "${extra_env[@]}"
  exec "$@"
}

# A port for an update service of a test, free with the one after it (the service takes both), and
# below the ports the system hands out by itself, which a connection of another running test could
# take from under it.
free_port() {
  local low files line port taken=" " candidate
  read -r low _ </proc/sys/net/ipv4/ip_local_port_range
  # Every local port that a socket of any state holds, on any address: a bind needs none there.
  for files in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$files" ] || continue
    while read -r _ line _; do
      [[ $line == *:* ]] && taken+="$((16#${line##*:})) "
    done <"$files"
  done
  while :; do
    port=$((10000 + (RANDOM * 32768 + RANDOM) % (low - 2 - 10000)))
    for candidate in "$port" $((port + 1)); do
      [[ $taken == *" $candidate "* ]] && continue 2
    done
    echo "$port"
    return
  done
}

# The processes still running whose command line names a made-up host's folder: "PID COMMAND" lines
# (find_processes puts their numbers in $found and the lines in $found_lines).
processes_of() {
  find_processes "$1"
  [ ${#found_lines[@]} -eq 0 ] || printf '%s\n' "${found_lines[@]}"
}
find_processes() {
  local cmdline pid words line
  found=() found_lines=()
  for cmdline in /proc/[0-9]*/cmdline; do
    pid=${cmdline#/proc/}
    pid=${pid%/cmdline}
    [ "$pid" != $$ ] && [ "$pid" != "$BASHPID" ] || continue
    words=()
    { mapfile -d '' -t words <"$cmdline"; } 2>/dev/null || continue
    line=${words[*]-}
    if [[ "$line" == *"$1"* ]]; then
      found+=("$pid")
      found_lines+=("$pid $line")
    fi
  done
}

exit_steps=()
on_exit() { exit_steps+=("$1"); }
hosts=()
end_hosts() {
  local step h pid
  for step in ${exit_steps[@]+"${exit_steps[@]}"}; do eval "$step"; done
  for h in ${hosts[@]+"${hosts[@]}"}; do
    find_processes "$h"
    for pid in ${found[@]+"${found[@]}"}; do kill -KILL "$pid" 2>/dev/null; done
  done
  [ ${#hosts[@]} -gt 0 ] && rm -rf "${hosts[@]}"
}
trap end_hosts EXIT

finish() {
  echo "$checks checks, $failures failed"
  [ "$failures" -eq 0 ] && [ "$checks" -gt 0 ]
}

# wine_stand_ins: Wine of the made-up host (its first boot's menu builder, Mono and Gecko included,
# as WINEDLLOVERRIDES leaves them on or off). Each prefix gets a server that lingers, in a session of
# its own as Wine's does (Ctrl+C does not reach it), until "wineserver -k"; regsvr32 registers only
# a file that exists and regedit adds its file to $host/registry; any other program is recorded in
# $host/calls with its arguments, one a line, after a line "wine", and runs $host/program-runs
# (with bash, in the process of the wine command, the program's arguments its own) when a case wrote
# one. As Debian's Wine, every command keeps the server's socket in a folder "wine-XXXXXX" of the
# temporary folder, named in the prefix's file "wineserver" and made again under that name when it
# is gone; none removes it.
wine_stand_ins() {
  hold_stand_ins
  rm -f "$host/bin/sleep"
  host_tools sleep setsid setpriv seq cut od tar cp ln mv sha256sum nproc stat python3 openssl iconv awk realpath timeout flock
  cp "$root/tools/nap.sh" "$host/nap.sh"
  cat >"$host/wine-server.sh" <<'SH'
server_file=$WINEPREFIX/.standin-wineserver
socket_folder() {
  local name=""
  [ -d "$WINEPREFIX" ] || return 0
  { read -r name <"$WINEPREFIX/wineserver"; } 2>/dev/null
  if [ -z "$name" ]; then
    name=$(mktemp -d "${TMPDIR:-/tmp}/wine-XXXXXX")
    name=${name##*/}
    echo "$name" >"$WINEPREFIX/wineserver"
  fi
  [ -d "${TMPDIR:-/tmp}/$name/server-standin" ] || mkdir -p "${TMPDIR:-/tmp}/$name/server-standin"
}
# unix_path PATH: the Unix path of a Windows one, in $path.
unix_path() { path=${1#[Zz]:}; path=${path//\\//}; }
. "${BASH_SOURCE[0]%/*}/nap.sh"
# Whether the server runs (one that ended stays a zombie until it is reaped).
server_runs() {
  local pid="" stat
  [ -f "$server_file" ] && { read -r pid <"$server_file" && read -r stat <"/proc/$pid/stat"; } 2>/dev/null &&
    [[ "$stat" != *") Z "* ]]
}
# start_server [SECONDS]: a server that ends soon after its programs, or lingers SECONDS.
start_server() {
  local life=${1:-0.3} pid i
  if server_runs; then
    [ "$life" = 0.3 ] && return 0
    read -r pid <"$server_file"
    kill "$pid"
  fi
  [ -d "$WINEPREFIX" ] || mkdir -p "$WINEPREFIX"
  socket_folder
  rm -f "$server_file"
  setsid bash -c 'echo $$ >"$1.new" && mv "$1.new" "$1" && exec -a "wineserver-standin $2" sleep "$3"' _ \
    "$server_file" "$WINEPREFIX" "$life" </dev/null >/dev/null 2>&1 &
  for ((i = 0; i < 200; i++)); do [ -f "$server_file" ] && return 0; nap 10000; done
  return 1
}
SH
  stand_in wineserver <<'SH'
. "$HOST/wine-server.sh"
socket_folder
case "$1" in
  -k) server_runs || exit 1; read -r pid <"$server_file"; kill "$pid"; rm -f "$server_file" ;;
  -w) while server_runs; do nap 50000; done ;;
  -p*) start_server 300 ;;
esac
SH
  stand_in wineboot <<'SH'
. "$HOST/wine-server.sh"
start_server
# Wine's menu builder, which a prefix's first boot starts unless WINEDLLOVERRIDES turns it off,
# writes the desktop's menus and file types into the user's home; Mono and Gecko (mscoree, mshtml),
# unless it turns them off, are offered for download into the user's ~/.cache/wine. As in Wine, the
# last override that names a library counts.
declare -A enabled=([winemenubuilder]=on [mscoree]=on [mshtml]=on)
IFS=';' read -ra overrides <<<"${WINEDLLOVERRIDES:-}"
for override in ${overrides[@]+"${overrides[@]}"}; do
  IFS=',' read -ra names <<<"${override%%=*}"
  for name in ${names[@]+"${names[@]}"}; do
    name=${name%.exe}
    name=${name%.dll}
    [ -n "${enabled[$name]+set}" ] || continue
    case "${override#*=}" in d|disabled|"") enabled[$name]=off ;; *) enabled[$name]=on ;; esac
  done
done
folders=("$WINEPREFIX/drive_c/users/standin/Temp" "$WINEPREFIX/drive_c/windows/system32")
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  if [ "${enabled[winemenubuilder]}" = on ]; then
    folders+=("$HOME/.config/menus/applications-merged" "$HOME/.local/share/applications"
      "$HOME/.local/share/desktop-directories" "$HOME/.local/share/mime/packages")
  fi
  if [ "${enabled[mscoree]}" = on ] || [ "${enabled[mshtml]}" = on ]; then
    folders+=("$HOME/.cache/wine")
  fi
fi
echo "wineboot WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-}" >>"$HOST/calls"
mkdir -p "${folders[@]}"
touch "$WINEPREFIX/system.reg"
SH
  stand_in winepath <<'SH'
[ "$1" = -w ] && shift
path=$1
printf 'Z:%s\n' "${path//\//\\}"
SH
  stand_in wine <<'SH'
. "$HOST/wine-server.sh"
start_server
case "$1" in
  regsvr32)
    [ "$2" = /s ] && shift
    unix_path "$2"
    echo "regsvr32 $path" >>"$HOST/calls"
    [ -f "$path" ] || exit 3 ;;
  regedit)
    unix_path "$3"
    [ -f "$path" ] || exit 1
    cat "$path" >>"$HOST/registry" ;;
  cmd) ;;
  *)
    { echo wine; printf '%s\n' "$@"; } >>"$HOST/calls"
    unix_path "$1"
    [ -f "$1" ] || [ -f "$path" ] || exit
    # As Wine runs a program in its own process, a signal for it reaches the program.
    [ ! -f "$HOST/program-runs" ] || exec bash "$HOST/program-runs" "$@" ;;
esac
SH
  release_stand_ins
}

# build_stand_ins: a made-up host on which scripts/test and scripts/run find everything installed,
# with Wine (wine_stand_ins), Xvfb, and a CMake and a ctest of their own: "cmake -S -B" writes a
# build folder with a lane and two stand-in components to register, "cmake --build" builds
# nothing but writes Ninja's status line, as Ninja does with TTOU and TTIN at their defaults, and
# ctest runs $host/ctest-body with BUILD set to its --test-dir. Where CERTIFICATES names a folder of
# the update service's certificates, a new build folder gets a copy, which make-certificates keeps as
# it keeps a build's own: making their keys costs more than all the rest of a run.
build_stand_ins() {
  hold_stand_ins
  wine_stand_ins
  host_tools flock
  printf '%s\n' C C.utf8 POSIX en_US.utf8 zh_CN.utf8 ru_RU.utf8 fr_CA.utf8 ja_JP.utf8 >"$host/locales"
  stand_in dpkg-query <<'SH'
#!/bin/sh
printf 'install ok installed'
SH
  stand_in cmake CERTIFICATES="${CERTIFICATES:-}" <<'SH'
echo "cmake $*" >>"$HOST/calls"
if [ "$1" = --build ]; then
  [ -f "$2/build.ninja" ] || exit
  # CMake starts Ninja with every signal at its default, TTOU and TTIN included, and Ninja writes its
  # status line where CMake's output goes.
  exec env --default-signal=TTOU,TTIN "$BASH" -c 'echo "[0/2] Re-checking globbed directories..."'
fi
while [ $# -gt 0 ]; do
  case "$1" in
    -B) build=$2; shift ;;
  esac
  shift
done
mkdir -p "$build/standins/onenote" "$build/standins/winrt_pdf" "$build/tools/trust-authority" \
  "$build/tests/update" "$build/batch_import"
if [ -n "$CERTIFICATES" ] && [ -d "$CERTIFICATES" ] && [ ! -e "$build/update-service/certificates" ]; then
  mkdir -p "$build/update-service"
  cp -R "$CERTIFICATES" "$build/update-service/certificates"
fi
touch "$build/build.ninja" "$build/standins/onenote/onenote_standin.dll" "$build/standins/winrt_pdf/winrt_pdf.dll" \
  "$build/tools/trust-authority/trust_authority.exe" "$build/tests/update/update_test_program.exe" \
  "$build/batch_import/Sheafin.exe"
echo 1 >"$build/wine-lanes"
echo win32 >"$build/wine-arch"
printf 'com %s\nwinrt Windows.Data.Pdf.PdfDocument %s\n' "$build/standins/onenote/onenote_standin.dll" \
  "$build/standins/winrt_pdf/winrt_pdf.dll" >"$build/registrations.txt"
SH
  stand_in ctest <<'SH'
# Its help names the options a case gives.
[ "$1" = --help ] && { echo "  -R <regex>, --tests-regex <regex>"; exit 0; }
while [ $# -gt 0 ]; do
  [ "$1" = --test-dir ] && { BUILD=$2; shift; }
  # Listing the entries (-N) runs none of them.
  [ "$1" = -N ] && { echo "Total Tests: 2"; exit 0; }
  shift
done
export BUILD HOST
exec bash "$HOST/ctest-body"
SH
  stand_in Xvfb <<'SH'
echo "Xvfb $*" >>"$HOST/calls"
number=9900
[ ! -f "$HOST/displays" ] || read -r number <"$HOST/displays"
number=$((number + 1))
echo "$number" >"$HOST/displays"
echo "$number" >&3
exec 3>&-
exec -a "Xvfb-standin $HOST" sleep 300
SH
  release_stand_ins
}
