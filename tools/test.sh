#!/usr/bin/env bash
# Builds and runs every test: tools/test.sh [--asan] [ctest arguments...]
#   --asan          use the address and undefined-behaviour sanitizer build (preset "asan")
#   SKY_CMAKE_ARGS  extra arguments for the configure step, e.g. "-DSKY_WERROR=ON"
# The exit code is ctest's.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=default
ctest_args=()
for a in "$@"; do
    case "$a" in
        --asan) preset=asan ;;
        *) ctest_args+=("$a") ;;
    esac
done

bash tools/setup.sh

echo "test: configuring preset $preset ${SKY_CMAKE_ARGS:-}"
# Word splitting of SKY_CMAKE_ARGS is intended: it holds several arguments.
# shellcheck disable=SC2086
cmake --preset "$preset" ${SKY_CMAKE_ARGS:-}
echo "test: building preset $preset with $(nproc) jobs"
cmake --build --preset "$preset" -j "$(nproc)"

# The windowed smoke tests need an X display; without one, lend them a virtual one.
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    run=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
echo "test: running ctest --preset $preset ${ctest_args[*]}"
status=0
"${run[@]}" ctest --preset "$preset" "${ctest_args[@]}" || status=$?
exit "$status"
