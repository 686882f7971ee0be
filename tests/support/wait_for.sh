# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Sourced by the scripts that start the real window in Xvfb, with the program's process id in $pid
# and the script's name for its messages in $check.
#
# wait_for SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds, for at most SECONDS.
# Returns 1 when the time is up, or at once when the program has ended (saying so on stderr).
wait_for() {
    local limit=$(( $1 * 10 ))
    shift
    local i
    for (( i = 0; i < limit; i++ )); do
        if "$@"; then
            return 0
        fi
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "$check: the program ended early" >&2
            return 1
        fi
        sleep 0.1
    done
    return 1
}
