#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a recording costs: `kalvira --record` for every format, of Latin and Arabic texts of
30,000 characters at 1 ms and 2,000 at 100 ms, at the panel's size and at 1920x1080 zoomed 4x:
the seconds of video made a second of wall time, the CPU time, the file's size and the peak
memory (/usr/bin/time), and the peak of a 10-minute recording beside a 30-second one's.

Side by side, in the same invocation: the ffmpeg program encoding the same frames fed raw
(-f rawvideo, decoded from the program's own lossless recording) with the encoders' settings,
and for GIF also its two passes of palettegen and paletteuse; at 1920x1080 the first 10 s only,
whose raw frames still fit in memory. And the way a user would otherwise get the video: the live
window under Xvfb, run with --start, captured by ffmpeg -f x11grab at 60 fps into each format;
of its lossless capture, how many frames show another display than a full repaint at their time.

Usage: record_bench.py [--build DIR] [--quick] [--csv FILE]
--quick leaves out the 1920x1080 cases, the 10-minute recordings and the live window.
"""
import argparse
import csv
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

LATIN = "Labas rytas pasauli "
ARABIC = ("\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 \u0628\u0650\u0643\u064F"
          "\u0645\u0652 \u0641\u0650\u064A ")
FORMATS = ["mp4", "webm", "gif", "apng", "webp"]
# The frames a second of each format's recordings, 60 unless named.
FPS = {"gif": 50}
HOLD_S = 2
PANEL = (380, 134)
LARGE = ["--size", "1920x1080", "--zoom", "4"]
# The encoders' own settings (src/record/RecordingFormat.cpp, WebpEncoder.cpp), for ffmpeg.
FFMPEG_SETTINGS = {
    "mp4": ["-vf", "scale=out_color_matrix=bt601:out_range=tv", "-pix_fmt", "yuv420p",
            "-c:v", "libx264", "-preset", "veryfast", "-crf", "6", "-bf", "0", "-threads", "2",
            "-rc-lookahead", "10", "-colorspace", "smpte170m", "-color_range", "tv",
            "-movflags", "+faststart"],
    "webm": ["-vf", "scale=out_color_matrix=bt601:out_range=tv", "-pix_fmt", "yuv420p",
             "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-lossless", "1",
             "-row-mt", "1", "-threads", "2", "-lag-in-frames", "0"],
    "gif": ["-c:v", "gif", "-gifflags", "+offsetting+transdiff", "-loop", "0"],
    "apng": ["-pix_fmt", "rgb24", "-c:v", "apng", "-compression_level", "1", "-plays", "0"],
    "webp": ["-c:v", "libwebp_anim", "-lossless", "1", "-compression_level", "4",
             "-quality", "75", "-loop", "0"],
}
GIF_TWO_PASS = ["-filter_complex", "[0:v]split[a][b];[a]palettegen[p];[b][p]paletteuse",
                "-c:v", "gif", "-loop", "0"]


def text_of(words, characters):
    text = ""
    while len(text) + len(words) <= characters:
        text += words
    return text


class Bench:
    def __init__(self, build, folder):
        self.program = os.path.join(build, "src", "app", "kalvira")
        self.reference = os.path.join(build, "tests", "record", "record_reference")
        self.folder = folder
        self.rows = []
        self.environment = {k: v for k, v in os.environ.items()
                            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.environment["XDG_RUNTIME_DIR"] = folder

    def text_file(self, name, words, characters):
        path = os.path.join(self.folder, f"{name}.txt")
        if not os.path.exists(path):
            with open(path, "w", encoding="utf-8") as out:
                out.write(text_of(words, characters))
        return path

    def timed(self, command, **kwargs):
        """Runs command; its wall and CPU seconds and peak memory in MiB."""
        report = os.path.join(self.folder, "time.txt")
        subprocess.run(["/usr/bin/time", "-o", report, "-f", "%e %U %S %M"] + command,
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       **kwargs)
        with open(report) as lines:
            wall, user, system, kib = lines.read().split()[-4:]
        return float(wall), float(user) + float(system), int(kib) / 1024

    def record(self, text, interval, fmt, options=(), name="run"):
        target = os.path.join(self.folder, f"{name}.{fmt}")
        wall, cpu, peak = self.timed([self.program, "--text-file", text, "--interval",
                                      str(interval), "--record", target, *options],
                                     env=self.environment)
        with open(text, "rb") as data:
            length = len(data.read()) * interval / 1000 + HOLD_S
        return target, {"video_s": length, "wall_s": wall, "cpu_s": cpu, "peak_mib": peak,
                        "size_kib": os.path.getsize(target) / 1024}

    def add(self, **row):
        self.rows.append(row)
        speed = row["video_s"] / row["wall_s"] if row["wall_s"] else float("inf")
        print(f"{row['who']:<22} {row['text']:<16} {row['size']:<10} {row['format']:<5} "
              f"{row['video_s']:7.1f} s video {speed:7.1f}x  CPU {row['cpu_s']:6.2f} s  "
              f"{row['size_kib']:9.0f} KiB  peak {row['peak_mib']:6.1f} MiB"
              + (f"  {row['note']}" if row.get("note") else ""), flush=True)

    def raw_frames(self, source, size):
        """The frames of a lossless recording, raw, in memory's own file system when it fits."""
        room = "/dev/shm" if os.path.isdir("/dev/shm") else self.folder
        raw = os.path.join(room, f"kalvira-bench-{os.getpid()}.raw")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-i", source, "-fps_mode", "passthrough",
                        "-f", "rawvideo", "-pix_fmt", "bgra", raw], check=True)
        return raw, os.path.getsize(raw) // (size[0] * size[1] * 4)

    def ffmpeg(self, raw, size, fps, fmt, settings, video_s, label, text, size_name):
        target = os.path.join(self.folder, f"ffmpeg.{fmt}")
        wall, cpu, peak = self.timed(["ffmpeg", "-v", "error", "-y", "-f", "rawvideo",
                                      "-pix_fmt", "bgra", "-s", f"{size[0]}x{size[1]}",
                                      "-framerate", str(fps), "-i", raw, *settings, target])
        self.add(who=label, text=text, size=size_name, format=fmt, video_s=video_s,
                 wall_s=wall, cpu_s=cpu, peak_mib=peak,
                 size_kib=os.path.getsize(target) / 1024)

    def side_by_side(self, text, text_name, options, size, size_name, formats):
        """The program's recordings of text at 1 ms against ffmpeg's of the same frames, raw,
        decoded from its lossless APNG at the format's rate."""
        with open(text, "rb") as data:
            video_s = len(data.read()) / 1000 + HOLD_S
        for fps in sorted({FPS.get(fmt, 60) for fmt in formats}):
            source, _ = self.record(text, 1, "apng", (*options, "--fps", str(fps)),
                                    name="frames")
            raw, frames = self.raw_frames(source, size)
            try:
                for fmt in (f for f in formats if FPS.get(f, 60) == fps):
                    _, ours = self.record(text, 1, fmt, options)
                    self.add(who="kalvira", text=text_name, size=size_name, format=fmt,
                             note=f"{frames} frames", **ours)
                    self.ffmpeg(raw, size, fps, fmt, FFMPEG_SETTINGS[fmt], video_s,
                                "ffmpeg, raw frames", text_name, size_name)
                    if fmt == "gif":
                        self.ffmpeg(raw, size, fps, fmt, GIF_TWO_PASS, video_s,
                                    "ffmpeg, palettegen", text_name, size_name)
            finally:
                os.unlink(raw)


