#!/usr/bin/env bash
# Whole-process export benchmark (a report: it never fails on a figure).
#
#   bench/export_bench.sh [WxH] [BUILD_DIR]      e.g. bench/export_bench.sh 8000x6000 build/release
#
# A camera-like JPEG of WxH (4000x3000 by default, quality 95 with sensor-like
# noise: about 9 MB at 4000x3000, 37 MB at 8000x6000) is exported by
#   ours:        quillory-cli watermark PHOTO FOLDER (2400 px, q92, default style,
#                title 青檀影像 and a date subtitle)
# and paired, run for run (A B A B ...), with
#   floor:       djpeg -scale N/8 PHOTO | cjpeg -quality 92   (decode and encode only;
#                N/8 the smallest DCT scale that covers the export size: 5/8 for
#                4000 px, 3/8 for 8000 px)
#   imagemagick: the same job done fairly: resize to the export size first, then
#                draw the rotated tiled text and its blurred shadow on that
#                small canvas, flatten, q92.
# Each pair gives a ratio ours / other; the median of the ratios is reported,
# for wall-clock and for CPU time (user + sys of the whole process tree).
# Peak memory is the largest resident set over the runs (getrusage of each
# finished run, which includes its children).
#
# Environment: RUNS (paired runs against the floor, 15), IM_RUNS (against
# ImageMagick, 5), WORK (scratch folder, BUILD_DIR/bench/export).
set -euo pipefail
cd "$(dirname "$0")/.."
size=${1:-4000x3000}
build=${2:-build/release}
runs=${RUNS:-15}
im_runs=${IM_RUNS:-5}
work=${WORK:-$build/bench/export}
[[ $size =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "size must be WxH, not $size" >&2; exit 2; }
width=${BASH_REMATCH[1]}
height=${BASH_REMATCH[2]}
mkdir -p "$work/out"
work=$(cd "$work" && pwd)

if ! command -v convert-im6.q16 >/dev/null || ! command -v cjpeg >/dev/null; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends \
    imagemagick libjpeg-turbo-progs >/dev/null
fi
magick=$(command -v convert-im6.q16)
cli=$build/cli/quillory-cli
[ -x "$cli" ] || { echo "build $cli first" >&2; exit 2; }

photo=$work/photo-$size.jpg
if [ ! -f "$photo" ]; then
  echo "generating $photo" >&2
  "$magick" -seed 7 -size "$size" plasma:fractal -blur 0x1.2 -attenuate 1.2 +noise Gaussian \
    -sampling-factor 2x2 -quality 95 "$photo"
fi

title=青檀影像
date=$(date +%F)
bold=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
regular=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc

# ImageMagick's job as one drawing script over the export-sized canvas: the
# export's grid (gapX 206 and gapY 138 points times the scale W/390, title
# 102 px and subtitle 46 px at 2400 wide, -24 degrees, odd rows shifted), text
# at 0.24 and 0.18 alpha, its shadow a black copy at 0.38 blurred with sigma
# 11 and moved down 5 pixels, flattened over the resized photo.
read -r out_w out_h scale < <(python3 -c "
w, h = $width, $height
f = min(2400 / max(w, h), 1)
ow, oh = max(round(w * f), 1), max(round(h * f), 1)
n = next(n for n in range(1, 9) if -(-w * n // 8) >= ow and -(-h * n // 8) >= oh)
print(ow, oh, n)")
python3 - "$work/tiles.mvg" "$bold" "$regular" "$title" "$date" "$out_w" "$out_h" <<'PY'
import math, sys
out, bold, regular, title, date = sys.argv[1:6]
W, H = int(sys.argv[6]), int(sys.argv[7])
s = max(W / 390, 1)
gx, gy, T, S = 206 * s, 138 * s, round(16.6 * s), round(7.5 * s)
d = math.hypot(W, H)
lines = ["push graphic-context", f"translate {W/2},{H/2}", "rotate -24"]
y, row = -d/2 - gy, 0
while y < d/2 + gy:
    x = -d/2 - gx
    while x < d/2 + gx:
        cx = x + (gx/2 if row % 2 else 0)
        lines += [f"font '{bold}'", f"font-size {T}", "fill 'rgba(255,255,255,0.24)'",
                  f"text {cx - 2*T:.1f},{y + 0.35*T:.1f} '{title}'",
                  f"font '{regular}'", f"font-size {S}", "fill 'rgba(255,255,255,0.18)'",
                  f"text {cx - 2.8*S:.1f},{y + 0.72*T + S:.1f} '{date}'"]
        x += gx
    y += gy; row += 1
lines.append("pop graphic-context")
open(out, "w").write("\n".join(lines) + "\n")
PY

ours=("$cli" watermark "$photo" "$work/out" --title "$title" --subtitle "$date")
floor=(sh -c "djpeg -scale $scale/8 '$photo' | cjpeg -quality 92 > '$work/out/floor.jpg'")
# (The distribution's policy forbids reading a drawing script from a file, so
# it goes on the command line.) -flatten puts the shadow under the text and
# both over the photo.
im=("$magick" "$photo" -resize "${out_w}x${out_h}"
    \( -size "${out_w}x${out_h}" xc:none -draw "$(cat "$work/tiles.mvg")" \)
    \( +clone -background black -shadow 38x11+0+5 \)
    -swap 1,2 -background none -flatten -quality 92 "$work/out/im.jpg")

echo "ours:        ${ours[*]}" >&2
echo "floor:       ${floor[*]}" >&2
echo "imagemagick: $magick $photo -resize ${out_w}x${out_h} ( -size ${out_w}x${out_h} xc:none -draw <$work/tiles.mvg> ) ( +clone -background black -shadow 38x11+0+5 ) -swap 1,2 -background none -flatten -quality 92 OUT" >&2

json() { python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "$@"; }
python3 - "$size" "$photo" "$runs" "$im_runs" "$(json "${ours[@]}")" "$(json "${floor[@]}")" \
  "$(json "${im[@]}")" <<'PY'
import json, os, statistics, subprocess, sys, time
size, photo = sys.argv[1], sys.argv[2]
runs, im_runs = int(sys.argv[3]), int(sys.argv[4])
ours, floor, im = (json.loads(a) for a in sys.argv[5:8])

def once(argv):
    """Wall seconds, CPU seconds and peak RSS (MiB) of one whole run."""
    t = time.perf_counter()
    p = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t
    if status != 0:
        sys.exit(f"{argv[0]} failed with status {status}")
    return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024

def paired(a, b, n):
    once(a); once(b)  # warm the page cache and the dynamic loader
    rows = [(once(a), once(b)) for _ in range(n)]
    return rows

mb = os.path.getsize(photo) / 1e6
med = statistics.median
floor_rows = paired(ours, floor, runs)
im_rows = paired(ours, im, im_runs)
for name, rows in (("floor", floor_rows), ("imagemagick", im_rows)):
    for i, what in ((0, "wall"), (1, "cpu")):
        ratio = med(a[i] / b[i] for a, b in rows)
        print(f"export {size} ({mb:.1f} MB): ours/{name} {what} time {ratio:.2f}x median of "
              f"{len(rows)} paired ratios (ours {med(a[i] for a, _ in rows):.3f} s, "
              f"{name} {med(b[i] for _, b in rows):.3f} s)")
peak = lambda rows, side: max(r[side][2] for r in rows)
print(f"export {size} ({mb:.1f} MB): peak RSS ours {peak(floor_rows + im_rows, 0):.1f} MiB "
      f"(floor {peak(floor_rows, 1):.1f} MiB, imagemagick {peak(im_rows, 1):.1f} MiB)")
PY
