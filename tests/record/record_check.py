#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Records a run with the real program, with no display, and reads the file back with other tools
than made it: ffprobe for the stream and the frames' times, ffmpeg for the frames (and its psnr
filter, after libswscale's conversion to BT.601, for the lossy ones), Pillow for WebP, which
FFmpeg 5.1 cannot decode, and the containers' own fields for the loops and APNG's delays.

Which frames the file holds, and when, is worked out here from the text alone: tick k, typing
byte k, falls at k × interval; a frame at time t = n / fps shows every tick due by t; one is stored
at 0 and then at each grid frame by which a character was completed since the last; the file
lasts the run and the hold. Each frame is compared with record_reference's drawing of a display
holding those bytes: equal for APNG and WebP, equal for GIF where the frame has at most 256
colours (else 38 dB), and 45 dB of luma PSNR on every frame for MP4 and WebM.

Usage: record_check.py PROGRAM REFERENCE NAME FORMAT SAMPLE INTERVAL WRAP [OPTION VALUE]...
SAMPLE is mixed (every script of tests/text/ScriptSamples.h) or latin; WRAP 0 or 1; the options
are --fps, --size, --zoom and --hold, given to the program as they are.
"""
import codecs
import json
from fractions import Fraction
import math
import os
import re
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# The inside of the display in the window: 382 × 136 less its border.
PANEL = (380, 134)
DEFAULT_FPS = {"gif": 50}
CODECS = {"mp4": "h264", "webm": "vp9", "gif": "gif", "apng": "apng", "png": "apng",
          "webp": "webp"}
# Half the unit each container stores a time in, in seconds: MP4 and APNG store them exactly.
PRECISION = {"mp4": 0, "webm": Fraction(1, 2000), "gif": Fraction(1, 200), "apng": 0, "png": 0,
             "webp": Fraction(1, 2000)}


class Failure(Exception):
    pass


def sample(name):
    if name == "latin":
        return "Labas rytas, pasauli! Ąžuolas ėglė. " * 4
    path = os.path.join(HERE, "..", "text", "ScriptSamples.h")
    with open(path, encoding="utf-8") as header:
        table = header.read().split("scriptSamples{{", 1)[1].split("}};", 1)[0]
    lines = []
    for entry in re.finditer(r'\{"([^"]+)",((?:\s*u"[^"]*")+),\s*(?:true|false)\}', table):
        literal = "".join(re.findall(r'u"([^"]*)"', entry.group(2)))
        lines.append(codecs.decode(literal, "unicode_escape"))
    return " ".join(lines)


def timeline(data, interval, fps, hold_ms):
    """The stored frames as (start, bytes typed), and the end, in units of 1 / (1000 × fps) s."""
    tick = interval * fps
    end = (len(data) * interval + hold_ms) * fps
    frames = [(0, 0)]
    typed = 0
    while True:
        completing = next((k for k in range(typed + 1, len(data) + 1)
                           if k == len(data) or data[k] & 0xC0 != 0x80), None)
        if completing is None:
            break
        start = -(-completing * tick // 1000) * 1000
        if start >= end:
            break
        typed = min(len(data), start // tick)
        frames.append((start, typed))
    return frames, end


def in_hundredths(frames, end, fps):
    """A GIF's frames: times in hundredths, and none under two, which browsers play as ten. Where
    the end leaves the last frame less, it starts earlier, or takes the place of the one before."""
    per = 10 * fps
    frames = [((start + per // 2) // per * per, typed) for start, typed in frames]
    end = (end + per // 2) // per * per
    if end - frames[-1][0] < 2 * per:
        if len(frames) == 1:
            end = frames[0][0] + 2 * per
        elif end - frames[-2][0] >= 4 * per:
            frames[-1] = (end - 2 * per, frames[-1][1])
        else:
            frames[-2:] = [(frames[-2][0], frames[-1][1])]
    return frames, end


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"{os.path.basename(command[0])} ended with {result.returncode}: "
                      f"{result.stderr.decode(errors='replace')[-2000:]}")
    return result.stdout


def png_chunks(path):
    with open(path, "rb") as file:
        data = file.read()
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at + 8:at + 8 + length]
        at += 12 + length


def apng_times(path):
    """Each frame's delay from its fcTL chunk, exactly, and the plays from acTL."""
    delays, plays = [], None
    for kind, body in png_chunks(path):
        if kind == b"acTL":
            plays = struct.unpack(">II", body)[1]
        elif kind == b"fcTL":
            numerator, denominator = struct.unpack(">HH", body[20:24])
            delays.append(Fraction(numerator, denominator or 100))
    return delays, plays


