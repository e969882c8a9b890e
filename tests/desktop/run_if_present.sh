#!/bin/sh
# Runs the command given when its program is installed; otherwise exits 77,
# which ctest reports as a skipped test.
command -v "$1" >/dev/null 2>&1 || { echo "$1 is not installed"; exit 77; }
exec "$@"