def idle_window_peak(bench, display):
    """The window's memory, idle, under the X server display."""
    app = subprocess.Popen([bench.program], env=dict(bench.environment, DISPLAY=display),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(3)
    with open(f"/proc/{app.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM"))
    app.terminate()
    app.wait()
    return peak / 1024


def start_x_server(folder):
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                               "-nolisten", "tcp"], pass_fds=(write,),
                              stderr=subprocess.DEVNULL)
    os.close(write)
    number = os.read(read, 16).decode().strip()
    os.close(read)
    display = f":{number}"
    manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=display),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    return display, [manager, server]


def shown_window(display):
    """The window, once the window manager has framed it, and where the inside of its display
    is on the screen."""
    environment = dict(os.environ, DISPLAY=display)
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kalvira$"],
                               capture_output=True, text=True, env=environment).stdout.split()
        framed = found and " = " in subprocess.run(
            ["xprop", "-id", found[0], "_NET_FRAME_EXTENTS"], capture_output=True, text=True,
            env=environment).stdout
        if framed:
            time.sleep(0.5)
            info = subprocess.run(["xwininfo", "-id", found[0]], capture_output=True, text=True,
                                  env=environment).stdout
            x = int(info.split("Absolute upper-left X:")[1].split()[0])
            y = int(info.split("Absolute upper-left Y:")[1].split()[0])
            return found[0], x + 9, y + 9
        time.sleep(0.1)
    raise RuntimeError("the window did not show")


