# Sourced by tools/update-service/unwritable-folder: takes a file or folder out of anyone's reach for
# writing, and gives it back.
# Wine honours permissions for a user who is not root, so taking away the write bits locks a path.
# Root may write anything: for root (or wherever it takes) the path is made immutable as well, which
# needs root's CAP_LINUX_IMMUTABLE and a file system that keeps the flag; whether it took is checked.
# Every update test's fixture locks and unlocks: one chmod does all the paths, and the flags that
# lsattr shows are read by the shell.

immutable() {
  local flags
  flags=$(lsattr -d "$1" 2>/dev/null)
  flags=${flags%%$'\n'*}
  [[ "${flags%% *}" == *i* ]]
}

# lock_against_writing WHO PATH...: fails, saying why, where root could write a path all the same.
lock_against_writing() {
  local who=$1 path user
  shift
  chmod a-w -- "$@"
  user=$(id -u)
  for path in "$@"; do
    chattr +i "$path" 2>/dev/null || true
    if [ "$user" -eq 0 ] && ! immutable "$path"; then
      echo "$who: root may write any file, and $path could not be made immutable" \
        "(chattr +i needs root's CAP_LINUX_IMMUTABLE and a file system that keeps the flag):" \
        "run the tests as a user who is not root, or as root with that capability" >&2
      return 1
    fi
  done
}

# unlock_for_writing PATH...: a folder before what it holds, so that its files can be reached.
unlock_for_writing() {
  local path there=()
  for path in "$@"; do
    [ -e "$path" ] || continue
    if immutable "$path"; then chattr -i "$path"; fi
    there+=("$path")
  done
  [ ${#there[@]} -eq 0 ] || chmod u+w -- "${there[@]}"
}
