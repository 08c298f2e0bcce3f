# Sourced by .ci/run and scripts/test: the shared folder whose OneNote schemas the tests check
# against, as the user knows it (the build names it from the checkout, "CHECKOUT/../shared").
#   shared_folder BUILD_DIR CHECKOUT; echo "$REPLY"
# The build's QUILLORA_SHARED_DIR where it has been configured, else the folder beside the checkout.
# Whether it is there: [ -d "$REPLY/platform/xsd" ].
shared_folder() {
  local line folder
  REPLY=""
  while IFS= read -r line || [ -n "$line" ]; do
    [[ "$line" != QUILLORA_SHARED_DIR:PATH=* ]] || REPLY=${line#QUILLORA_SHARED_DIR:PATH=}
  done 2>/dev/null <"$1/CMakeCache.txt" || :
  [ -n "$REPLY" ] || REPLY=$2/../shared
  if folder=$(cd "${REPLY%/*}" 2>/dev/null && pwd); then REPLY=$folder/${REPLY##*/}; fi
}
