#!/usr/bin/env bash
# The host tool's options as the README documents them: each misuse is refused with exit code 2 and
# its own message, and every documented option reads (the run then stops at the missing plug-in).
# Usage: scripts/check_host_options.sh <marivel_host> [runner...]: a Windows tool (marivel_host.exe)
# runs through the runner (wine); it prints the missing path as Wine shows it and refuses --png.
set -u

if [ $# -lt 1 ]; then
    echo "usage: $0 <marivel_host> [runner...]" >&2
    exit 2
fi

host=$1
runner=("${@:2}")
missing=/nonexistent/Marivel.vst3
shown_missing=$missing
png_option="--png o.png"
png_refusal=
case $host in
    *.exe)
        shown_missing="Z:${missing//\//\\}"
        png_option=
        png_refusal="2|--png is not available on this platform|editor $missing --png o.png"
        ;;
esac
failures=0
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# expected exit code | expected message | arguments
while IFS='|' read -r code message arguments; do
    [ -z "$code" ] && continue
    set -f
    # shellcheck disable=SC2086
    "${runner[@]}" "$host" $arguments >/dev/null 2>"$errors"
    status=$?
    set +f
    # A debug build prints the framework's version first; a Windows build ends its lines with CR LF.
    error=$(grep -m 1 '^marivel_host: ' "$errors" | tr -d '\r')
    if [ "$status" != "$code" ] || [ "$error" != "marivel_host: $message" ]; then
        echo "marivel_host $arguments: exit $status, \"$error\"; expected exit $code, \"marivel_host: $message\"" >&2
        failures=$((failures + 1))
    fi
done <<CASES
2|play needs a plug-in and a MIDI file|play $missing
2|unknown option --bogus|play $missing in.mid --bogus
2|--block needs a positive number|play $missing in.mid --block 0
2|--block needs at least 1 sample|play $missing in.mid --block 0.5
2|--rate needs a positive number|play $missing in.mid --rate x
2|--bpm needs a positive number|play $missing in.mid --bpm
2|--out-midi needs a file name|play $missing in.mid --out-midi
2|--out-wav needs a file name|play $missing in.mid --out-wav
2|--out-state needs a file name|play $missing in.mid --out-state
2|--set needs id=value|play $missing in.mid --set strum
1|No plug-in at $shown_missing|play $missing in.mid --stopped --block 256 --rate 44100 --bpm 120 --out-midi o.mid --out-wav o.wav --out-state o.bin --set mode=1 strum=15 --set preview=1
2|editor needs one plug-in path|editor
2|--png needs a file name|editor $missing --png
2|--play needs a MIDI file|editor $missing --play
2|--hold needs note numbers such as 38,41|editor $missing --hold 38,128
2|--size needs a width and height such as 1200x866|editor $missing --size 1200x0
2|--width and --size do not go together|editor $missing --width 1000 --size 1200x866
2|--seconds needs a positive number|editor $missing --seconds -1
2|--cpu needs a positive number|editor $missing --cpu
2|--block needs at least 1 sample|editor $missing --block 0.5
2|unknown option --bogus|editor $missing --baseline --bogus
1|No plug-in at $shown_missing|editor $missing --width 700 --seconds 1 $png_option --cpu 1 --baseline --set mode=1 --hold 38,41 --play in.mid --block 256 --rate 44100
2|info takes exactly one plug-in path|info
2|unknown command "bogus"|bogus
$png_refusal
CASES

if [ "$failures" -ne 0 ]; then
    echo "$failures host option cases failed" >&2
    exit 1
fi
echo "host options: every case as documented"
