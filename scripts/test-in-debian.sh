#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Proves the committed tree in a clean Debian system of the given release: a minimal system
# made by debootstrap (--variant=minbase) from the archive apt uses on this machine, the
# tree of HEAD copied in, and the README's two commands run there as a new user would run
# them. Prints each suite's summary and the time each step took. Needs root and debootstrap.
# Usage: scripts/test-in-debian.sh 12|13
#   The base system is made once and kept as a tarball in ~/.cache/velmorix (under
#   $XDG_CACHE_HOME when set); every run starts from a fresh copy of it.
#   VELMORIX_WINDOWS is passed on to scripts/test.sh, 0 unless given: the Windows suite is
#   proved by its own run. VELMORIX_FUZZ_SECONDS is passed on too, and so is LANG: without
#   it the steps run in the C locale, as in a bare debootstrap, with it as on a system
#   installed with a language (LANG=C.UTF-8).
# Not part of CI: it installs a whole toolchain into the new system; 11 to 14 minutes a run
# on 8 cores.
set -euo pipefail

case "${1:-}" in
  12) suite=bookworm ;;
  13) suite=trixie ;;
  *) echo "usage: $0 12|13" >&2; exit 2 ;;
esac
release=$1
if [ "$(id -u)" -ne 0 ]; then
  exec sudo --preserve-env=VELMORIX_WINDOWS,VELMORIX_FUZZ_SECONDS,XDG_CACHE_HOME,LANG bash "$0" "$@"
fi
command -v debootstrap >/dev/null || {
  echo "debootstrap is missing: apt-get install debootstrap" >&2
  exit 1
}
tree=$(git -C "$(dirname "$0")/.." rev-parse --show-toplevel)
commit=$(git -C "$tree" rev-parse --short HEAD)

# The archive: the one apt's own configuration names for the Debian release of this
# machine (its suite without a dash: not -updates, not -security).
# shellcheck disable=SC2016 # apt's own $(...) fields, not the shell's
archive=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE) $(IDENTIFIER)' 2>/dev/null |
  awk '$3 == "Packages" && $2 !~ /-/ { print $1; exit }')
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
  exit $status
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
mkdir -p "$root/root/velmorix"
git -C "$tree" archive HEAD | tar -x -C "$root/root/velmorix"

# The steps, run as root in the new system.
cat >"$root/root/prove.sh" <<'EOF'
set -uo pipefail
cd /root/velmorix
seconds() { date +%s; }
took() { local s=$(($(seconds) - $1)); printf '%d min %02d s' $((s / 60)) $((s % 60)); }

start=$(seconds)
echo "== bash scripts/run.sh"
bash scripts/run.sh >/root/run.log 2>&1
run_status=$?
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

start=$(seconds)
echo "== VELMORIX_WINDOWS=$VELMORIX_WINDOWS bash scripts/test.sh"
bash scripts/test.sh >/root/test.log 2>&1
test_status=$?
# Each suite's closing lines: the fuzzer's statistics, ctest's summaries and failures.
grep -E '^(stat::number_of_executed_units|Done [0-9]+ runs|[0-9]+% tests passed|Total Test time|The following tests|[[:space:]]+[0-9]+ - |Windows suite skipped)' /root/test.log
if [ $test_status -ne 0 ]; then
  echo "test.sh FAILED with status $test_status ($(took "$start")); its last lines:"
  tail -n 60 /root/test.log
  exit 1
fi
echo "test.sh: passed ($(took "$start"))"
EOF

echo "Debian $release ($suite), tree $commit, archive $archive, locale ${LANG:-C}"
# A mount namespace of its own keeps these mounts from the rest of the machine, and a
# process namespace ends every process started inside when the steps end; the trap above
# checks both. The steps run in the background while the script waits for them, so that
# an interrupt reaches the trap at once, not when the steps end.
set +e
status_file=$cache/debian-$release.status
rm -f "$status_file"
{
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
  ${VELMORIX_FUZZ_SECONDS:+VELMORIX_FUZZ_SECONDS=$VELMORIX_FUZZ_SECONDS} ${LANG:+LANG=$LANG}
  echo $? >"$status_file"
} 2>&1 | tee "$log" &
wait $!
status=$(cat "$status_file" 2>/dev/null || echo 1)
rm -f "$status_file"
set -e
for kept in run.log test.log; do
  cp "$root/root/$kept" "$cache/debian-$release-$kept" 2>/dev/null || true
done
echo "Debian $release: $([ "$status" -eq 0 ] && echo passed || echo FAILED) in $(took "$start");" \
  "logs in $cache/debian-$release{,-run,-test}.log"
exit "$status"
