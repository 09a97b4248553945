#!/usr/bin/env bash
# Builds and runs fiber_sanitizer_check.cpp with g++ and with clang++, each with the address sanitizer and
# without: each compiler has its own way of saying that the sanitizer is on, and the fiber must hear both.
# Usage: fiber_sanitizer_test.sh SOURCE_FOLDER SCRATCH_FOLDER
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

failed=0
for compiler in g++ clang++; do
    for sanitizer in address none; do
        flags=(-std=c++20 -O1 -Wall -Wextra -Werror "-I$source")
        [[ $sanitizer == address ]] && flags+=(-fsanitize=address -DEXPECT_ADDRESS_SANITIZER)
        program=$scratch/check-$compiler-$sanitizer
        if ! $compiler "${flags[@]}" "$source/tests/cmake/fiber_sanitizer_check.cpp" -o "$program" ||
            ! ASAN_OPTIONS=detect_leaks=0 "$program" 2>"$program.err"; then
            cat "$program.err" 2>/dev/null >&2 || true
            echo "fiber sanitizer test: $compiler, sanitizer $sanitizer: failed" >&2
            failed=1
        fi
    done
done
exit $failed
