#!/usr/bin/env bash
# Backups and restores at scale: the corpus, ten copies of it, and 60,000 small text
# files in 320 directories. Each set is backed up with the program's "a" switch
# (offscreen) against `zip -r -6 -q`, `7z -tzip -mx5 -mmt=8` and `tar -cf - | pigz -6
# -p 8`, and the archive is restored into an empty directory with the "o" switch
# against `unzip -q` and `pigz -dc | tar -x`, then over the tree that left (every file
# there, dated before the backup, so that each one is replaced) against `unzip -o -q`
# over its own tree dated alike; rounds alternate with the references, best of five
# (the machine's noise slows single runs by a fifth or more). Prints the time ratios
# and the peak resident memory of our runs, each with its goal (every set is held to
# the corpus's), and the larger sets' ratios against the corpus's. Then the
# ten copies are backed up again, unchanged, by a "changed since the last run" profile,
# against listing the tree with `find | wc`, and the ten copies' archive is updated in
# place with one file changed against `zip -r -u`.
# Usage: bench/scale.sh [update]   (work files under $TMPDIR or /tmp, removed; "update"
# measures only the update in place)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$("$here/../scripts/build.sh" Release | tail -n 1)

corpus_script="${KORDYNE_SHARED_DIR:-$here/../../shared}/bench/make-corpus.sh"
[ -f "$corpus_script" ] || corpus_script=/work/shared/bench/make-corpus.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/kordyne-scale.XXXXXX")
# The copy's lock is its user's, named after its file: a name of its own keeps it from
# meeting a Kordyne the user runs.
exe_name="kordyne-bench-$$"
home_dir=$(getent passwd "$(id -u)" | cut -d: -f6)
trap 'rm -rf "$work" "/tmp/$exe_name-$(id -u).lock" "$home_dir/.cache/$exe_name.lock"' EXIT

echo "building the sets in $work ..."
corpus=$(sh "$corpus_script" "$work/corpus" | tail -n 1)
mkdir -p "$work/ten"
for k in 0 1 2 3 4 5 6 7 8 9; do
    cp -r "$corpus" "$work/ten/copy$k"
done
# 60,000 files of a few hundred bytes to a few KB of varied text: 20 directories of
# 15 each, 200 files in every one of the 300 leaves (60,320 entries with the folders).
[ "${1:-}" = update ] || python3 - "$work/small" <<'EOF'
import os, random, sys
root = sys.argv[1]
rng = random.Random(23)
letters = "etaoinshrdlucmfwypvbgkjqxz"
vocabulary = ["".join(rng.choice(letters[: rng.randint(8, 26)]) for _ in range(rng.randint(2, 11)))
              for _ in range(3000)]