def gif_loops(path):
    with open(path, "rb") as file:
        data = file.read()
    at = data.find(b"NETSCAPE2.0\x03\x01")
    return None if at < 0 else struct.unpack("<H", data[at + 13:at + 15])[0]


def probed(path):
    """The stream, each frame's start and duration in seconds as ffprobe reads them, in the
    stream's time base, and the file's length."""
    info = json.loads(run(["ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                           "stream=codec_name,width,height,pix_fmt,color_range,color_space,"
                           "time_base:frame=best_effort_timestamp,pkt_duration:format=duration",
                           "-of", "json", path]))
    stream = info["streams"][0]
    base = Fraction(stream["time_base"])
    frames = [(int(f["best_effort_timestamp"]) * base, int(f.get("pkt_duration", 0)) * base)
              for f in info["frames"]]
    return stream, frames, Fraction(info["format"].get("duration", "0"))


def decoded(path, width, height):
    raw = run(["ffmpeg", "-v", "error", "-i", path, "-fps_mode", "passthrough", "-f", "rawvideo",
               "-pix_fmt", "bgra", "-"])
    size = width * height * 4
    return [raw[i:i + size] for i in range(0, len(raw), size)]


def webp_frames(path):
    from PIL import Image, ImageSequence
    with Image.open(path) as image:
        frames = [(frame.convert("RGBA").tobytes("raw", "BGRA"), frame.info["duration"])
                  for frame in ImageSequence.Iterator(image)]
        return frames, image.info.get("loop"), image.size


def psnr(path, reference, size, pix_fmt, key):
    """Per frame, the psnr filter's KEY after both are converted to PIX_FMT by libswscale."""
    with tempfile.NamedTemporaryFile(suffix=".txt") as stats:
        width, height = size
        graph = (f"[0:v]setpts=N/TB,crop={width}:{height}:0:0,format={pix_fmt}[a];"
                 f"[1:v]setpts=N/TB,format={pix_fmt}[b];[a][b]psnr=stats_file={stats.name}")
        run(["ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "bgra", "-s",
             f"{width}x{height}", "-i", reference, "-lavfi", graph, "-fps_mode", "passthrough",
             "-f", "null", "-"])
        with open(stats.name) as lines:
            return [float(re.search(rf"\b{key}:(\S+)", line).group(1)) for line in lines]


def check_times(fmt, starts, durations, frames, end, fps):
    unit = 1000 * fps
    precision = PRECISION[fmt]
    frames = [(Fraction(start), typed) for start, typed in frames]
    end = Fraction(end)
    if len(starts) != len(frames):
        raise Failure(f"{len(starts)} frames, expected {len(frames)}")
    for n, ((start, _), got, duration) in enumerate(zip(frames, starts, durations)):
        following = frames[n + 1][0] if n + 1 < len(frames) else end
        if abs(got - start / unit) > precision:
            raise Failure(f"frame {n} starts at {float(got)} s, expected {float(start / unit)}")
        if abs(duration - (following - start) / unit) > 2 * precision:
            raise Failure(f"frame {n} lasts {float(duration)} s, expected "
                          f"{float((following - start) / unit)}")
    length = starts[-1] + durations[-1]
    if abs(length - end / unit) > 2 * precision:
        raise Failure(f"the file lasts {float(length)} s, expected {float(end / unit)}")