def live_window(bench, text, text_name, formats):
    """The window under Xvfb, its run started with a click on Pradeti as a user starts one (the
    focus then leaves the display, which shows no caret), captured as it types into each
    format."""
    display, servers = start_x_server(bench.folder)
    environment = dict(bench.environment, DISPLAY=display)
    try:
        idle = idle_window_peak(bench, display)
        print(f"the idle window's peak: {idle:.1f} MiB", flush=True)
        with open(text, "rb") as data:
            video_s = len(data.read()) / 1000
        for fmt in formats:
            target = os.path.join(bench.folder, f"live.{fmt}")
            app = subprocess.Popen([bench.program, "--text-file", text, "--interval", "1",
                                    "--wrap"], env=environment, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
            window, x, y = shown_window(display)
            capture = subprocess.Popen(["ffmpeg", "-v", "error", "-y", "-f", "x11grab",
                                        "-draw_mouse", "0", "-framerate", "60", "-video_size",
                                        f"{PANEL[0]}x{PANEL[1]}", "-i", f"{display}+{x},{y}",
                                        *FFMPEG_SETTINGS[fmt], target], stdin=subprocess.PIPE)
            subprocess.run(["xdotool", "mousemove", "--window", window, "157", "220", "click",
                            "1"], env=environment, check=True)
            # The run, and a little more for its last frames to reach the screen.
            time.sleep(video_s + 0.5)
            capture.communicate(b"q")
            app.terminate()
            app.wait()
            note = differing_frames(bench, text, target) if fmt == "apng" else ""
            bench.add(who="live window, x11grab", text=text_name, size="panel", format=fmt,
                      video_s=video_s, wall_s=video_s, cpu_s=float("nan"),
                      peak_mib=float("nan"), size_kib=os.path.getsize(target) / 1024, note=note)
    finally:
        for process in servers:
            process.send_signal(signal.SIGTERM)
            process.wait()


def differing_frames(bench, text, capture):
    """How many captured frames of the run show another display than a full repaint of the bytes
    due at their time, the capture's clock set to the run's by the median of the frames' offsets,
    and how many show no display of the run at all."""
    frame_bytes = PANEL[0] * PANEL[1] * 4
    raw = subprocess.run(["ffmpeg", "-v", "error", "-i", capture, "-fps_mode", "passthrough",
                          "-f", "rawvideo", "-pix_fmt", "bgra", "-"], capture_output=True,
                         check=True).stdout
    digests = [hashlib.sha1(raw[i:i + frame_bytes]).digest()
               for i in range(0, len(raw), frame_bytes)]
    with open(text, "rb") as data:
        length = len(data.read())
    expected = subprocess.run([bench.reference, text, f"{PANEL[0]}x{PANEL[1]}", "1", "1",
                               os.path.join(bench.folder, "colours.txt")],
                              input="".join(f"{n}\n" for n in range(length + 1)).encode(),
                              capture_output=True, check=True,
                              env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    # Each display of the run, to the bytes it shows; a byte that shows nothing new keeps the
    # count before it.
    shown = {}
    for n in range(length + 1):
        shown.setdefault(hashlib.sha1(expected[n * frame_bytes:(n + 1) * frame_bytes]).digest(), n)
    during = [(i, shown.get(d)) for i, d in enumerate(digests)
              if shown.get(d) not in (0, shown.get(hashlib.sha1(expected[-frame_bytes:]).digest()))]
    if not during:
        return "no frame showed the run"
    offsets = sorted(n - i * 1000 / 60 for i, n in during if n is not None)
    if not offsets:
        return f"none of its {len(during)} frames shows a display of the run"
    offset = offsets[len(offsets) // 2]
    due = {}
    for n in range(length + 1):
        due[n] = shown[hashlib.sha1(expected[n * frame_bytes:(n + 1) * frame_bytes]).digest()]
    behind = [due[min(length, max(0, round(offset + i * 1000 / 60)))] - n
              for i, n in during if n is not None]
    differ = sum(1 for d in behind if d != 0) + sum(1 for _, n in during if n is None)
    unknown = sum(1 for _, n in during if n is None)
    spread = sorted(abs(d) for d in behind)
    return (f"of {len(during)} frames during the run, {differ} differ from the display due at "
            f"their time (by a median {spread[len(spread) // 2]} and at most {spread[-1]} bytes), "
            f"{unknown} from every display of the run")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--csv")
    arguments = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="kalvira-record-bench-")
    try:
        bench = Bench(os.path.abspath(arguments.build), folder)
        texts = [("latin 30000 1 ms", bench.text_file("latin30k", LATIN, 30000), 1),
                 ("arabic 30000 1 ms", bench.text_file("arabic30k", ARABIC, 30000), 1),
                 ("latin 2000 100 ms", bench.text_file("latin2k", LATIN, 2000), 100),
                 ("arabic 2000 100 ms", bench.text_file("arabic2k", ARABIC, 2000), 100)]
        sizes = [("panel", ())] + ([] if arguments.quick else [("1920x1080", LARGE)])
        print("-- every case, with kalvira --record", flush=True)
        for size_name, options in sizes:
            for text_name, text, interval in texts:
                for fmt in FORMATS:
                    _, row = bench.record(text, interval, fmt, options)
                    bench.add(who="kalvira", text=text_name, size=size_name, format=fmt, **row)
        print("-- against ffmpeg fed the same frames raw", flush=True)
        bench.side_by_side(texts[0][1], texts[0][0], (), PANEL, "panel", FORMATS)
        if not arguments.quick:
            first_10s = bench.text_file("latin10k", LATIN, 10000)
            bench.side_by_side(first_10s, "latin 10000 1 ms", LARGE, (1920, 1080), "1920x1080",
                               FORMATS)
            print("-- memory: a 10-minute recording beside the 30-second one above", flush=True)
            ten_minutes = bench.text_file("latin600k", LATIN, 600000)
            for fmt in FORMATS:
                _, row = bench.record(ten_minutes, 1, fmt)
                bench.add(who="kalvira", text="latin 600000 1 ms", size="panel", format=fmt,
                          **row)
            print("-- the live window under Xvfb, captured by ffmpeg -f x11grab", flush=True)
            live_window(bench, texts[0][1], texts[0][0] + " wrapped", FORMATS)
        if arguments.csv:
            with open(arguments.csv, "w", newline="") as out:
                columns = ["who", "text", "size", "format", "video_s", "wall_s", "cpu_s",
                           "size_kib", "peak_mib", "note"]
                writer = csv.DictWriter(out, columns, extrasaction="ignore")
                writer.writeheader()
                writer.writerows(bench.rows)
    finally:
        shutil.rmtree(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
