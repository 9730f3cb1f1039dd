#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the committed tree in a clean Debian system of the given release: a minimal system
# made by debootstrap (--variant=minbase) from the archive apt uses on this machine, a clone
# of HEAD copied in, and there, in the POSIX locale (no LANG, no LC_*, as in a bare
# debootstrap or a root shell in a chroot):
#   1. the README's `bash scripts/run.sh`, before git or anything else is installed;
#   2. a distributor's build: the tree as a source tarball (git archive, with git installed)
#      and the minimal debian/ of packaging/tests/debian, built by dpkg-buildpackage with
#      plain debhelper, first with DEB_BUILD_OPTIONS=nocheck (only the build's own
#      Build-Depends installed), then with its tests, in a folder deep enough that a socket
#      under the build tree would not fit in sun_path;
#   3. lintian --pedantic on that build;
#   4. the package's smoke test (debian/tests/smoke, as autopkgtest runs it) on the
#      installed package;
#   5. the README's `bash scripts/test.sh`.
# Prints each step's summary and the time it took. Needs root and debootstrap.
# Usage: scripts/test-in-debian.sh 12|13
#   The base system is made once and kept as a tarball in ~/.cache/velmorix (under
#   $XDG_CACHE_HOME when set); every run starts from a fresh copy of it.
#   VELMORIX_WINDOWS is passed on to scripts/test.sh, 0 unless given: the Windows suite is
#   proved by its own run. VELMORIX_FUZZ_SECONDS is passed on too.
# Not part of CI: it installs a whole toolchain into the new system; 7 to 15 minutes a run
# on 8 cores.
set -euo pipefail

case "${1:-}" in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *) echo "usage: $0 12|13" >&2; exit 2 ;;
esac
release=$1
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=VELMORIX_WINDOWS,VELMORIX_FUZZ_SECONDS,XDG_CACHE_HOME bash "$0" "$@"
fi
command -v debootstrap >/dev/null || {
  echo "debootstrap is missing: apt-get install debootstrap" >&2
  exit 1
}
tree=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$tree" rev-parse --short HEAD)
full_commit=$(git -C "$tree" rev-parse HEAD)

# The archive: the one apt's own configuration names for the Debian release of this
# machine (its suite without a dash: not -updates, not -security). awk reads to the end, so
# that apt-get is never cut off with SIGPIPE, which pipefail would make fatal.
# shellcheck disable=SC2016 # apt's own $(...) fields, not the shell's
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(IDENTIFIER)' 2>/dev/null |
  awk '!found && $3 == "Packages" && $2 !~ /-/ { print $1; found = 1 }')
if [ -z "$archive" ]; then
  echo "apt names no Debian archive here (see /etc/apt/sources.list.d)" >&2
  exit 1
fi

cache=${XDG_CACHE_HOME:-$HOME/.cache}/velmorix
base=$cache/debian-$release-minbase.tar.gz
mkdir -p "$cache"
root=$(mktemp -d "${TMPDIR:-/var/tmp}/velmorix-debian$release.XXXXXX")
chmod 755 "$root" # the new system's /, which its users (_apt, man) must be able to enter
log=$cache/debian-$release.log

