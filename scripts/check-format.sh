#!/usr/bin/env bash
# The C++ files git tracks, or the files given, against the project's .clang-format: one line for each
# file that clang-format would change, and status 1 when there is any.
#   scripts/check-format.sh [FILE...]
files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
. "$(dirname "$0")/lib.sh"
[ ${#files[@]} -gt 0 ] || mapfile -t files < <(git ls-files '*.cpp' '*.h')
style=file:$PWD/.clang-format
unformatted=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror --style="$style" "$f" >/dev/null 2>&1; then
    echo "not in the project's format: $f (clang-format -i $f puts it right)"
    unformatted=$((unformatted + 1))
  fi
done
if [ "$unformatted" -gt 0 ]; then
  echo "check-format: $unformatted of ${#files[@]} files not in the project's format" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files in the project's format"
