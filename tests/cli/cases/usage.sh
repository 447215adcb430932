# Cases of run_cli_case.sh, one function case_NAME each (sourced; the helpers and
# $tool, $dir and $case_argument are run_cli_case.sh's).
# The command line itself: options before and after the command, usage errors and
# what a mistyped word was meant to be, the help, the completion, the version.

case_options_anywhere() {
  # The connection options after the command as before it, each command's
  # help listing them.
  run 0 idn --sim
  grep -qx "TOVRIN,SIMULATED METER,0,1.0" out.txt || fail "idn --sim"
  run 0 measure --gpib 7 --sim --sim-log --raw
  received ":INIT\\n"
  run 0 measure --help
  grep -q "^Connection options" out.txt || fail "measure --help shows the connection options"
  grep -q -- "--timeout" out.txt || fail "--timeout in measure --help"
}

case_usage_errors() {
  # 2 for a usage error, the option named with its bound, nothing sent.
  run 2
  grep -qx "tovrin: a command is needed: idn, send, query, shell, measure, correction, compare, display, cool, scan, info, demo, help, completion (tovrin help COMMAND tells what one does)" \
    err.txt || fail "no command"
  run 2 --sim measure --no-such-option
  run 2 --sim measure -n 0
  grep -qx -- "--count: 0 is less than 1" err.txt || fail "count's bound"
  run 2 --sim --baud 115200 --serial 1 idn
  grep -qx -- "--baud: 115200 is outside 1200..19200" err.txt || fail "baud's bound"
  run 2 --sim display --contrast 2
  grep -qx -- "--contrast: 2 is outside 0..1" err.txt || fail "contrast's bound"
  run 2 --sim correction --temperature 1000
  grep -q -- "--temperature: 1000 is outside -70..999.98$" err.txt || fail "temperature"
  run 2 --sim --timeout 1001 idn
  grep -q -- "--timeout: 1001 is outside (0, 1000]" err.txt || fail "timeout's bound"
  run 2 --sim compare --nominal nan
  grep -q -- "--nominal: nan is not a finite number" err.txt || fail "NaN refused"
  run 2 --sim compare --classes 1,2,3
  run 2 --sim send "$(printf 'A%.0s' {1..151})"
  grep -q "151 characters, at most 150" err.txt || fail "the driver's text bound"
  run 2 --sim measure --range 3m
  grep -q -- "{auto,200u,2m,20m,200m,2,20,200,2k,20k}" err.txt || fail "ranges by magnitude"
  run 2 measure --resistance 0.001
  grep -q -- "need --sim" err.txt || fail "--resistance without --sim"
  run 2 --sim measure --interval 1
  grep -qF -- "--interval 1 paces a run: say how long it lasts with --count, --duration or --continuous" \
    err.txt || fail "an interval without an end"
  run 2 --sim measure --continuous -n 3
  run 2 --sim measure -n 2 --svg -
  grep -qF -- "--svg -: the readings go to the standard output already" err.txt || fail "two on stdout"
  run 2 --sim measure -n 2 -o /nonexistent/log.csv
  grep -qF "cannot write /nonexistent/log.csv" err.txt || fail "-o refused before the run"
  run 0 --help
  grep -q "Exit status: 0 success; 1 the meter" out.txt || fail "exit statuses in --help"
}

