# Sourced by the checks that start X servers of their own.
#   start_x_server <font path>: an Xvfb of the check's own on a free display
#   with only those fonts (1440 x 900, as the window checks expect); sets
#   DISPLAY for what follows and adds the server to x_servers, which the
#   check ends on its exit. Its log goes into $work.
x_servers=""
start_x_server() {
  local number server
  for number in $(shuf -i 300-899 -n 20); do
    [ -e "/tmp/.X$number-lock" ] && continue
    Xvfb ":$number" -nolisten tcp -fp "$1" -screen 0 1440x900x24 >"$work/xvfb-$number.log" 2>&1 &
    server=$!
    for _ in $(seq 1 100); do
      [ -S "/tmp/.X11-unix/X$number" ] && break
      kill -0 "$server" 2>/dev/null || break
      sleep 0.05
    done
    if [ -S "/tmp/.X11-unix/X$number" ] && kill -0 "$server" 2>/dev/null; then
      x_servers="$x_servers $server"
      export DISPLAY=":$number"
      return 0
    fi
    kill "$server" 2>/dev/null
  done
  return 1
}
