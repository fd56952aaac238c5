#!/usr/bin/env bash
# The settings survive a restart: one run changes them in the showroom's panel on a phone's
# screen (a finger drags the sound bar, taps Low and the left-handed control), the next run on
# the same data directory shows them in the panel and lays free roam's controls out with them.
# usage: settings-restart.sh BINARY
set -u
bin=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
run() { "$bin" --headless --phone --data-dir "$data" --scene "$1" --script "$2"; }

# The phone's screen is 1200 x 540 here: the sound bar's middle at (379, 158), 420 px long.
cat > "$data/change.script" <<'S'
frames 2
click Menu/SettingsButton
frames 2
touch 379 158
frames 2
touch 274 158
frames 2
release
frames 2
click Menu/Settings/Box/Low
click Menu/Settings/Box/LeftHanded
click Menu/Settings/Box/Done
pref get SoundVolume
pref get GraphicsQuality
pref get LeftHanded
print Menu/Settings/Box/Sound/Label Text.text
S
out=$(run MainMenu "$data/change.script") || fail "the changing run failed: $out"
echo "$out" | grep -qx "pref GraphicsQuality = 0" || fail "Low not stored: $out"
echo "$out" | grep -qx "pref LeftHanded = 1" || fail "left-handed not stored: $out"
sound=$(echo "$out" | sed -n 's/^pref SoundVolume = //p')
[ -n "$sound" ] || fail "the finger did not move the sound bar: $out"
shown=$(echo "$out" | sed -n 's/^Text.text = //p')
[ "$shown" != "Sound  80 %" ] || fail "the sound bar still shows the default"

cat > "$data/check.script" <<'S'
frames 2
click Menu/SettingsButton
frames 2
print Menu/Settings/Box/Sound/Label Text.text
print Menu/Settings/Box/LeftHanded/Label Text.text
print Menu/Settings/Box/Low Image.color
print Menu/Settings/Box/Medium Image.color
scene GamePlay1
wait 1
print HUD/Controls/Stick RectLayout.anchorMin
print HUD/Controls/Gas RectLayout.anchorMin
S
out=$(run MainMenu "$data/check.script") || fail "the second run failed: $out"
echo "$out" | grep -qxF "Text.text = $shown" || fail "the sound bar lost its value over a restart: $out"
echo "$out" | grep -qx "Text.text = Left-handed: On" || fail "left-handed lost: $out"
low=$(echo "$out" | grep "Image.color" | sed -n 1p) medium=$(echo "$out" | grep "Image.color" | sed -n 2p)
[ "$low" != "$medium" ] || fail "Low is not shown chosen: $low / $medium"
anchors=$(echo "$out" | grep "RectLayout.anchorMin")
[ "$(echo "$anchors" | sed -n 1p)" = "RectLayout.anchorMin = [1, 1]" ] || fail "the stick is not on the right: $anchors"
[ "$(echo "$anchors" | sed -n 2p)" = "RectLayout.anchorMin = [0, 1]" ] || fail "the gas pedal is not on the left: $anchors"
echo "settings kept: sound $sound, low graphics, left-handed"
