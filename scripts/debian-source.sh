#!/usr/bin/env bash
# Downloads Debian source packages (the .dsc and its tarballs, not unpacked)
# through a private apt state made from this machine's own Debian sources;
# nothing of the machine's apt setup changes.
#
#   scripts/debian-source.sh DEST SOURCE=VERSION...
#
# Each package lands in DEST/SOURCE_VERSION (kept: a second call downloads
# nothing); its directory is printed, one line a package.
set -euo pipefail

die() { echo "debian-source: $*" >&2; exit 1; }
# shellcheck source=lib/deb-src-entries.sh
. "$(dirname "$0")/lib/deb-src-entries.sh"
[ $# -ge 2 ] || die "usage: $0 DEST SOURCE=VERSION..."
dest=$(mkdir -p "$1" && cd "$1" && pwd)
shift

apt_dir=$dest/apt
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt_dir/sources"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
          -o APT::Sandbox::User=root)
lists_read=0
read_lists() {
  [ "$lists_read" = 0 ] || return 0
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  write_deb_src_entries "$apt_dir/sources"
  apt-get "${apt_opts[@]}" update -qq || die "cannot read Debian's source package lists"
  lists_read=1
}

for wanted in "$@"; do
  [[ "$wanted" == ?*=?* ]] || die "expected SOURCE=VERSION, got $wanted"
  dir=$dest/${wanted%%=*}_${wanted#*=}
  dir=${dir//:/_}
  if [ ! -f "$dir/.complete" ]; then
    read_lists
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get "${apt_opts[@]}" source --download-only -qq "$wanted" >/dev/null) ||
      die "apt-get source $wanted failed"
    touch "$dir/.complete"
  fi
  echo "$dir"
done
