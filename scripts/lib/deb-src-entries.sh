# shellcheck shell=bash
# Writes the machine's own Debian sources into directory $1 as source-package
# entries, for a private apt state (Dir::Etc::SourceParts); the machine's apt
# setup is left as it is.
write_deb_src_entries() {  # $1: directory
  mkdir -p "$1"
  rm -f "$1"/*
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed 's/^Types: deb$/Types: deb-src/' "$f" >"$1/${f##*/}"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list >"$1/main.list"
  fi
  return 0
}
