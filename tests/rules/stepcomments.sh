#!/bin/bash
# Fails when a comment of the source tree begins with a bare step number or range, or names a
# step by its number: such a number points at a list that no reader of the code has. A comment
# says in words what the code under it does. Usage: stepcomments.sh <source root>
root=${1:?usage: stepcomments.sh <source root>}

num='[0-9]+(\.[0-9]+)*'
sep="(-|,? (to|and) |, )"
list="$num($sep$num)*"
# A whole-line comment that is only a number or a list of them, or starts with one and a colon,
# or with a range and a few words and a colon; a comment after code that holds only a range or a
# list (a bare number there is a value, as in "// 19 pixels"); or "step 3" anywhere in a comment.
patterns=(
  "^\s*(//+|/\*+|\*)\s*$list\s*(:|\*/|$)"
  "^\s*(//+|/\*+|\*)\s*$num$sep$num( [A-Za-z]+){1,3}:"
  "//\s*$num$sep$num\s*(:|$)"
  "(//|/\*|^\s*\*).*\b[Ss]teps? $num"
)

# The lines that a pattern finds in the files or folders given (their C++ sources), each once.
matches() {
  local p
  for p in "${patterns[@]}"; do
    grep -rnHE --include='*.cpp' --include='*.h' "$p" "$@"
  done | sort -u | grep .
}

# The patterns on lines they must and must not find.
bad=(
  '    // 5-8'
  '    // 4'
  '    // 1-2: texts come from the folder'
  '    // 2, 3: the client ends'
  '    // 1.1, and 1.3 on No: the client stays'
  '    // 2 to 4'
  '    // 4-6 before the pictures: a fetch'
  '    // 4 and 15 last: these two'
  '    void StartWithTexts();          // 1-2'
  '    void StartInProgramFolder();    // 3-4: the program folder'
  '    // One second of a tick (steps 1 to 5)'
  '   * 3: the rest'
)
good=(
  '    // 0 after a successful connect; the error number otherwise.'
  '//   3-7  value characters, each its character code minus 48'
  '// 1 when position 0..4 has its bit set in value'
  '    Label2->SetFontSize(14);   // 19 pixels'
  '    Ticks(9);   // 35'
  '    // 30 seconds stopped across the warning at 44'
  '// 5,000 lines longer than the read buffer: one box'
  '        {3, 200, 2},                     // 1.5'
  '    bad[0] = '"'~'"';   // 126 - 50: 76'
  '    // A reply of 300 to 399 that led nowhere brought no file either.'
  '// 200, 400 and 800 words (or the counts given as arguments) and the time'
  '    int bits = 8;       // 8 or 16'
)
sample=$(mktemp -d)
trap 'rm -rf "$sample"' EXIT
printf '%s\n' "${bad[@]}" >"$sample/bad.cpp"
printf '%s\n' "${good[@]}" >"$sample/good.cpp"
status=0
found=$(matches "$sample/bad.cpp" | cut -d: -f2)
for i in "${!bad[@]}"; do
  grep -qx "$((i + 1))" <<<"$found" || { echo "the check misses: ${bad[$i]}"; status=1; }
done
if wrong=$(matches "$sample/good.cpp"); then
  echo "the check wrongly finds:"
  echo "$wrong"
  status=1
fi
[ $status = 0 ] || exit $status

cd "$root" || exit 1
if matches platform client updater tools tests bench fuzz; then
  echo "comments above begin with a step number: say in words what the code does"
  exit 1
fi
echo "no comment begins with a step number"
