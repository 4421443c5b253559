#!/usr/bin/env bash
# The browser edition's benchmark: build/web (built by ./dev.sh web, or given as $1)
# served on 127.0.0.1 and driven in Debian's headless Chromium as a user drives it.
# Prints one table, as bench/run.sh does for the desktop: the start on a cold profile,
# each command from its key or click to the painted frame that shows its result, the
# roster scrolled top to bottom by PageDown, and the bytes loaded before play, each
# beside the core's own time for the same work measured in the same page. Then the
# start and the commands once more with the page's processor slowed down 4 times,
# as Lighthouse's mobile run does (a mid-range phone's), against a start within a
# second and every command within one frame.
#
# The raw rows stay in build/bench/web/results.tsv.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=${1:-$root/build/web}
results=$root/build/bench/web
runs=${GOALVANTA_BENCH_RUNS:-9} # cold starts; the median is reported
# The browser's languages, e.g. de-DE,de: a start in a language other than English.
languages=${GOALVANTA_BENCH_LANGUAGES:-}
mkdir -p "$results"

say() { printf '%s\n' "$*" >&2; }

if [[ ! -f $site/index.html ]]; then
    say "no $site/index.html: build it first (./dev.sh web)"
    exit 1
fi
if [[ ! -d $root/web/page/node_modules/puppeteer-core ]]; then
    say "installing the page's npm packages (no browser is downloaded)"
    (cd "$root/web/page" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund >/dev/null)
fi

loadBefore=$(cut -d' ' -f1 /proc/loadavg)
node "$root/bench/web/bench.mjs" --dir "$site" --runs "$runs" --languages "$languages" >"$results/results.tsv"
node "$root/bench/web/bench.mjs" --dir "$site" --runs "$runs" --throttle 4 --languages "$languages" >>"$results/results.tsv"

cpu=$(awk -F': ' '/^model name/ { name = $2 } /^cpu MHz/ { mhz = $2 }
    END { printf "%s at %.0f MHz", name, mhz }' /proc/cpuinfo)
memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
browser=$(/usr/bin/chromium --version 2>/dev/null | head -n 1)
printf 'Machine: %s CPUs (nproc), %s, %s RAM; %s, headless; load average %s before, %s after\n\n' \
    "$(nproc)" "$cpu" "$memory" "$browser" "$loadBefore" "$(cut -d' ' -f1 /proc/loadavg)"

awk -F'\t' '
function ms(v) { return v >= 10 ? sprintf("%.1f", v) : v >= 0.1 ? sprintf("%.2f", v) : sprintf("%.3f", v) }
function core_ms(name) { return (name in core) ? (core[name] < 0.1 ? "< 0.1" : ms(core[name])) : "–" }
function row(name, page, c, target, result) { printf "| %s | %s | %s | %s | %s |\n", name, page, c, target, result }
function verdict(ok) { if (!ok) failed++; return ok ? "pass" : "**FAIL**" }
function median(list, n,    i, j, t) {
    for (i = 2; i <= n; i++) for (j = i; j > 1 && list[j - 1] > list[j]; j--) { t = list[j]; list[j] = list[j - 1]; list[j - 1] = t }
    return list[int((n + 1) / 2)]
}
$1 == "start" { starts[++nstart] = $2 }
$1 == "mark" { marks[++nmark] = $2 }
$1 == "bytes" { files[++nfile] = $2; raw[$2] = $3; gz[$2] = $4; total += $4; totalRaw += $3 }
$1 == "cmd" { cmds[++ncmd] = $2; cmdMs[$2] = $3; cmdMax[$2] = $4; cmdFrames[$2] = $5; cmdCore[$2] = $6 }
$1 == "scroll" { keys = $2; scrollMedian = $3; scrollMax = $4; scrollOver = $5; scrollEnd = $6 }
$1 == "core" { core[$2] = $3; coreOrder[++ncore] = $2 }
$1 == "start@4" { slowStarts[++nslow] = $2 }
$1 == "cmd@4" { slowCmds[++nslowCmd] = $2; slowMs[$2] = $3; slowMax[$2] = $4; slowFrames[$2] = $5 }
END {
    frame = 16.7
    print "| what | page median (ms) | core median (ms) | target | result |"
    print "|---|---:|---:|---|---|"
    start = median(starts, nstart)
    row(sprintf("start to the first roster rows painted, cold profile (median of %d)", nstart), ms(start),
        "load " core_ms("load (fetch from cache, compile, instantiate)") ", start " core_ms("start"), "≤ 300 ms", verdict(start <= 300))
    row("the page'"'"'s own mark for the first rows (reference)", ms(median(marks, nmark)), "–", "–", "–")
    for (i = 1; i <= ncmd; i++) {
        n = cmds[i]
        if (cmdMs[n] < 0) { row(n, "not offered", core_ms(cmdCore[n]), "≤ 16.7 ms", "**FAIL**"); failed++; continue }
        row(n " (largest " ms(cmdMax[n]) ", " cmdFrames[n] " frame" (cmdFrames[n] == 1 ? "" : "s") ")", ms(cmdMs[n]),
            core_ms(cmdCore[n]), "≤ 16.7 ms", verdict(cmdMs[n] <= frame))
    }
    # Measured only in English (bench.mjs --languages measures the starts alone).
    if (keys != "")
        row(sprintf("PageDown through all rows (%d keys%s): median, largest", keys, scrollEnd ? "" : ", end NOT reached"),
            ms(scrollMedian) ", " ms(scrollMax), "–", "no frame over 16.7 ms",
            verdict(scrollOver == 0 && scrollEnd) (scrollOver ? " (" scrollOver " over)" : ""))
    # The same with the processor 4 times slower (Chromium'"'"'s CPU throttling).
    if (nslow) {
        start = median(slowStarts, nslow)
        row(sprintf("CPU 4× slower: start to the first roster rows painted, cold profile (median of %d)", nslow),
            ms(start), "–", "≤ 1000 ms", verdict(start <= 1000))
    }
    for (i = 1; i <= nslowCmd; i++) {
        n = slowCmds[i]
        if (slowMs[n] < 0) { row("CPU 4× slower: " n, "not offered", "–", "≤ 16.7 ms", "**FAIL**"); failed++; continue }
        row("CPU 4× slower: " n " (largest " ms(slowMax[n]) ", " slowFrames[n] " frame" (slowFrames[n] == 1 ? "" : "s") ")",
            ms(slowMs[n]), "–", "≤ 16.7 ms", verdict(slowMs[n] <= frame))
    }
    row(sprintf("bytes loaded before play, gzipped (%d files; %.1f KB as served)", nfile, totalRaw / 1024),
        sprintf("%.1f KB", total / 1024), "–", "≤ 150 KB", verdict(total / 1024 <= 150))
    for (i = 1; i <= nfile; i++)
        row("  " files[i], sprintf("%.1f KB", gz[files[i]] / 1024), "–", "–", "–")
    for (i = 1; i <= ncore; i++) row("core: " coreOrder[i], "–", core_ms(coreOrder[i]), "–", "–")
    printf "\n%d above target\n", failed
}' "$results/results.tsv"