weights = [1.0 / (rank + 1) for rank in range(len(vocabulary))]
for top in range(20):
    for sub in range(15):
        folder = os.path.join(root, f"dir{top:02d}", f"sub{sub:02d}")
        os.makedirs(folder)
        for n in range(200):
            size = int(200 * (20 ** rng.random()))  # 200 B .. 4 KB, more small than large
            words = rng.choices(vocabulary, weights, k=size // 5 + 1)
            text, line = [], 0
            for word in words:
                text.append(word)
                line += len(word) + 1
                if line > rng.randint(40, 100):
                    text.append(f"{rng.randint(0, 99999)}\n")
                    line = 0
            with open(os.path.join(folder, f"note{n:03d}.txt"), "w") as out:
                out.write(" ".join(text)[:size])
EOF

# The program with its settings beside it; "bench" backs a set up into $work/ours,
# "rest" restores $work/rest/rest.zip into an empty directory below $work/restored.
# Its per-user files go to $work/xdg.
prog="$work/prog"
mkdir -p "$prog" "$work/ours" "$work/rest" "$work/xdg"
chmod 700 "$work/xdg"
cp "$build/app/kordyne" "$prog/$exe_name"
printf 'ZALOHA=BEZDOT\r\nINFO_ZIP=ANO\r\nLEVEL=6\r\nFULLPATH=NE\r\n' >"$prog/Nastaven.txt"
# profile FILE SOURCE TARGET [KIND [NEW]]: KIND 0 takes every file (the default), 2 the
# files changed since the last run; NEW "Ano" writes a new archive each run (the
# default), "Ne" updates the archive in place.
profile() {
    {
        printf '%s\r\n' "benchmark" "$2/" "$3/" "*" 0 0 NE 0 0 Ne Ano 3 "0:00:00" Ne ""
        printf '%s\r\n' Ne "" "${4:-0}" 0 Ne Ne Ne "" "${5:-Ano}" "" "" ""
    } >"$prog/$1.lus"
}

now() { date +%s.%N; }
best() { echo "$1 $2" | awk '{print ($1 < $2) ? $1 : $2}'; }
most() { echo "$1 $2" | awk '{print ($1 > $2) ? $1 : $2}'; }
# Seconds one call of a command takes; the command's output goes to stderr.
timed() {
    local start end
    start=$(now)
    "$@" >&2
    end=$(now)
    echo "$start $end" | awk '{print $2 - $1}'
}
# Our program with one switch, expected to end with STATUS (default 0); its peak
# resident set (KB) is written to $work/rss. Usage: kordyne SWITCH PROFILE [STATUS]
kordyne() {
    local status=0
    XDG_CONFIG_HOME="$work/xdg" XDG_STATE_HOME="$work/xdg" \
        QT_QPA_PLATFORM=offscreen /usr/bin/time -f %M -o "$work/rss" \
        "$prog/$exe_name" "$1" "$2" 2>/dev/null || status=$?
    if [ "$status" -ne "${3:-0}" ]; then
        echo "kordyne $1 $2 ended with status $status" >&2
        exit 1
    fi
}
backup_ours() { rm -f "$work/ours/bench.zip" && kordyne a bench; }
backup_zip() { rm -f "$work/ref.zip" && (cd "$source_dir" && zip -r -6 -q "$work/ref.zip" .); }
backup_7z() { rm -f "$work/ref7.zip" && (cd "$source_dir" && 7z a -tzip -mx5 -mmt=8 "$work/ref7.zip" . >/dev/null); }
backup_pigz() { rm -f "$work/ref.tar.gz" && (cd "$source_dir" && tar -cf - . | pigz -6 -p 8 >"$work/ref.tar.gz"); }
# Each restore goes into a new empty directory with nothing dirty left to write back.
# No tree is deleted before the end: a file system that has just freed many inodes
# (ext4 without a journal) makes every new file scan past them, which would time the
# deletion rather than the restore.
restore_ours() { kordyne o rest; }
restore_unzip() { unzip -q "$work/rest/rest.zip" -d "$restored"; }
restore_unzip_over() { unzip -o -q "$work/rest/rest.zip" -d "$restored"; }
restore_pigz() { pigz -dc "$work/ref.tar.gz" | tar -x -C "$restored"; }
fresh() {
    restored="$work/restored/$1"
    mkdir -p "$restored"
    profile rest "$restored" "$work/rest"
    sync
}
# aged DIR: the tree left in DIR, its files dated 1 January 2000 (older than every
# entry, so that a restore replaces each one, whatever its overwrite mode).
aged() {
    restored=$1
    find "$restored" -type f -exec touch -d @946684800 {} +
    profile rest "$restored" "$work/rest"
    sync
}

# ratio A B: A / B. line TEXT RATIO GOAL: one figure with its goal; info TEXT RATIO: one
# figure alone.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "met" : "MISSED" }'; }
line() { printf '  %-34s %7.3f   goal <= %-6s %s\n' "$1" "$2" "$3" "$(verdict "$2" "$3")"; }
info() { printf '  %-34s %7.3f\n' "$1" "$2"; }

base_zip="" base_7z="" base_unzip="" set_no=0
# measure NAME DIR: backs DIR up and restores it, five alternating rounds each.
measure() {
    local name=$1
    source_dir=$2
    set_no=$((set_no + 1))
    profile bench "$source_dir" "$work/ours"
    local t_ours=1e9 t_zip=1e9 t_7z=1e9 t_pigz=1e9 r_ours=1e9 r_unzip=1e9 r_pigz=1e9 rss_a=0 rss_o=0
    local o_ours=1e9 o_unzip=1e9
    for _ in 1 2 3 4 5; do
        t_ours=$(best "$(timed backup_ours)" "$t_ours")
        rss_a=$(most "$(cat "$work/rss")" "$rss_a")
        t_zip=$(best "$(timed backup_zip)" "$t_zip")
        t_7z=$(best "$(timed backup_7z)" "$t_7z")
        t_pigz=$(best "$(timed backup_pigz)" "$t_pigz")
    done
    unzip -t -qq "$work/ours/bench.zip" >/dev/null
    ln -f "$work/ours/bench.zip" "$work/rest/rest.zip"
    for round in 1 2 3 4 5; do
        fresh "$set_no.$round.unzip"
        r_unzip=$(best "$(timed restore_unzip)" "$r_unzip")
        fresh "$set_no.$round.pigz"
        r_pigz=$(best "$(timed restore_pigz)" "$r_pigz")
        fresh "$set_no.$round"
        r_ours=$(best "$(timed restore_ours)" "$r_ours")
        rss_o=$(most "$(cat "$work/rss")" "$rss_o")
        if [ "$round" = 1 ] && ! diff -r -q "$source_dir" "$restored" >/dev/null; then
            echo "$name: the restored tree differs from the source" >&2
            exit 1
        fi
    done
    for round in 1 2 3 4 5; do
        aged "$work/restored/$set_no.5.unzip"
        o_unzip=$(best "$(timed restore_unzip_over)" "$o_unzip")
        aged "$work/restored/$set_no.5"
        o_ours=$(best "$(timed restore_ours)" "$o_ours")
        rss_o=$(most "$(cat "$work/rss")" "$rss_o")
        if [ "$round" = 1 ] && { ! diff -r -q "$source_dir" "$restored" >/dev/null ||
            [ -n "$(find "$restored" -type f ! -newermt @946684800 -print -quit)" ]; }; then
            echo "$name: the tree restored over differs from the source" >&2
            exit 1
        fi
    done

    local files dirs bytes z7 zz rz
    files=$(find "$source_dir" -type f | wc -l)
    dirs=$(find "$source_dir" -mindepth 1 -type d | wc -l)
    bytes=$(du -sb "$source_dir" | cut -f1)
    zz=$(ratio "$t_ours" "$t_zip")
    z7=$(ratio "$t_ours" "$t_7z")
    rz=$(ratio "$r_ours" "$r_unzip")
    echo
    echo "$name: $files files, $dirs directories, $bytes bytes;" \
        "archive $(stat -c %s "$work/ours/bench.zip") bytes ($(unzip -Z1 "$work/ours/bench.zip" | wc -l) entries)"
    printf '  backup:  kordyne a %.3f s   zip -r -6 %.3f s   7z -mmt=8 %.3f s   tar | pigz -6 -p 8 %.3f s\n' \
        "$t_ours" "$t_zip" "$t_7z" "$t_pigz"
    printf '  restore: kordyne o %.3f s   unzip -q %.3f s   pigz -dc | tar -x %.3f s\n' \
        "$r_ours" "$r_unzip" "$r_pigz"
    printf '  over the tree: kordyne o %.3f s   unzip -o -q %.3f s\n' "$o_ours" "$o_unzip"
    line "backup time ratio to zip" "$zz" 0.25
    line "backup time ratio to 7z" "$z7" 0.4
    info "backup time ratio to tar | pigz" "$(ratio "$t_ours" "$t_pigz")"
    line "restore time ratio to unzip" "$rz" 0.4
    info "restore time ratio to pigz | tar" "$(ratio "$r_ours" "$r_pigz")"
    line "over the tree, ratio to unzip -o" "$(ratio "$o_ours" "$o_unzip")" 0.5
    if [ -z "$base_zip" ]; then
        base_zip=$zz base_7z=$z7 base_unzip=$rz
    else
        # The larger sets are held to the corpus's goals above, which leaves them none
        # of the 10% they may lose. How their ratios compare with the corpus's is shown
        # without a verdict: a quotient of four timings, it carries the noise of all
        # four, and it also moves with how the references themselves scale (7-Zip's
        # corpus time is mostly one large file on one core).
        info "to zip, against the corpus's" "$(ratio "$zz" "$base_zip")"
        info "to 7z, against the corpus's" "$(ratio "$z7" "$base_7z")"
        info "to unzip, against the corpus's" "$(ratio "$rz" "$base_unzip")"
    fi
    line "peak memory of the backup, MB" "$(awk -v k="$rss_a" 'BEGIN { printf "%.1f", k / 1024 }')" 150
    line "peak memory of the restore, MB" "$(awk -v k="$rss_o" 'BEGIN { printf "%.1f", k / 1024 }')" 150
}

# incremental NAME DIR: DIR backed up once by a "changed since the last run" profile,
# then again, unchanged, five times alternating with listing it. Such a run stores
# nothing (status 2, no archive written) and reads no file, so it should take about
# as long as listing the tree.
incremental() {
    local name=$1 t_inc=1e9 t_find=1e9 t_newer=1e9 archives
    inc_dir=$2
    mkdir -p "$work/inc"
    profile inc "$inc_dir" "$work/inc" 2
    # The last-run stamp holds whole seconds: a file changed in the second the run
    # starts counts as changed again next time.
    sleep 1
    kordyne a inc
    archives=$(ls "$work/inc")
    kordyne a inc 2 # here, where a wrong status ends the script
    for _ in 1 2 3 4 5; do
        t_inc=$(best "$(timed kordyne a inc 2)" "$t_inc")
        t_find=$(best "$(timed list_tree)" "$t_find")
        t_newer=$(best "$(timed list_newer)" "$t_newer")
    done
    if [ "$(ls "$work/inc")" != "$archives" ]; then
        echo "$name: an unchanged incremental run wrote an archive" >&2
        exit 1
    fi
    echo
    echo "$name, unchanged, by a \"changed since the last run\" profile: $(find "$inc_dir" -type f | wc -l) files"
    printf '  kordyne a %.3f s (nothing stored)   find | wc %.3f s   find -newer | wc %.3f s\n' \
        "$t_inc" "$t_find" "$t_newer"
    line "incremental run time ratio to find" "$(ratio "$t_inc" "$t_find")" 3
    info "to find -newer (every file's time)" "$(ratio "$t_inc" "$t_newer")"
}
list_tree() { find "$inc_dir" | wc -l >/dev/null; }

# update_in_place NAME DIR: DIR backed up once into an archive kept without versions,
# then, five times, one file of it changed and the archive updated in place by the
# program (which copies and checks every other entry) and by `zip -r -u -6` (which
# copies them unchecked) alternately.
update_in_place() {
    local name=$1 dir=$2 t_upd=1e9 t_zipu=1e9 changed
    update_dir=$2
    mkdir -p "$work/upd"
    profile upd "$dir" "$work/upd" 0 Ne
    rm -f "$work/upd/upd.zip" "$work/refu.zip"
    kordyne a upd
    (cd "$dir" && zip -r -6 -q "$work/refu.zip" .)
    changed=$(find "$dir" -type f -size +1k | sort | sed -n 1p)
    for round in 1 2 3 4 5; do
        echo "changed in round $round" >>"$changed"
        t_upd=$(best "$(timed kordyne a upd)" "$t_upd")
        t_zipu=$(best "$(timed update_zip)" "$t_zipu")
    done
    unzip -t -qq "$work/upd/upd.zip" >/dev/null
    echo
    echo "$name, one file changed, updated in place: $(unzip -Z1 "$work/upd/upd.zip" | wc -l) entries," \
        "archive $(stat -c %s "$work/upd/upd.zip") bytes"
    printf '  kordyne a %.3f s   zip -r -u -6 %.3f s\n' "$t_upd" "$t_zipu"
    info "update time ratio to zip -u" "$(ratio "$t_upd" "$t_zipu")"
}
update_zip() { (cd "$update_dir" && zip -r -u -6 -q "$work/refu.zip" .); }
list_newer() { find "$inc_dir" -newer "$prog/inc.txt" | wc -l >/dev/null; }

if [ "${1:-}" = update ]; then
    update_in_place "ten copies of the corpus" "$work/ten"
    exit 0
fi
measure "corpus" "$corpus"
measure "ten copies of the corpus" "$work/ten"
measure "60,000 small files" "$work/small"
incremental "ten copies of the corpus" "$work/ten"
update_in_place "ten copies of the corpus" "$work/ten"