def check(args):
    program, reference, name, fmt, sample_name, interval, wrap = args[:7]
    options = dict(zip(args[7::2], args[8::2]))
    interval = int(interval)
    fps = int(options.get("--fps", DEFAULT_FPS.get(fmt, 60)))
    hold_ms = round(float(options.get("--hold", "2")) * 1000)
    size = tuple(map(int, options["--size"].split("x"))) if "--size" in options else PANEL
    text = sample(sample_name).encode()
    with tempfile.TemporaryDirectory() as folder:
        text_file = os.path.join(folder, "text.txt")
        with open(text_file, "wb") as out:
            out.write(text)
        target = os.path.join(folder, f"run.{fmt}")
        command = [program, "--text-file", text_file, "--interval", str(interval),
                   "--record", target] + (["--wrap"] if wrap == "1" else [])
        for option, value in options.items():
            command += [option, value]
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        environment["XDG_RUNTIME_DIR"] = folder
        result = subprocess.run(command, capture_output=True, env=environment)
        if result.returncode != 0 or result.stderr:
            raise Failure(f"exit code {result.returncode}: {result.stderr.decode()[-2000:]}")
        mode = os.stat(target).st_mode & 0o7777
        mask = os.umask(0)
        os.umask(mask)
        if mode != 0o666 & ~mask:
            raise Failure(f"the file's mode is {mode:o}")
        if sorted(os.listdir(folder)) != sorted(["text.txt", f"run.{fmt}"]):
            raise Failure(f"the folder holds {os.listdir(folder)}")

        frames, end = timeline(text, interval, fps, hold_ms)
        if fmt == "gif":
            frames, end = in_hundredths(frames, end, fps)
        counts = "".join(f"{typed}\n" for _, typed in frames).encode()
        expected_path = os.path.join(folder, "expected.raw")
        colours_path = os.path.join(folder, "colours.txt")
        with open(expected_path, "wb") as out:
            out.write(run([reference, text_file, f"{size[0]}x{size[1]}", wrap,
                           options.get("--zoom", "1"), colours_path], input=counts,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen")))
        with open(expected_path, "rb") as raw:
            expected = raw.read()
        frame_bytes = size[0] * size[1] * 4
        expected = [expected[i:i + frame_bytes] for i in range(0, len(expected), frame_bytes)]
        with open(colours_path) as lines:
            colours = [int(line) for line in lines]

        if fmt == "webp":
            got, loops, got_size = webp_frames(target)
            if got_size != size or loops != 0:
                raise Failure(f"a {got_size} WebP looping {loops} times")
            durations = [Fraction(duration, 1000) for _, duration in got]
            starts = [sum(durations[:n]) for n in range(len(got))]
            check_times(fmt, starts, durations, frames, end, fps)
            for n, ((pixels, _), want) in enumerate(zip(got, expected)):
                if pixels != want:
                    raise Failure(f"frame {n} differs from the display at {frames[n][1]} bytes")
            return
        stream, probed_frames, length = probed(target)
        if stream["codec_name"] != CODECS[fmt]:
            raise Failure(f"the stream is {stream['codec_name']}")
        starts = [start for start, _ in probed_frames]
        durations = [duration for _, duration in probed_frames]
        if fmt == "webm":
            # A block has no duration of its own but the last: it lasts until the next one.
            durations = [b - a for a, b in zip(starts, starts[1:])] + [length - starts[-1]]
        if fmt in ("apng", "png"):
            durations, plays = apng_times(target)
            starts = [sum(durations[:n]) for n in range(len(durations))]
            if plays != 0:
                raise Failure(f"the APNG plays {plays} times")
        if fmt == "gif" and gif_loops(target) != 0:
            raise Failure("the GIF does not loop forever")
        check_times(fmt, starts, durations, frames, end, fps)
        width, height = stream["width"], stream["height"]
        if fmt in ("mp4", "webm"):
            if fmt == "mp4" and (stream["pix_fmt"], stream.get("color_range"),
                                 stream.get("color_space")) != ("yuv420p", "tv", "smpte170m"):
                raise Failure(f"an MP4 in {stream}")
            if width < size[0] or height < size[1] or width - size[0] > 1 or height - size[1] > 1:
                raise Failure(f"frames of {width}x{height} for {size}")
            for n, value in enumerate(psnr(target, expected_path, size, "yuv420p", "psnr_y")):
                if value < 45:
                    raise Failure(f"frame {n}, at {frames[n][1]} bytes: luma PSNR {value} dB")
            return
        if (width, height) != size:
            raise Failure(f"frames of {width}x{height}, expected {size}")
        got = decoded(target, width, height)
        rgb = psnr(target, expected_path, size, "gbrp", "psnr_avg") if fmt == "gif" else None
        for n, (pixels, want) in enumerate(zip(got, expected)):
            if fmt == "gif" and colours[n] > 256:
                if rgb[n] < 38:
                    raise Failure(f"frame {n} of {colours[n]} colours: PSNR {rgb[n]} dB")
            elif pixels != want:
                raise Failure(f"frame {n} differs from the display at {frames[n][1]} bytes")


def main():
    name = sys.argv[3]
    try:
        check(sys.argv[1:])
    except Failure as failure:
        print(f"FAIL ({name}): {failure}", file=sys.stderr)
        return 1
    print(f"PASS ({name})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
