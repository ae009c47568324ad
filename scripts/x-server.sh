# Sourced by the checks that start X servers of their own.
#   start_x_server <font path>: an Xvfb of the check's own on a free display
#   with only those fonts (1440 x 900, as the window checks expect); sets
#   DISPLAY for what follows and adds the server to x_servers, which the
#   check ends on its exit. Its log goes into $work.
# The server picks its display and names it once it listens (-displayfd):
# checks that each chose a number and looked for its socket could take the
# same one, the loser seeing the winner's socket and playing on its screen.
x_servers=""
x_server_count=0
start_x_server() {
  local server number named
  x_server_count=$((x_server_count + 1))
  named="$work/xvfb-$BASHPID-$x_server_count.display"
  : >"$named"
  Xvfb -displayfd 3 -nolisten tcp -fp "$1" -screen 0 1440x900x24 3>"$named" >"$work/xvfb-$BASHPID-$x_server_count.log" 2>&1 &
  server=$!
  for _ in $(seq 1 200); do
    number=$(head -n 1 "$named")
    [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ -n "$number" ] && [ -S "/tmp/.X11-unix/X$number" ] && kill -0 "$server" 2>/dev/null; then
    x_servers="$x_servers $server"
    export DISPLAY=":$number"
    return 0
  fi
  kill "$server" 2>/dev/null
  return 1
}
