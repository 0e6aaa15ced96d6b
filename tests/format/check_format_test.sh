#!/usr/bin/env bash
# The format check of the test command can fail: a file in the project's format passes, and the same
# file with one line reformatted by hand fails and is named.
#   tests/format/check_format_test.sh PROJECT_FOLDER
set -euo pipefail
project=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
good=$work/good.cpp
bad=$work/bad.cpp
printf '// A file in the project'"'"'s format.\nint twice(int n) { return 2 * n; }\n' >"$good"
printf '// A file in the project'"'"'s format.\nint twice(int n) {return 2*n;}\n' >"$bad"
"$project/scripts/check-format.sh" "$good" >/dev/null
if out=$("$project/scripts/check-format.sh" "$good" "$bad" 2>&1); then
  echo "the check passed a reformatted line:"$'\n'"$out" >&2
  exit 1
fi
grep -q "not in the project's format: $bad" <<<"$out" || { echo "the faulty file is not named:"$'\n'"$out" >&2; exit 1; }
if grep -q "$good" <<<"$out"; then
  echo "the good file is named:"$'\n'"$out" >&2
  exit 1
fi
echo "the check names the reformatted file and passes the other"
