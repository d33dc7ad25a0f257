#!/bin/sh
# Runs the demonstration program under the script display and checks what its dumps, its
# errors and its exit status show. Usage: run-demo-test.sh PROGRAM SCRIPT_DIR OUTPUT_DIR
set -u
demo=$1
here=$2
out=$3
rm -rf "$out"
mkdir -p "$out/root"
sed "s|\$OUT|$out|g" "$here/demo.script" > "$out/demo.script"
SUMORA_ROOT="$out/root" SUMORA_DISPLAY="script:$out/demo.script" "$demo" > "$out/dump.txt" 2> "$out/errors.txt"
status=$?
failed=0
fail() {
  echo "FAILED: $1"
  failed=1
}
# The script refuses two of its lines on purpose (below), which fails the run.
[ "$status" -eq 2 ] || fail "exit status $status, not 2"
# expect LINE TEXT: the dump printed LINE-th (or the errors, for LINE "errors") contains TEXT.
expect() {
  if [ "$1" = errors ]; then
    grep -qF -- "$2" "$out/errors.txt" || fail "stderr lacks: $2"
  else
    sed -n "$1p" "$out/dump.txt" | grep -qF -- "$2" || fail "dump $1 lacks: $2"
  fi
}
expect 1 '"class":"ScriptDemo","caption":"Script Demo"'
expect 1 '"class":"Edit","id":11,"text":"Ada Lovelace"'
expect 1 '"id":13,"text":"Hello, Ada Lovelace"'
expect 1 '"menu":[{"text":"&File","checked":false,"grayed":false,"items":[{"text":"&Open...\tCtrl+O","id":101'
expect errors 'menu: "Options/Grayed" is grayed'
expect errors 'menu: no item "File/Nothing"'
expect 2 '{"text":"&Checked","id":201,"checked":true,"grayed":false}'
expect 2 '{"index":1,"text":"Banana","selected":true,"visible":true}'
expect 2 '{"index":2,"text":"Cherry","selected":false,"visible":true}'
expect 2 '{"index":3,"text":"Date","selected":true,"visible":true}'
expect 2 '"id":13,"text":"2 selected"'
expect 3 '"id":13,"text":"Opened item Elderberry"'
expect 4 '"id":13,"text":"Opened Babbage"'
expect 4 '"messageBoxes":[{"text":"Save the changes?","caption":"Question","style":35,"answer":"No"}]'
expect 5 '"messageBoxes":[{"text":"Save the changes?","caption":"Question","style":35,"answer":"Cancel"}]'
expect 5 '"id":13,"text":"Answer: Cancel"'
expect 6 '"clipboard":[{"format":1,"name":"CF_TEXT","text":" & Grace\tHopper"}]'
expect 6 '"class":"Edit","id":11,"text":"Ada Lovelace & Grace'
for picture in menu box; do
  [ -s "$out/$picture.png" ] || fail "no screenshot $picture.png"
done
if [ "$failed" -ne 0 ]; then
  echo "--- stderr"; cat "$out/errors.txt"
  exit 1
fi
echo "script display demonstration: all checks passed"
