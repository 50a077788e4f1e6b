#!/usr/bin/env bash
# The floor of the soak's GUI stall, by hand: WebKitGTK alone (bare_stall: one window, one view, the
# client's engine settings) under the soak's Xvfb screen, with a page of a business table at the
# soak's frame size: the longest main-loop delay when its window is hidden and shown again (the
# lock's and unlock's road) and when a new view shows the page (a new tab's road). Prints each round
# and the medians. Arguments: the rounds (20); BUILD_DIR names the build folder (./build).
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${BUILD_DIR:-build}"
rounds="${1:-20}"
cmake --build "$build" -j3 --target bare_stall >/dev/null
page=$(mktemp --suffix=.html)
trap 'rm -f "$page"' EXIT
{
  echo '<html><head><meta charset="utf-8"></head><body><h2>运单查询</h2><table border="1">'
  for i in $(seq 60); do
    echo -n '<tr>'
    for j in $(seq 10); do echo -n "<td>9000000$i-$j</td>"; done
    echo '</tr>'
  done
  echo '</table></body></html>'
} > "$page"
exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$build/bin/bare_stall" "file://$page" "$rounds" 1280 1000
