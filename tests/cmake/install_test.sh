#!/usr/bin/env bash
# Installs the build into a folder, moves the folder, and starts its server and its game from another working
# folder: both must find their assets beside their own programs, not in the build or the sources.
# Usage: install_test.sh BUILD_FOLDER SCRATCH_FOLDER
set -euo pipefail
build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/elsewhere"
cmake --install "$build" --prefix "$scratch/installed" >/dev/null
mv "$scratch/installed" "$scratch/moved"
bin=$scratch/moved/bin
cd "$scratch/elsewhere"

fail() {
    echo "install test: $*" >&2
    exit 1
}

# Reads lines of the descriptor $1 until one matches $2, and leaves the match in BASH_REMATCH.
await() {
    local line
    while IFS= read -r line <&"$1"; do
        echo "$line"
        [[ $line =~ $2 ]] && return 0
    done
    return 1
}

mkfifo server.out game.out
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# The server reads its configuration and the house ad's picture from the installed assets.
"$bin/rummy-server" --port 0 --db accounts.db >server.out 2>&1 &
pids+=($!)
exec 3<server.out
await 3 'listening on ws://127\.0\.0\.1:([0-9]+)/' || fail "the server did not start"
port=${BASH_REMATCH[1]}
exec 4<>"/dev/tcp/127.0.0.1/$port"
printf 'HEAD /house-ad/royal-patience.png HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n' >&4
IFS= read -r status <&4
[[ $status == "HTTP/1.1 200"* ]] || fail "the house ad's picture: $status"
exec 4<&-

# The game builds every scene and opens every picture as it starts, so reaching the splash screen means its
# assets were all found; SIGTERM then quits it cleanly. Under the sanitizers, the system's drawing drivers that
# the window loads and unloads leave allocations behind that the leak checker would count as the game's.
ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$bin/rummy" --data-dir data --verbose \
    --server "ws://127.0.0.1:$port/" >game.out 2>&1 &
game=$!
pids+=("$game")
exec 5<game.out
await 5 'ShowScreen SplashScreen' || fail "the game did not start"
kill -TERM "$game"
# Its output is read to the end, so that nothing it writes as it quits blocks it.
cat <&5 >game.rest &
wait "$game" || fail "the game quit with $?: $(cat game.rest)"

[[ $(echo 'points 5 2c0 3c0 4c0 / 2h0 3h0 9h0 10h0 x0 / ks0 kd0 kc0 5s0 5d0' | "$bin/rummy-rules") == 54 ]] ||
    fail "rummy-rules gave another answer"
"$bin/rummy-load" --help >/dev/null || fail "rummy-load did not start"
"$bin/rummy-accounts" --help >/dev/null || fail "rummy-accounts did not start"
echo "the installed folder runs from $scratch/moved"
