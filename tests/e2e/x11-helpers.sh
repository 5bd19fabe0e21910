# Shell functions for the scripts that drive the real program on an X display
# (tests/with-xvfb). Sourced, not run.

# Runs a check every 20 ms until it holds, for at most SECONDS.
wait_until() {
    local seconds=$1
    shift
    for ((i = 0; i < seconds * 50; i++)); do
        "$@" && return 0
        sleep 0.02
    done
    return 1
}

# Whether a window with exactly this title is on the screen.
has_window() {
    wmctrl -l 2>/dev/null | cut -d' ' -f5- | grep -Fxq "$1"
}

# The id of the window with exactly this title.
window_id() {
    xdotool search --name "^$(printf '%s' "$1" | sed 's/[.[\*^$]/\\&/g')\$" | head -n 1
}

# Whether the process has ended.
has_ended() {
    ! kill -0 "$1" 2>/dev/null
}