case_suggestions() {
  # A mistyped command or option: the one meant, or the list; exit 2 and
  # nothing sent.
  run 2 --sim --sim-log measur
  grep -qx "tovrin: measur is no command of tovrin; did you mean measure?" err.txt ||
    fail "the command meant"
  [ "$(wc -l <err.txt)" -eq 1 ] || fail "more than the one line"
  run 2 frobnicate
  grep -qx "tovrin: frobnicate is no command of tovrin; the commands: idn, send, query, shell, measure, correction, compare, display, cool, scan, info, demo, help, completion" \
    err.txt || fail "the list of commands"
  run 2 --sim measure --intervall 5
  grep -qx "tovrin: --intervall is no option of tovrin measure; did you mean --interval?" err.txt ||
    fail "the option meant"
  run 2 --sim measure --intervall=5
  grep -qF "did you mean --interval?" err.txt || fail "--name=value"
  run 2 --sim measure --zzz
  grep -qx "tovrin: --zzz is no option of tovrin measure (tovrin measure --help lists them)" \
    err.txt || fail "no option near"
  run 2 --sim measure idn
  grep -qx "tovrin: one command per call: measure and idn" err.txt || fail "two commands"
  # tovrin help [COMMAND]: the help --help prints.
  run 0 help
  "$tool" --help >help.txt
  cmp -s out.txt help.txt || fail "tovrin help is not tovrin --help"
  run 0 help measure
  "$tool" measure --help >help.txt
  cmp -s out.txt help.txt || fail "tovrin help measure is not tovrin measure --help"
  run 2 help measur
  grep -qx "tovrin: measur is no command of tovrin; did you mean measure?" err.txt ||
    fail "help of a mistyped command"
}

case_completion() {
  # The bash completion made from the command table: commands, options,
  # an option's named choices, file names for a file.
  run 0 completion bash
  cp out.txt tovrin.bash
  bash -n tovrin.bash || fail "not a bash script"
  completed() {
    bash -c 'source ./tovrin.bash; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _tovrin
             printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$@"
  }
  [ "$(completed tovrin meas)" = "measure " ] || fail "a command: $(completed tovrin meas)"
  [ "$(completed tovrin help me)" = "measure " ] || fail "help's command"
  [ "$(completed tovrin --sim measure --ra)" = "--range --raw " ] || fail "an option"
  [ "$(completed tovrin measure --con)" = "--continuous " ] || fail "the logger's option"
  [ "$(completed tovrin measure --range 20)" = "20 200 200m 200u 20k 20m " ] || fail "the ranges"
  [ "$(completed tovrin scan --bus s)" = "serial " ] || fail "scan's buses"
  [ "$(completed tovrin measure --averaging "")" = " " ] || fail "a number has no completion"
  [ "$(completed tovrin --gp)" = "--gpib " ] || fail "a connection option before the command"
  [ "$(completed tovrin cool --gp)" = "--gpib " ] || fail "a connection option after it"
  touch curve_one.csv
  [ "$(completed tovrin cool --csv curve_)" = "curve_one.csv " ] || fail "a file name"
  [ "$(completed tovrin measure -o curve_)" = "curve_one.csv " ] || fail "-o's file name"
}

case_help_texts() {
  # Each command's help as a person writes it: the program named tovrin,
  # each value named, bounds in the option's unit, no parser artefacts.
  commands=$("$tool" --help | sed -n '/^Subcommands:/,$p' | awk '/^  [a-z]/ {print $1}')
  [ -n "$commands" ] || fail "no commands in --help"
  for command in "" $commands; do
    "$tool" $command --help >help.txt || fail "$command --help"
    grep -qE "^Usage: tovrin( $command)? " help.txt || fail "the usage line of '$command'"
    if grep -nE '(INT|FLOAT|TEXT|UINT):|=[^ ]|Excludes:|Needs:|\{(true|false)\}|,!-|[0-9]\.\.[0-9]' \
         help.txt; then
      fail "a parser's artefact in the help of '$command'"
    fi
  done
  "$tool" correction --help >help.txt
  grep -qE -- "--temperature CEL +manual temperature in degrees Celsius \(-70 to 999\.98; default 20\)" \
    help.txt || fail "the temperature's bounds in hundredths"
  "$tool" compare --help >help.txt
  grep -qE -- "^  --percent +limits in percent" help.txt || fail "--percent alone"
  grep -qE -- "^  --absolute +limits in ohms" help.txt || fail "--absolute alone"
  grep -qE -- "^  --aperture N +line periods per conversion \(1 to 9; default 1\)" help.txt ||
    fail "an integer's bounds"
  grep -qE -- "--raw +readings .*\(not with --json or --csv\)" help.txt || fail "exclusions in words"
}

case_version() {
  # The driver's version as the build's project() gives it.
  run 0 --version
  grep -qx "tovrin $case_argument" out.txt || fail "tovrin $case_argument"
}
