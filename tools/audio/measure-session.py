#!/usr/bin/python3
"""Records what a newcomer hears, through OpenAL Soft's wave writer, and measures it.

The game runs in a window that nobody sees (SDL_VIDEODRIVER=offscreen: a windowed run, so the
sound device opens; --headless never opens one), kept to the clock (--real-time), with
ALSOFT_CONF naming a configuration whose only driver is the wave writer. Sessions, each a
script of keys and clicks:
  journey  a first start: the splash, the consent dialog, the showroom, free roam on foot,
           boarding the parked sedan, full throttle from standstill among the traffic, braking,
           a crash into the kerb and the buildings, getting out;
  hatch, van, bike, sedan   free roam: board that vehicle, the music and the city's bed turned
           down (set lines), idle, then full throttle from standstill.
Printed: per stretch of the journey its loudness (RMS, dBFS) and the share of silent seconds
(a second whose RMS is under -60 dBFS); the engine's fundamental frequency against the
vehicle's speed through the run from standstill and their correlation; each vehicle's
fundamental idling and at full throttle. With --spectrograms DIR it draws the drive's and the
menu's spectrograms (sox) into DIR.

usage: tools/audio/measure-session.py [--build build] [--out DIR] [--spectrograms docs]
Needs sox and numpy: tools/audio/install-deps.sh installs them.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile

import numpy as np

RATE = 22050
SILENT_DB = -60.0


class Session:
    """A script built line by line, keeping the game time each line runs at."""

    def __init__(self):
        self.lines = []
        self.t = 0.0
        self.marks = []    # (name, start, end)
        self.probes = []   # (time, label) of print lines
        self._open = None

    def add(self, *lines):
        for line in lines:
            self.lines.append(line)
            words = line.split()
            if words and words[0] == "wait":
                self.t += float(words[1])
            elif words and words[0] == "frames":
                self.t += int(words[1]) / 60.0
            elif words and words[0] == "print":
                self.probes.append((self.t, line))

    def wait(self, seconds, vehicle=None, every=0.25):
        """Waits; with a vehicle, prints its speed and its motor's pitch every `every` seconds."""
        if not vehicle:
            self.add("wait %g" % seconds)
            return
        steps = int(round(seconds / every))
        for _ in range(steps):
            self.add("wait %g" % every, "print %s AIVehicle.vehicleSpeed" % vehicle,
                     "print %s/EngineVoice AudioSource.pitch" % vehicle)

    def begin(self, name):
        self.end()
        self._open = (name, self.t)

    def end(self):
        if self._open:
            self.marks.append((self._open[0], self._open[1], self.t))
            self._open = None

    def text(self):
        self.end()
        return "\n".join(self.lines + ["quit"]) + "\n"


# Where the player stands to walk into each parked vehicle's handle zone (a step away from it).
BOARD_FROM = {"ParkedSedan": (-104.24, -4.3), "ParkedHatch": (39.81, 65.4), "ParkedVan": (111.685, -6.0),
              "ParkedBike": (-31.3, -4.5)}


def board(s, vehicle):
    """Walks into the vehicle's handle zone and holds F through the boarding (a car's hint put
    away first: the first handle zone shows it)."""
    x, z = BOARD_FROM[vehicle]
    s.add("teleport Player %g 0.1 %g" % (x, z), "wait 0.5", "key down up", "wait 1.0", "key up up", "wait 0.3",
          "expect HUD/Controls/GetIn active")
    bike = vehicle == "ParkedBike"
    if not bike:
        s.add("click HUD/VehicleHint/Ok", "frames 1")
    s.add("key down f", "wait %g" % (2.2 if bike else 4.2), "key up f", "wait 0.3",
          "expect %s AIVehicle.vehicleStatus == Player" % vehicle)


def journey():
    s = Session()
    s.begin("splash")
    s.wait(6.2)
    s.begin("consent")
    s.add("expect Consent/Dialog active", "click Consent/Dialog/Yes")
    s.wait(4.2)
    s.begin("showroom")
    s.add("expect Menu active")
    for _ in range(3):
        s.wait(2.0)
        s.add("click Menu/Next")
    s.wait(2.0)
    s.add("click Menu/Prev", "click Menu/Prev", "click Menu/Prev", "click Menu/Select")
    s.wait(1.0)
    s.add("click Menu/Play")
    s.begin("loading")
    s.wait(0.5)
    s.add("frames 2")
    s.wait(5.2)
    s.begin("on foot")
    s.add("key down up")
    s.wait(8.0)
    s.add("key up up")
    s.wait(1.0)
    s.begin("boarding")
    board(s, "ParkedSedan")
    s.begin("full throttle")
    s.add("key down up")
    s.wait(12.0, vehicle="ParkedSedan")
    s.add("key up up")
    s.begin("braking")
    s.add("key down down")
    s.wait(2.5, vehicle="ParkedSedan")
    s.add("key up down", "key down space")
    s.wait(2.0)
    s.add("key up space")
    s.begin("crash")
    # Back on the street it started from, the parked hatchback 35 m up it: full throttle into it.
    s.add("teleport ParkedSedan -102.55 0.6 -40", "teleport ParkedHatch -102.55 0.6 -5", "key down up")
    s.wait(5.0, vehicle="ParkedSedan")
    s.add("key up up")
    s.wait(2.0)
    s.begin("getting out")
    s.add("key down f", "frames 3", "key up f")
    s.wait(3.0)
    return s


