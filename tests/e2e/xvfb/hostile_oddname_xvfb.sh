#!/usr/bin/env bash
# A pattern whose grid id is the two bytes ff fe, which are not UTF-8, on a real X screen: the
# grid is fetched once, lands in the client's folder under those very bytes, and shows in the
# top panel, while a status line a second names it again.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

e2e_init hostile_oddname
e2e_start_display
e2e_start_host --alias Player123 --wait-lines 1 --wait-ms 300 --sales-seconds 120 --hostile odd-pattern-name
e2e_login_as ABCDEF123
main="$E2E_MAIN"
e2e_after_first_login
e2e_no_window "Alias Confirmation Form" 5
e2e_expect_log host.log "web: < GET /images/pat%FF%FE.gif" 10
e2e_expect_log host.log "game: connected" 10
# Status lines a second, each naming the grid again.
sleep 6
e2e_wait 10 "the grid is not in the client's folder under its bytes" test -f "$E2E_CLIENT/pat"$'\xff\xfe'".gif"
grids="$(grep -cF "web: < GET /images/pat%FF%FE.gif" "$E2E_WORK/host.log" || true)"
[ "$grids" = 1 ] || e2e_fail "the grid was asked for $grids times"

# The grid beside the jackpot (60 x 60 at 225, 6 of the top panel, below the menu bar) is the
# fetched picture, not the stand-by grid of a picture that did not come.
convert "$PL_SOURCE/data/host/images/pat01.gif[0]" "$E2E_WORK/want.png"
convert "$PL_SOURCE/data/NAgrid.gif[0]" "$E2E_WORK/failed.png"
distance() {
  compare -metric RMSE "$E2E_WORK/grid.png" "$1" null: 2>&1 | sed 's/.*(\(.*\))/\1/'
}
shown() {
  import -window "$main" "$E2E_WORK/main.png"
  convert "$E2E_WORK/main.png" -crop 60x60+225+24 +repage "$E2E_WORK/grid.png"
  awk -v a="$(distance "$E2E_WORK/want.png")" -v b="$(distance "$E2E_WORK/failed.png")" 'BEGIN { exit !(a < 0.05 && a < b) }'
}
e2e_wait 10 "the grid shown is not the fetched picture" shown
e2e_shot grid-shown
cp "$E2E_WORK/grid.png" "$E2E_SHOTS/grid-region.png"
echo "screenshot: $E2E_SHOTS/grid-region.png"
kill -0 "$E2E_CLIENT_PID" || e2e_fail "the client ended"
echo "ok"
