#!/usr/bin/env bash
# Whole-process export benchmark: a 4000 x 3000 camera-like JPEG (quality 90)
# to the 2400-pixel watermarked JPEG at quality 92, default style, the title
# 青檀影像 and a date subtitle, against
#   - ImageMagick doing the same job (resize, tiled rotated text with a shadow, q92),
#   - vipsthumbnail -s 2400 doing only the resize,
#   - the decode-and-encode floor without watermark: djpeg -scale 5/8 | cjpeg -quality 92.
# Each round runs every command once, in turn; the ratios are of the medians.
# Peak memory of the export is the largest maximum RSS over a few runs.
#
#   bench/export_bench.sh [BUILD_DIR]     (RUNS=21 by default; WORK=scratch dir)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-21}
work=${WORK:-$build/bench/export}
mkdir -p "$work"
work=$(cd "$work" && pwd) # vipsthumbnail reads -o relative to the input's folder

need=()
command -v convert-im6.q16 >/dev/null || need+=(imagemagick)
command -v vipsthumbnail >/dev/null || need+=(libvips-tools)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
magick=$(command -v convert-im6.q16)

cli=("$build/cli/quillory-cli" watermark)

photo=$work/photo.jpg
if [ ! -f "$photo" ]; then
  echo "generating $photo"
  "$magick" -seed 7 -size 4000x3000 plasma:fractal -blur 0x1.2 -attenuate 0.6 +noise Gaussian \
    -sampling-factor 2x2 -quality 90 "$photo"
fi

title=青檀影像
date=$(date +%F)
bold=/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc
regular=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc

# ImageMagick's job as one drawing script: the same grid of 1800 x 2400
# output pixels (gapX 950.8, gapY 636.9, sizes 102 and 46, -24 degrees, odd
# rows shifted), text at 0.24 and 0.18 alpha, its shadow a black copy at 0.38
# blurred with sigma 11 and moved down 5 pixels, flattened over the resized photo.
python3 - "$work/tiles.mvg" "$bold" "$regular" "$title" "$date" <<'PY'
import math, sys
out, bold, regular, title, date = sys.argv[1:6]
W, H, s = 2400, 1800, 2400 / 390
gx, gy, T, S = 206 * s, 138 * s, 102, 46
d = math.hypot(W, H)
lines = [f"push graphic-context", f"translate {W/2},{H/2}", "rotate -24"]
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

ours=("${cli[@]}" "$photo" "$work/ours.jpg" --title "$title" --subtitle "$date")
im=("$magick" "$photo" -resize 2400x2400
    \( -size 2400x1800 xc:none -draw "$(cat "$work/tiles.mvg")" \)
    \( +clone -background black -shadow 38x11+0+5 \)
    -swap 1,2 -background none -flatten -quality 92 "$work/im.jpg")
# (The distribution's policy forbids reading a drawing script from a file, so
# it goes on the command line.) -flatten puts the shadow under the text and
# both over the photo.
vips=(vipsthumbnail "$photo" -s 2400 -o "$work/vips.jpg[Q=92]")
floor=(sh -c "djpeg -scale 5/8 '$photo' | cjpeg -quality 92 > '$work/floor.jpg'")

printf 'ours:  %s\n' "${ours[*]}"
printf 'im:    %s\n' "${im[*]}" | tr '\n' ' ' | sed "s|push graphic-context.*pop graphic-context|<the drawing script in $work/tiles.mvg>|"
echo
printf 'vips:  %s\n' "${vips[*]}"
printf 'floor: %s\n' "${floor[*]}"

python3 - "$runs" <<PY
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
cmds = {
    "ours": $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "${ours[@]}"),
    "im": $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "${im[@]}"),
    "vips": $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "${vips[@]}"),
    "floor": $(python3 -c 'import json,sys; print(json.dumps(sys.argv[1:]))' "${floor[@]}"),
}
def once(argv):
    t = time.perf_counter()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - t) * 1000
for argv in cmds.values():  # warm caches
    once(argv)
times = {k: [] for k in cmds}
for r in range(runs):
    for k, argv in cmds.items():
        times[k].append(once(argv))
med = {k: statistics.median(v) for k, v in times.items()}
for k, v in times.items():
    print(f"{k:6s} median {med[k]:8.1f} ms   min {min(v):8.1f}   max {max(v):8.1f}   ({runs} runs)")
print(f"ours / imagemagick   {med['ours'] / med['im']:.3f}   (goal <= 0.2)")
print(f"ours / vipsthumbnail {med['ours'] / med['vips']:.3f}   (goal <= 0.8)")
print(f"ours / floor         {med['ours'] / med['floor']:.3f}   (goal <= 1.8)")
PY

peak=0
for i in 1 2 3; do
  kb=$(/usr/bin/time -f '%M' "${ours[@]}" 2>&1 >/dev/null | tail -1)
  [ "$kb" -gt "$peak" ] && peak=$kb
done
echo "peak RSS of the export: $((peak / 1024)) MB   (goal <= 80 MB)"