def vehicle_run(vehicle):
    s = Session()
    s.add("frames 2")
    s.wait(5.2)
    board(s, vehicle)
    # The engine alone: the music and the city's bed down.
    seat = "PlayerSeat" if vehicle == "ParkedBike" else "Seat"
    s.add("set %s/%s/Player AudioSource.volume 0" % (vehicle, seat), "set MainCamera AmbientBed.bedVolume 0",
          "set MainCamera AmbientBed.windVolume 0")
    s.begin("idle")
    s.wait(2.0)
    s.begin("throttle")
    s.add("key down up")
    s.wait(8.0, vehicle=vehicle)
    s.add("key up up")
    return s


def run(build, session, out, name, scene=None):
    """Plays a session; returns (samples, the recording's clock, printed values)."""
    os.makedirs(out, exist_ok=True)
    wav = os.path.join(out, name + ".wav")
    conf = os.path.join(out, name + ".conf")
    script = os.path.join(out, name + ".script")
    data = tempfile.mkdtemp(prefix="citydrive-sound-")
    with open(conf, "w") as f:
        f.write("[general]\ndrivers=wave\nfrequency=%d\nchannels=stereo\n[wave]\nfile=%s\n" % (RATE, wav))
    with open(script, "w") as f:
        f.write(session.text())
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_CONF=conf)
    env.pop("ALSOFT_DRIVERS", None)
    cmd = [os.path.join(build, "game", "citydrive"), "--data-dir", data, "--real-time", "--seed", "1",
           "--window", "640x360", "--script", script]
    if scene:
        cmd += ["--scene", scene]
    done = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("%s: the game ended with %d:\n%s%s" % (name, done.returncode, done.stdout[-2000:], done.stderr[-2000:]))
    # Where each game time is in the recording: the device clock at a game time, and the log
    # notes the device's own clock whenever the game fell behind it (or caught up).
    notes = []
    with open(os.path.join(data, "citydrive.log")) as f:
        for line in f:
            m = re.match(r"\[\d+ ([\d.]+)\] info: sound device (open|clock ([\d.]+) s)", line)
            if m:
                notes.append((float(m.group(1)), float(m.group(3) or 0.0)))
    if not notes:
        sys.exit("%s: the log does not say the sound device opened" % name)
    clock = Clock(notes)
    speeds = [float(m.group(1)) for m in re.finditer(r"vehicleSpeed = ([-\d.e]+)", done.stdout)]
    pitches = [float(m.group(1)) for m in re.finditer(r"AudioSource.pitch = ([-\d.e]+)", done.stdout)]
    raw = subprocess.run(["sox", "-V1", wav, "-t", "raw", "-e", "floating-point", "-b", "32", "-c", "1", "-"],
                         capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype=np.float32), clock, list(zip(speeds, pitches))


class Clock:
    """Game time to seconds into the recording."""

    def __init__(self, notes):
        self.notes = notes  # (game time, device seconds), in order

    def __call__(self, game):
        at, device = self.notes[0]
        for g, d in self.notes:
            if g <= game:
                at, device = g, d
        return device + (game - at)

    def __str__(self):
        return "the device opened at %.2f s of game time, %d notes of its clock" % (self.notes[0][0], len(self.notes) - 1)


def piece(samples, clock, start, end):
    a = max(0, int(clock(start) * RATE))
    b = max(a, int(clock(end) * RATE))
    return samples[a:b]


def db(x):
    rms = math.sqrt(float(np.mean(np.square(x, dtype=np.float64)))) if len(x) else 0.0
    return 20 * math.log10(rms) if rms > 1e-12 else -200.0


def silent_share(x):
    seconds = [x[i:i + RATE] for i in range(0, len(x) - RATE // 2, RATE)]
    if not seconds:
        return 0.0
    return sum(1 for s in seconds if db(s) < SILENT_DB) / len(seconds)


def fundamental(x, low=25.0, high=260.0):
    """The engine's fundamental: the strongest partial in the motors' band (their firing rate is
    their loudest partial; the horns and the music's melody lie above it)."""
    if len(x) < RATE // 8:
        return float("nan")
    n = 1 << 16
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x)), n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    band = (freqs >= low) & (freqs <= high)
    peak = float(freqs[band][np.argmax(spectrum[band])])
    # The strongest partial may be an overtone: a partial at a half or a third of it, half as
    # strong or more, is the fundamental.
    top = spectrum[band].max()
    for k in (3, 2):
        f = peak / k
        if f < low:
            continue
        near = (freqs >= f * 0.97) & (freqs <= f * 1.03)
        if spectrum[near].max() >= 0.5 * top:
            return float(freqs[near][np.argmax(spectrum[near])])
    return peak


