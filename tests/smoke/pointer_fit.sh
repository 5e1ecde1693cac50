#!/usr/bin/env bash
# The pointer's checks of pointer.sh with the canvas fitted to the window and
# the screen, on a 1366 x 768 screen, and F10 switching to whole numbers.
# Usage: pointer_fit.sh path/to/zwirbelix
ZW_POINTER_RUNS=fit exec bash "$(dirname "${BASH_SOURCE[0]}")/pointer.sh" "$@"
