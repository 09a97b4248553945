#!/usr/bin/env bash
# Configures the fuzz preset in a scratch folder: its whole build makes the fuzz targets and what they link, and
# no other program, since the game's programs and tests are not meant to build under libFuzzer.
# Usage: fuzz_preset_test.sh SOURCE_FOLDER SCRATCH_FOLDER
set -euo pipefail
source=$1
scratch=$2
rm -rf "$scratch"
cd "$source"
cmake --preset fuzz -B "$scratch" --log-level=WARNING >/dev/null

programs=$(ninja -C "$scratch" -t commands all | grep -o ' -o bin/[^ ]*' | sed 's| -o bin/||' | sort -u)
targets=$(sed -n 's/^rummy_add_fuzz_target(\([a-z_]*\).*/fuzz-\1/p' tests/fuzz/CMakeLists.txt | sort)
if [[ -z $targets || $programs != "$targets" ]]; then
    echo "fuzz preset test: the build makes $(echo "$programs" | tr '\n' ' ')" >&2
    echo "fuzz preset test: the fuzz targets are $(echo "$targets" | tr '\n' ' ')" >&2
    exit 1
fi
