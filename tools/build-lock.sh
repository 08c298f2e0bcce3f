# Sourced by scripts/test and scripts/run: the lock on a build folder, which scripts/test holds for
# the whole of its run and scripts/run while it builds, so that two builds never run in one folder.
# The lock is the sourcing shell's own, which none of its stages keeps; its file, scripts-test.lock in
# the build folder, says who holds it.
#   open_build_lock SCRIPT FOLDER   opens the lock file as $build_lock, or exits saying why: 69
#                                   without flock (util-linux), 73 where it cannot be made or written
#   build_lock_holder FOLDER        who holds the lock, as its file says, in $REPLY: "scripts/test
#                                   (process N, started at TIME)", or "scripts/run lumday (...)"
#   mark_build_lock FOLDER WHAT PID says in the file that WHAT, process PID, holds the lock now

# refuse_lock SCRIPT STATUS WHY [WHAT TO DO]: exits with STATUS, which no failing test has.
refuse_lock() {
  echo "$1: $3: nothing was run${4:+; $4}" >&2
  exit "$2"
}
open_build_lock() {
  local file=$2/scripts-test.lock owner
  command -v flock >/dev/null 2>&1 ||
    refuse_lock "$1" 69 "there is no flock to lock the build folder $2 with" "install util-linux"
  { mkdir -p "$2" && exec {build_lock}<>"$file"; } 2>/dev/null && return 0
  # A run as another user (sudo scripts/test) leaves the lock file to that user, in a build folder
  # that may still be this user's.
  if [ -e "$file" ] && [ -w "$2" ] && [ ! -w "$file" ]; then
    owner=$(stat -c %U "$file" 2>/dev/null) || owner="another user"
    refuse_lock "$1" 73 "the build folder's lock file $file belongs to $owner, and this user may not write it" \
      "a run as $owner (such as sudo scripts/test) leaves what it makes in the build folder to $owner: give the folder back to this user (chown -R), remove it, or choose another with QUILLORA_BUILD_DIR"
  fi
  refuse_lock "$1" 73 "cannot write in the build folder $2" "choose another with QUILLORA_BUILD_DIR"
}
build_lock_holder() {
  REPLY=""
  { read -r REPLY <"$1/scripts-test.lock"; } 2>/dev/null || :
  REPLY=${REPLY:-scripts/test}
}
mark_build_lock() {
  printf '%s (process %s, started at %(%F %T)T)\n' "$2" "$3" -1 >"$1/scripts-test.lock"
}
