#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Kalvira developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Recordings that cannot be made, or that end before their file is whole, by the real program
# with no display, as a table. Each row checks the exit code and the message, and that the
# folder is left as it was: no temporary file, and the old targets byte for byte as they were.
# Refusals end with 2 before any work; a recording that fails or is stopped ends with 1.
# Usage: record-refusals.sh PATH-TO-KALVIRA
set -uo pipefail
program=$1
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

dir=$(mktemp -d)
trap 'chmod -R u+w "$dir"; rm -rf "$dir"' EXIT
export XDG_RUNTIME_DIR="$dir/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
out="$dir/out"
mkdir "$out"
for extension in gif mp4 webm apng avi; do
    head -c 1000 /dev/urandom >"$out/old.$extension"
done
mkdir "$out/folder.gif"
snapshot() { (cd "$out" && find . -printf '%p %s %m\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before=$(snapshot)
# A text whose recording takes a while, to be stopped or to reach a size limit on the way.
long="$dir/long.txt"
for _ in $(seq 1500); do printf 'Labas rytas pasauli ' >>"$long"; done
# At the window's own interval of 100 ms, a run of a day and 2 s.
day="$dir/day.txt"
head -c 864000 /dev/zero | tr '\0' x >"$day"

failures=0
report() { # NAME: says the row failed, with what the program wrote
    echo "FAIL ($1): $2" >&2
    sed 's/^/    /' "$dir/err" >&2
    failures=$((failures + 1))
}
# The row's last steps: the exit code, the message on stderr, nothing on stdout, the folder as it
# was.
verdict() { # NAME CODE PATTERN GOT
    if [ "$4" != "$2" ]; then
        report "$1" "exit code $4, expected $2"
    elif ! grep -Eq -- "$3" "$dir/err"; then
        report "$1" "stderr lacks '$3'"
    elif [ -s "$dir/stdout" ]; then
        report "$1" "wrote on stdout"
    elif [ "$(snapshot)" != "$before" ]; then
        report "$1" "the folder changed: $(diff <(echo "$before") <(snapshot) | head -5)"
    else
        echo "PASS ($1)"
    fi
}
row() { # NAME CODE PATTERN ARGUMENTS...
    local name=$1 code=$2 pattern=$3
    shift 3
    timeout 60 "$program" "$@" >"$dir/stdout" 2>"$dir/err"
    verdict "$name" "$code" "$pattern" $?
}
# Stopped by SIGNAL once its temporary file is there.
stopped() { # SIGNAL ARGUMENTS...
    local signal=$1 app got
    shift
    "$program" "$@" >"$dir/stdout" 2>"$dir/err" &
    app=$!
    for _ in $(seq 200); do
        # Some frames are in it.
        [ -n "$(find "$out" -name '.old.webm.*' -size +0 2>/dev/null)" ] && break
        sleep 0.05
    done
    kill -s "$signal" "$app"
    wait "$app"
    got=$?
    verdict "stopped by SIG$signal" 1 "^kalvira: cannot record '$out/old.webm': stopped by SIG$signal$" "$got"
}

gif="$out/old.gif"
row "an unknown extension" 2 \
    "Cannot record '$out/old.avi': the file's extension tells the format, one of \.mp4, \.webm, \.gif, \.apng, \.png, \.webp\.$" \
    --record "$out/old.avi"
row "no extension" 2 "the file's extension tells the format" --record "$out/old"
row "with --start" 2 "--record renders the run without a window, and cannot be given with --start" \
    --record "$gif" --start
row "with --start and --quit" 2 "cannot be given with --start" --record "$gif" --start --quit
row "with --echo" 2 "cannot be given with --echo" --record "$gif" --echo
row "an interval that is no number" 2 '^kalvira: "abc" is an invalid integer\.$' \
    --record "$gif" --interval abc
row "an interval the timer refuses" 2 '^kalvira: No timers available\.$' \
    --record "$gif" --interval -5
row "an interval past 31 bits" 2 '^kalvira: No timers available\.$' \
    --record "$gif" --interval '$80000000'
row "an interval of 0" 2 "An interval of 0 types nothing, and the run never ends" \
    --record "$gif" --interval 0
row "the window's own interval, of 100 ms, past a day" 2 \
    "would last 24:00:02, 864000 bytes at 100 ms and the last frame held 2 s: a recording lasts at most 24 hours" \
    --record "$gif" --text-file "$day"
row "over a day" 2 "The recording would last 24:10:02, 87 bytes at 1000000 ms" \
    --record "$gif" --text "$(printf 'x%.0s' $(seq 87))" --interval 1000000
row "a size under a character" 2 "--size 4x4 is smaller than one character of the display at zoom 1" \
    --record "$gif" --size 4x4
row "a size under a character zoomed" 2 "--size 40x40 is smaller than one character of the display at zoom 4" \
    --record "$gif" --size 40x40 --zoom 4
row "a size past 8192" 2 "--size 8193x100 is over the largest frame GIF takes, 8192x8192" \
    --record "$gif" --size 8193x100
row "an MP4 past 4096x2304" 2 "--size 4097x100 is over the largest frame MP4 takes, 4096x2304" \
    --record "$out/old.mp4" --size 4097x100
row "a size that is no size" 2 "--size takes a width and a height in pixels, as 1920x1080, not '1920'" \
    --record "$gif" --size 1920
row "a zoom under 0.25" 2 "--zoom takes a factor of the display's text from 0.25 to 8, not '0.2'" \
    --record "$gif" --zoom 0.2
row "a zoom over 8" 2 "--zoom .* not '9'" --record "$gif" --zoom 9
row "a zoom that is no number" 2 "--zoom .* not 'nan'" --record "$gif" --zoom nan
row "a zoom with junk after it" 2 "--zoom .* not '2x'" --record "$gif" --zoom 2x
row "fps 0" 2 "--fps takes a whole number of frames a second from 1 to 240, not '0'" \
    --record "$gif" --fps 0
row "fps over 240" 2 "--fps .* not '241'" --record "$out/old.mp4" --fps 241
row "a GIF over 50 fps" 2 "--fps 60 is over the 50 frames a second that a GIF plays" \
    --record "$gif" --fps 60
row "a hold over an hour" 2 "--hold takes the seconds the last frame is held, from 0 to 3600, not '3601'" \
    --record "$gif" --hold 3601
row "a negative hold" 2 "--hold .* not '-1'" --record "$gif" --hold=-1
row "--fps without --record" 2 "--fps applies to a recording only" --fps 30
row "a folder that is not there" 2 "Cannot record '$out/missing/run.gif': the folder '$out/missing' does not exist" \
    --record "$out/missing/run.gif"
row "a folder as the target" 2 "Cannot record '$out/folder.gif': it is a folder" \
    --record "$out/folder.gif"
# Root writes in any folder: the row runs as nobody, to whom the folder is closed.
chmod 555 "$out"
as_nobody=()
[ "$(id -u)" = 0 ] && as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
timeout 60 "${as_nobody[@]}" "$program" --record "$gif" >"$dir/stdout" 2>"$dir/err"
code=$?
chmod 755 "$out"
verdict "a folder that cannot be written" 2 \
    "Cannot record '$gif': the folder '$out' cannot be written \(Permission denied\)" $code

# With SIGXFSZ at its default, which the recording ignores: the write fails and is told.
(
    ignored=$(awk '/^SigIgn:/ { print $2 }' "/proc/$BASHPID/status")
    if (((16#$ignored >> 24) & 1)); then
        echo "SIGXFSZ is ignored already" >&2
        exit 3
    fi
    ulimit -f 64
    exec timeout 60 "$program" --text-file "$long" --interval 1 --record "$gif"
) >"$dir/stdout" 2>"$dir/err"
verdict "a write past the file-size limit" 1 "^kalvira: cannot record '$gif': File too large$" $?

for signal in INT TERM HUP; do
    stopped "$signal" --text-file "$long" --interval 1 --size 1920x1080 --zoom 4 --record "$out/old.webm"
done

[ "$failures" = 0 ]