# Nothing may stay behind: every process whose root is inside the new system is killed,
# every mount below it undone, and the system removed.
# shellcheck disable=SC2317 # run by the trap below
cleanup() {
  local status=$? pids pid
  trap - EXIT INT TERM
  for _ in 1 2 3 4 5; do
    pids=()
    for pid in /proc/[0-9]*; do
      [ "$(readlink "$pid/root" 2>/dev/null)" = "$root" ] ||
        [[ "$(readlink "$pid/root" 2>/dev/null)" == "$root"/* ]] || continue
      pids+=("${pid#/proc/}")
    done
    [ ${#pids[@]} -eq 0 ] && break
    echo "Ending ${#pids[@]} process(es) left in the new system: ${pids[*]}"
    kill -KILL "${pids[@]}" 2>/dev/null || true
    sleep 1
  done
  # Innermost first: the mount points in reverse order of mounting.
  awk -v root="$root" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo |
    sort -r | while read -r mount; do
    umount "$mount" 2>/dev/null || umount -l "$mount"
  done
  if awk -v root="$root" '$5 == root || index($5, root "/") == 1 { found = 1 } END { exit !found }' \
    /proc/self/mountinfo; then
    echo "mounts are left under $root" >&2
    status=1
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

seconds() { date +%s; }
took() { local s=$(($(seconds) - $1)); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

start=$(seconds)
if [ ! -s "$base" ]; then
  echo "Making a minimal Debian $release ($suite) from $archive, once: $base"
  debootstrap --variant=minbase "$suite" "$root" "$archive" >"$log" 2>&1 ||
    { tail -n 30 "$log"; echo "debootstrap failed; its log is $log" >&2; exit 1; }
  # apt's lists are fetched anew by the scripts, as on any new system.
  rm -rf "$root"/var/lib/apt/lists/* "$root"/var/cache/apt/archives/*.deb
  tar -C "$root" --numeric-owner -czf "$base.part" . && mv "$base.part" "$base"
  rm -rf --one-file-system "$root" && mkdir "$root"
  echo "Base system made in $(took "$start")"
fi
tar -C "$root" --numeric-owner -xzf "$base"

# What the new system needs from this machine to reach the same archive: the resolver, and
# this machine's own settings on how apt fetches (proxies, checks): the files of
# /etc/apt/apt.conf.d that set Acquire options and belong to no package.
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
for conf in /etc/apt/apt.conf.d/*; do
  grep -q '^ *Acquire' "$conf" 2>/dev/null || continue
  dpkg -S "$conf" >/dev/null 2>&1 || cp "$conf" "$root/etc/apt/apt.conf.d/"
done
# No service may start inside it when its package is installed.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod 755 "$root/usr/sbin/policy-rc.d"
# A clone, as a new user has it; its commit checked out whichever branch HEAD is on.
git clone --quiet --no-local --no-checkout "$tree" "$root/root/velmorix"
git -C "$root/root/velmorix" checkout --quiet --detach "$full_commit"

# The steps, run as root in the new system.
cat >"$root/root/prove.sh" <<'EOF'
set -euo pipefail
cd /root/velmorix
seconds() { date +%s; }
took() { local s=$(($(seconds) - $1)); printf '%d min %02d s' $((s / 60)) $((s % 60)); }
export DEBIAN_FRONTEND=noninteractive
apt_install() { apt-get install -y -q --no-install-recommends "$@" >>/root/apt.log 2>&1; }
jobs=$(nproc)

start=$(seconds)
echo "== bash scripts/run.sh"
run_status=0
bash scripts/run.sh >/root/run.log 2>&1 || run_status=$?
tail -n 5 /root/run.log
# With no display it builds the program and says so, with status 1.
if [ -x build/app/velmorix ] && { [ $run_status -eq 0 ] ||
  { [ $run_status -eq 1 ] && grep -q 'No display' /root/run.log; }; }; then
  echo "run.sh: built build/app/velmorix ($(took "$start"))"
else
  echo "run.sh FAILED with status $run_status ($(took "$start")); see /root/run.log"
  tail -n 40 /root/run.log
  exit 1
fi
if grep -E 'warning:' /root/run.log >/dev/null; then
  echo "run.sh: the build printed warnings:"
  grep -E 'warning:' /root/run.log | head -n 20
  exit 1
fi

# A distributor's build. The folder is deep enough that nothing of the build tree can hold
# a socket (sun_path: 108 bytes).
start=$(seconds)
echo "== dpkg-buildpackage of a source tarball, plain debhelper (packaging/tests/debian)"
apt_install git dpkg-dev
version=$(dpkg-parsechangelog -l packaging/tests/debian/changelog -SVersion)
upstream=${version%-*}
deep=/root/package/a-folder-as-deep-as-a-build-daemon-makes-one/so-that-no-socket-fits-in-it
mkdir -p "$deep"
git archive --prefix="velmorix-$upstream/" HEAD | xz -T1 >"$deep/velmorix_$upstream.orig.tar.xz"
tar -C "$deep" -xf "$deep/velmorix_$upstream.orig.tar.xz"
source_dir=$deep/velmorix-$upstream
cp -r packaging/tests/debian "$source_dir/debian"
# The policy the package follows is this release's, as its maintainer would write it.
policy=$(apt-cache show --no-all-versions debian-policy |
  sed -n 's/^Version: \([0-9]*\.[0-9]*\.[0-9]*\).*/\1/p')
sed -i "s/^Standards-Version: .*/Standards-Version: $policy/" "$source_dir/debian/control"
echo "source folder: $source_dir (${#source_dir} bytes)"
# build NAME [dpkg-buildpackage options]: builds, and keeps what it made in /root/NAME.
build() {
  local name=$1 status=0
  shift
  (cd "$source_dir" && dpkg-buildpackage -us -uc "$@") >"/root/dh-$name.log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "dpkg-buildpackage ($name) FAILED with status $status; its last lines:"
    tail -n 80 "/root/dh-$name.log"
    exit 1
  fi
  mkdir -p "/root/$name"
  mv "$deep"/*.deb "$deep"/*.changes "$deep"/*.buildinfo "$deep"/*.dsc "$deep"/*.debian.tar.* "/root/$name/"
  cp "$deep/velmorix_$upstream.orig.tar.xz" "/root/$name/"
  echo "dpkg-buildpackage ($name): $(cd "/root/$name" && ls ./*.deb)"
}
apt-get build-dep -y -q -P nocheck "$source_dir" >>/root/apt.log 2>&1
if dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed'; then
  echo "libgtest-dev is installed before the nocheck build; it must build without it"
  exit 1
fi
DEB_BUILD_OPTIONS="nocheck parallel=$jobs" build nocheck -Pnocheck
apt-get build-dep -y -q "$source_dir" >>/root/apt.log 2>&1
DEB_BUILD_OPTIONS="parallel=$jobs" build check
grep -E '^[0-9]+% tests passed|^The following tests|^[[:space:]]+[0-9]+ - ' /root/dh-check.log || true
grep -E 'left out' /root/dh-check.log | sort -u | head -n 40 || true
echo "debhelper builds: passed ($(took "$start"))"

# Clean for a package never uploaded, at every level lintian has. What such a package
# cannot be clean of is named here: no bug its first upload closes, and no archive its
# watch file could point at.
start=$(seconds)
echo "== lintian --pedantic"
apt_install lintian
never_uploaded=initial-upload-closes-no-bugs,debian-watch-file-is-missing
lintian_status=0
lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
  --suppress-tags "$never_uploaded" /root/check/*.changes >/root/lintian.log 2>&1 || lintian_status=$?
cat /root/lintian.log
if [ $lintian_status -ne 0 ]; then
  echo "lintian FAILED with status $lintian_status (suppressed: $never_uploaded)"
  exit 1
fi
echo "lintian: clean but for $never_uploaded ($(took "$start"))"

# The installed package, as autopkgtest runs debian/tests/smoke with its Depends.
start=$(seconds)
echo "== debian/tests/smoke on the installed package"
apt_install /root/check/velmorix_*.deb xauth xdotool xvfb
(cd /tmp && bash "$source_dir/debian/tests/smoke") >/root/smoke.log 2>&1 ||
  { cat /root/smoke.log; echo "smoke test FAILED"; exit 1; }
grep '^ok' /root/smoke.log
apt-get remove -y -q velmorix >>/root/apt.log 2>&1
echo "smoke test: passed ($(took "$start"))"

start=$(seconds)
echo "== VELMORIX_WINDOWS=$VELMORIX_WINDOWS bash scripts/test.sh"
test_status=0
bash scripts/test.sh >/root/test.log 2>&1 || test_status=$?
# Each suite's closing lines: the fuzzer's statistics, ctest's summaries and failures.
grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs|[0-9]+% tests passed|Total Test time|The following tests|[[:space:]]+[0-9]+ - |Windows suite skipped)' /root/test.log || true
if [ $test_status -ne 0 ]; then
  echo "test.sh FAILED with status $test_status ($(took "$start")); its last lines:"
  tail -n 60 /root/test.log
  exit 1
fi
echo "test.sh: passed ($(took "$start"))"
EOF

echo "Debian $release ($suite), tree $commit, archive $archive, no locale set"
# A mount namespace of its own keeps these mounts from the rest of the machine, and a
# process namespace ends every process started inside when the steps end; the trap above
# checks both. The steps run in the background while the script waits for them, so that
# an interrupt reaches the trap at once, not when the steps end.
set +e
status_file=$cache/debian-$release.status
rm -f "$status_file"
{
# shellcheck disable=SC2016 # the inner script expands its own variables
unshare --mount --pid --fork --kill-child --propagation private /bin/bash -c '
  set -e
  root=$1; shift
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
  mount --bind "$root/dev/pts/ptmx" "$root/dev/ptmx"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/run"
  mount -t tmpfs tmpfs "$root/tmp"
  exec chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin "$@" /bin/bash /root/prove.sh
' steps "$root" VELMORIX_WINDOWS="${VELMORIX_WINDOWS:-0}" \
  ${VELMORIX_FUZZ_SECONDS:+VELMORIX_FUZZ_SECONDS=$VELMORIX_FUZZ_SECONDS}
  echo $? >"$status_file"
} 2>&1 | tee "$log" &
wait $!
status=$(cat "$status_file" 2>/dev/null || echo 1)
rm -f "$status_file"
set -e
for kept in run.log dh-nocheck.log dh-check.log lintian.log smoke.log test.log apt.log; do
  cp "$root/root/$kept" "$cache/debian-$release-$kept" 2>/dev/null || true
done
echo "Debian $release: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in $(took "$start");" \
  "logs in $cache/debian-$release{,-run,-dh-nocheck,-dh-check,-lintian,-smoke,-test,-apt}.log"
exit "$status"
