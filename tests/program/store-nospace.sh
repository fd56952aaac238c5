#!/usr/bin/env bash
# Progress on a data folder that cannot be written is read and played in memory, never taken
# for damage: a full disk (a 1 MB tmpfs filled with dd) and a read-only folder (a read-only
# bind mount) holding a player's progress, each started at the showroom. The player is told
# once; the file stays as it was; once the folder can be written again the progress is there.
# Needs mounting (root); skips with a message where it is not allowed.
# usage: store-nospace.sh BINARY
set -u
bin=$1
root=$(mktemp -d)
mounts=()
cleanup() {
  for m in "${mounts[@]}"; do umount "$m" 2>/dev/null; done
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

cat > "$root/progress.script" <<'S'
pref set int Scores 14321
pref set int NextButton3 1
pref set int chk 1
S
cat > "$root/showroom.script" <<'S'
frames 2
expect Menu MainMenu.score == 14321
expect Menu/CoinBox/Coins Text.text == 14321
pref get NextButton3
expect-log "pref NextButton3 = 1"
# Buying in memory: the coins go, the vehicle is owned for this session.
click Menu/Next
click Menu/Buy
expect Menu MainMenu.score == 4321
pref get NextButton1
expect-log "pref NextButton1 = 1"
S
printf 'frames 1\npref get Scores\npref get NextButton1\n' > "$root/after.script"

# Checks one start on a folder that cannot be written.
check_start() {  # what folder
  local what=$1 dir=$2
  cp "$dir/prefs.db" "$root/before.db"
  out=$("$bin" --headless --data-dir "$dir" --scene MainMenu --script "$root/showroom.script" 2>&1) ||
    { echo "$out" >&2; fail "$what: the showroom did not play with the stored progress"; }
  echo "$out" | grep -qi "damaged" && fail "$what: taken for damage: $(echo "$out" | grep -i damaged)"
  ls "$dir" | grep -q damaged && fail "$what: the store was moved aside: $(ls "$dir")"
  told=$(echo "$out" | grep -c "progress cannot be saved")
  [ "$told" -eq 1 ] || fail "$what: the player was told $told times (once expected): $out"
  cmp -s "$dir/prefs.db" "$root/before.db" || fail "$what: the stored file changed"
  echo "$what: $(echo "$out" | grep -m1 "preference store")"
}

# 1. A full disk.
full=$root/full
mkdir -p "$full"
mount -t tmpfs -o size=1m tmpfs "$full" 2>/dev/null || skip "cannot mount a tmpfs here (needs root)"
mounts+=("$full")
"$bin" --headless --data-dir "$full" --scene Sandbox --script "$root/progress.script" > /dev/null 2>&1 ||
  fail "cannot write the progress on the tmpfs"
dd if=/dev/zero of="$full/filler" bs=4k > /dev/null 2>&1
check_start "full disk" "$full"
rm "$full/filler"
out=$("$bin" --headless --data-dir "$full" --scene Sandbox --script "$root/after.script" 2>&1)
echo "$out" | grep -qx "pref Scores = 14321" || fail "full disk: with space back the progress is gone: $out"
echo "$out" | grep -qx "pref NextButton1 absent" || fail "full disk: a purchase made in memory was saved: $out"

# 2. A read-only folder.
src=$root/src ro=$root/ro
mkdir -p "$src" "$ro"
"$bin" --headless --data-dir "$src" --scene Sandbox --script "$root/progress.script" > /dev/null 2>&1 ||
  fail "cannot write the progress"
mount --bind "$src" "$ro" 2>/dev/null || skip "cannot bind-mount here (needs root)"
mounts=("$ro" "${mounts[@]}")
mount -o remount,bind,ro "$ro" 2>/dev/null || skip "cannot remount read-only here"
check_start "read-only folder" "$ro"
umount "$ro"
mounts=("${mounts[@]:1}")
out=$("$bin" --headless --data-dir "$src" --scene Sandbox --script "$root/after.script" 2>&1)
echo "$out" | grep -qx "pref Scores = 14321" || fail "read-only folder: the progress is gone afterwards: $out"
echo "cannot write: ok"
