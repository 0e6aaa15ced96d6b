#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the suite, the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target, the Windows build
# under Wine, and the Debian package.
. "$(dirname "$0")/lib.sh"
install_deps
# KEYHOP_JOBS (see lib.sh) bounds the builds, the suites and the fuzz workers alike.
jobs=$keyhop_jobs
fuzz_workers=$((jobs < 4 ? jobs : 4))

# Every stage's temporary files go into a folder of this run's, which must be empty at the end: after a
# run with no failure, a file left there counts as a failed test. Tests that fail keep their files
# there to be looked into.
run_tmp=$(mktemp -d)
export TMPDIR=$run_tmp

# Every stage adds to these; the last line of the output is "N passed, N failed". A build that fails
# counts as one failed test and its stage's tests are not run.
passed=0
failed=0

# Builds a folder and runs its ctest suite, adding its counts from ctest's own summary line.
ctest_stage() {
  local dir=$1 log summary
  shift
  if ! configure "$dir" "$@" || ! build "$dir"; then
    echo "== $dir: the build failed"
    failed=$((failed + 1))
    return
  fi
  log=$(mktemp)
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || true
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1 || true)
  rm -f "$log"
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
  else
    echo "== $dir: ctest gave no summary"
    failed=$((failed + 1))
  fi
}

# Runs a command that is one test: passed when it ends with status 0.
status_stage() {
  if "$@"; then
    passed=$((passed + 1))
  else
    echo "== $*: failed"
    failed=$((failed + 1))
  fi
}

# Every C++ file in the project's format (.clang-format): a file clang-format would change fails it.
status_stage scripts/check-format.sh

ctest_stage build

# Any sanitizer report ends the program with a failure. Leaks are not looked for: the game and its
# tools keep the datafile and their bitmaps until the program ends, by design.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
ctest_stage build-asan -DKEYHOP_SANITIZE=ON

# Every fuzz target for about 25 s: seven targets on four workers take two rounds of 25 s. The stage
# counts one test a target, from the lines "fuzz TARGET: passed" or "fuzz TARGET: failed" of
# scripts/fuzz.sh; without them the stage counts as one test by its status.
fuzz_seconds=50
log=$(mktemp)
fuzz_status=0
scripts/fuzz.sh "$fuzz_seconds" "$fuzz_workers" 2>&1 | tee "$log" || fuzz_status=$?
fuzz_passed=$(grep -cE '^fuzz [^ ]+: passed$' "$log" || true)
fuzz_failed=$(grep -cE '^fuzz [^ ]+: failed$' "$log" || true)
rm -f "$log"
if [ $((fuzz_passed + fuzz_failed)) -eq 0 ]; then
  if [ "$fuzz_status" -eq 0 ]; then fuzz_passed=1; else fuzz_failed=1; fi
elif [ "$fuzz_status" -ne 0 ] && [ "$fuzz_failed" -eq 0 ]; then
  fuzz_failed=1
fi
passed=$((passed + fuzz_passed))
failed=$((failed + fuzz_failed))

# keyhop for Windows, cross-built and run under Wine (tests/windows/check-windows.sh): one test a line
# "windows NAME: passed" or "wine NAME: failed"; where Wine cannot run, its one skip line and nothing
# counted for Wine; without any line the stage counts as one test by its status.
log=$(mktemp)
windows_status=0
tests/windows/check-windows.sh build 2>&1 | tee "$log" || windows_status=$?
windows_passed=$(grep -cE '^(windows|wine) .+: passed$' "$log" || true)
windows_failed=$(grep -cE '^(windows|wine) .+: failed' "$log" || true)
rm -f "$log"
if [ $((windows_passed + windows_failed)) -eq 0 ]; then
  if [ "$windows_status" -eq 0 ]; then windows_passed=1; else windows_failed=1; fi
elif [ "$windows_status" -ne 0 ] && [ "$windows_failed" -eq 0 ]; then
  windows_failed=1
fi
passed=$((passed + windows_passed))
failed=$((failed + windows_failed))

# The Debian package: built, checked by lintian, compared with cmake --install, unpacked and played.
status_stage tests/package/check-package.sh build

left=$(ls -A "$TMPDIR")
if [ -n "$left" ]; then
  echo "== left in the temporary folder $TMPDIR:"$'\n'"$left"
  [ "$failed" -gt 0 ] || failed=1
else
  rmdir "$TMPDIR"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
