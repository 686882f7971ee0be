#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets of fuzz/ with clang in their own build folder and runs each of them,
# in parallel, through CTest's "fuzz" label.
#   scripts/fuzz.sh            each target for 30 seconds
#   scripts/fuzz.sh 600        each target for 10 minutes
# VELLOMAR_FUZZ_BUILD_DIR sets the build folder (default build-fuzz/). A target that finds a fault
# fails its test and leaves the input in <build folder>/fuzz/artifacts/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${VELLOMAR_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"
SECONDS_EACH="${1:-30}"
[[ "$SECONDS_EACH" =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: the run time is a number of seconds, not \"$SECONDS_EACH\"" >&2; exit 2; }

# The project's packages, and clang with its fuzzer and sanitizer runtime.
"$ROOT/scripts/setup.sh" --install-only clang libclang-rt-14-dev

CXX=clang++ CC=clang cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELLOMAR_FUZZ=ON -DVELLOMAR_FUZZ_SECONDS="$SECONDS_EACH"
cmake --build "$BUILD_DIR" --target fuzzers --parallel

status=0
ctest --test-dir "$BUILD_DIR" -L fuzz --output-on-failure -j "$(nproc)" || status=$?

# What each target did: executions, coverage (edges and features) and corpus, from its last lines.
log="$BUILD_DIR/Testing/Temporary/LastTest.log"
if [[ -f "$log" ]]; then
    awk '
        /^[0-9]+\/[0-9]+ Test: / { name = $3 }
        /stat::number_of_executed_units:/ { runs[name] = $2 }
        /#[0-9]+[ \t]+DONE/ { for (i = 1; i <= NF; ++i) { if ($i == "cov:") cov[name] = $(i + 1); if ($i == "ft:") ft[name] = $(i + 1); if ($i == "corp:") corp[name] = $(i + 1) } }
        END { for (n in runs) printf "%-18s %12s runs  cov: %-6s ft: %-7s corpus: %s\n", n, runs[n], cov[n], ft[n], corp[n] }
    ' "$log" | sort
fi
exit "$status"