def pitch_run(samples, clock, probe_times, values):
    """(speed, motor pitch, measured fundamental) at each probe."""
    out = []
    for t, (speed, pitch) in zip(probe_times, values):
        f = fundamental(piece(samples, clock, t - 0.25, t))
        if not math.isnan(f):
            out.append((speed, pitch, f))
    return np.array(out)


def within_gears(v, p, f):
    """The mean correlation of fundamental and speed within each gear (a gear ends where the
    motor's pitch falls)."""
    cuts = [0] + [i for i in range(1, len(p)) if p[i] < p[i - 1] - 0.1] + [len(p)]
    rs = [np.corrcoef(v[a:b], f[a:b])[0, 1] for a, b in zip(cuts, cuts[1:]) if b - a >= 4]
    return float(np.mean(rs)) if rs else float("nan")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default="build")
    ap.add_argument("--out", default=os.path.join(tempfile.gettempdir(), "citydrive-sound"))
    ap.add_argument("--spectrograms", help="draw the drive's and the menu's spectrograms into this folder")
    ap.add_argument("--skip-vehicles", action="store_true", help="only the journey")
    args = ap.parse_args()

    s = journey()
    samples, clock, values = run(args.build, s, args.out, "journey")
    print("journey: %.1f s recorded (%s)" % (len(samples) / RATE, clock))
    print("%-14s %8s %8s %8s" % ("stretch", "seconds", "dBFS", "silent"))
    for name, start, end in s.marks:
        x = piece(samples, clock, start, end)
        print("%-14s %8.1f %8.1f %7.0f%%" % (name, end - start, db(x), 100 * silent_share(x)))

    # The engine's pitch against the speed through the run from standstill.
    run_start, run_end = next((a, b) for n, a, b in s.marks if n == "full throttle")
    times = [t for t, line in s.probes if "vehicleSpeed" in line]
    inside = [i for i, t in enumerate(times) if run_start < t <= run_end]
    r = pitch_run(samples, clock, [times[i] for i in inside], [values[i] for i in inside])
    if len(r) > 2:
        v, p, f = r.T
        print("full throttle from standstill: speed %.0f..%.0f, fundamental %.0f..%.0f Hz" % (v.min(), v.max(), f.min(), f.max()))
        print("  correlation of the fundamental with the speed %.2f overall, %.2f within a gear (mean), with the"
              " motor's pitch %.2f; fundamental / pitch = %.1f Hz (median)" % (
                  np.corrcoef(v, f)[0, 1], within_gears(v, p, f), np.corrcoef(p, f)[0, 1], np.median(f / p)))
        print("  speed/fundamental each half second: " + ", ".join("%.0f/%.0f" % (a, c) for a, _, c in r[1::2]))

    if args.spectrograms:
        os.makedirs(args.spectrograms, exist_ok=True)
        wav = os.path.join(args.out, "journey.wav")
        menu = next((a, b) for n, a, b in s.marks if n == "showroom")
        drive_start = next(a for n, a, b in s.marks if n == "boarding")
        drive_end = next(b for n, a, b in s.marks if n == "crash")
        for file, (a, b), title, rate in (
                ("sound-menu.png", (0.0, menu[1]), "City Drive: splash, consent and showroom", None),
                ("sound-drive.png", (drive_start, drive_end),
                 "City Drive: boarding, full throttle, braking, crash (0-2 kHz)", "4k")):
            cmd = ["sox", "-V1", wav, "-n", "remix", "-", "trim", "%.2f" % max(0.0, clock(a)), "%.2f" % (clock(b) - clock(a))]
            if rate:
                cmd += ["rate", rate]
            cmd += ["spectrogram", "-x", "1000", "-y", "400", "-z", "90", "-t", title,
                    "-o", os.path.join(args.spectrograms, file)]
            subprocess.run(cmd, check=True)
        print("spectrograms in " + args.spectrograms)

    if args.skip_vehicles:
        return
    print("%-12s %8s %14s %10s %12s %12s" % ("vehicle", "idle Hz", "throttle Hz", "top at", "corr gear", "corr pitch"))
    for vehicle in ("ParkedHatch", "ParkedSedan", "ParkedVan", "ParkedBike"):
        s = vehicle_run(vehicle)
        samples, clock, values = run(args.build, s, args.out, vehicle, scene="GamePlay1")
        idle = next((a, b) for n, a, b in s.marks if n == "idle")
        idle_hz = fundamental(piece(samples, clock, idle[0] + 0.5, idle[1]))
        r = pitch_run(samples, clock, [t for t, l in s.probes if "vehicleSpeed" in l], values)
        v, p, f = r.T
        top = int(np.argmax(f))
        print("%-12s %8.0f %8.0f..%-5.0f %10.0f %12.2f %12.2f   (each second: %s Hz)" % (
            vehicle, idle_hz, f.min(), f.max(), v[top], within_gears(v, p, f), np.corrcoef(p, f)[0, 1],
            ", ".join("%.0f" % h for h in f[3::4])))


if __name__ == "__main__":
    main()
