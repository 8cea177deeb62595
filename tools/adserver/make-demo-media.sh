#!/usr/bin/env bash
# Regenerates the demo ad server's media (data/adserver/media): for each invented game a
# two-second square clip, a phone banner (320x50) and a tablet banner (728x90), drawn by
# ffmpeg from gradients and text. The files are small and kept in the repository.
set -euo pipefail
cd "$(dirname "$0")/../../data/adserver/media"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

# id|title|colour a|colour b|tagline
games=(
  "skyhop|SKY HOP|0x1e88e5|0xff7043|Jump the clouds"
  "pixelharbor|PIXEL HARBOR|0x00897b|0xfdd835|Build your port"
  "turbotacos|TURBO TACOS|0xe53935|0xffb300|Fastest food truck"
  "moonminer|MOON MINER|0x5e35b1|0x26c6da|Dig the dark side"
  "rallycats|RALLY CATS|0x43a047|0xf4511e|Purr-fect drifts"
)

for g in "${games[@]}"; do
  IFS='|' read -r id title a b tag <<<"$g"
  ffmpeg -hide_banner -loglevel error -y -f lavfi \
    -i "gradients=s=160x160:c0=${a}:c1=${b}:x0=0:y0=0:x1=160:y1=160:speed=0.08:d=2:r=15" \
    -vf "drawtext=fontfile=${font}:text='${title}':fontcolor=white:fontsize=18:borderw=2:bordercolor=black@0.6:x=(w-tw)/2:y=(h-th)/2+12*sin(t*5),drawtext=fontfile=${font}:text='${tag}':fontcolor=white@0.9:fontsize=10:x=(w-tw)/2:y=h-22" \
    -c:v libx264 -pix_fmt yuv420p -preset veryfast -crf 32 -movflags +faststart "${id}.mp4"
  for size in 320x50 728x90; do
    w=${size%x*}
    h=${size#*x}
    ffmpeg -hide_banner -loglevel error -y -f lavfi -i "gradients=s=${size}:c0=${a}:c1=${b}:x0=0:y0=0:x1=${w}:y1=0:d=1" \
      -frames:v 1 -vf "drawtext=fontfile=${font}:text='${title} - ${tag}':fontcolor=white:fontsize=$((h * 2 / 5)):borderw=2:bordercolor=black@0.5:x=(w-tw)/2:y=(h-th)/2" \
      "${id}_${size}.png"
  done
done
ls -la
