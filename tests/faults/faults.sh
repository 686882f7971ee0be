#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Vellomar developers
# SPDX-License-Identifier: MIT
# The batch converter under the faults of an unlucky machine and of careless command lines:
#   - 100 kills at random moments around its writes: every file is whole afterwards, the set of
#     files is the old one or the new one, never a mix, and no temporary file is left;
#   - 100 kills of the converter together with its helper in the middle of its renames: the next
#     run into the folder puts the set back (or finishes it) and leaves no .vellomar-* file;
#   - 20 pairs of runs writing the same files at the same time: the files are one run's set;
#   - every write it must refuse (a name too long, an immutable file, a mount point, a read-only
#     file for an unprivileged user, a FIFO, a device, a full or read-only disk, an output that is
#     an input or another output, a link another user planted in a sticky folder, another user's
#     file): the old files are byte-identical afterwards;
#   - a link re-pointed at the palette between the check and the write, and two runs at once in a
#     folder that can be written but not read (by its owner alone, or by its owner and root):
#     neither mixes or replaces what it must not;
#   - a link of another user's on the way to an output, a FIFO as the journal or the lock file, a
#     lock held for ever, a font named by family as the sheet, a helper killed where no journal
#     could be written: refused, or put back, with a message that says so; no run hangs.
# Cases that need root (mounts, device nodes, immutable files) say SKIP where they cannot run.
# Arguments: vellomar-convert, a TrueType font file, a JASC-PAL palette.
set -euo pipefail
convert_given="$1"
font_given="$2"
palette_given="$3"

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; }

work="$(mktemp -d "${TMPDIR:-/tmp}/vellomar-faults.XXXXXX")"
mounts=()
immutable=()
cleanup() {
    local m f
    for f in "${immutable[@]}"; do chattr -i "$f" 2>/dev/null || true; done
    for m in "${mounts[@]}"; do umount -l "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
cd "$work"
export QT_QPA_PLATFORM=offscreen

# Copies everyone can read and run, for the case run as another user.
mkdir bin
install -m 755 "$convert_given" bin/vellomar-convert
install -m 755 "$(dirname "$convert_given")/vellomar-conversion.so" bin/vellomar-conversion.so
install -m 755 "$(dirname "$convert_given")/vellomar-plain-conversion.so" bin/vellomar-plain-conversion.so
install -m 644 "$font_given" bin/font.ttf
install -m 644 "$palette_given" bin/font.pal
convert="$work/bin/vellomar-convert"
common=(-q --font-file "$work/bin/font.ttf" -s 10 -p "$work/bin/font.pal" -c 1 -d 4)
# As many glyphs each, so that two runs take as long and their writes meet.
job_a=(-t "ABCDEFGHIJKLMNOPQRSTUVWXYZ")
job_b=(-t "abcdefghijklmnopqrstuvwxyz")

# The two sets of files, made by runs nothing disturbs.
mkdir ref
"$convert" "${common[@]}" "${job_a[@]}" -o ref/a.bin --sheet ref/a.png || fail "the reference run A failed"
"$convert" "${common[@]}" "${job_b[@]}" -o ref/b.bin --sheet ref/b.png || fail "the reference run B failed"
cmp -s ref/a.bin ref/b.bin && fail "runs A and B give the same tile file"
cmp -s ref/aw.bin ref/bw.bin && fail "runs A and B give the same width file"

# Puts set A in folder $1 (font.bin, fontw.bin, sheet.png).
put_a() {
    cp ref/a.bin "$1/font.bin"
    cp ref/aw.bin "$1/fontw.bin"
    cp ref/a.png "$1/sheet.png"
}

# Prints which set folder $1 holds: a, b, or what is wrong.
set_in() {
    local d="$1" x mine=""
    for x in a b; do
        if cmp -s "$d/font.bin" "ref/$x.bin" && cmp -s "$d/fontw.bin" "ref/${x}w.bin" &&
            cmp -s "$d/sheet.png" "ref/$x.png"; then
            mine="$x"
        fi
    done
    if [[ -n "$mine" ]]; then
        echo "$mine"
        return
    fi
    echo "a mix or a cut file: tiles $(stat -c %s "$d/font.bin" 2>/dev/null || echo none)" \
        "widths $(stat -c %s "$d/fontw.bin" 2>/dev/null || echo none) sheet $(stat -c %s "$d/sheet.png" 2>/dev/null || echo none)"
}

# Fails when folder $1 holds anything but the names given after it.
only_these() {
    local d="$1" extra
    shift
    extra="$(ls -A "$d" | grep -vxF "$(printf '%s\n' "$@")" || true)"
    [[ -z "$extra" ]] || fail "left in $d: $extra"
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---- 100 kills ----
# The kill aims at the commit: a kill that leaves the old set moves the next one later, one that
# finds the new set moves it earlier, so the kills gather where the files are being written.
mkdir k
put_a k
start="$(now_ms)"
"$convert" "${common[@]}" "${job_b[@]}" -o k/font.bin --sheet k/sheet.png || fail "a plain run failed"
took=$(($(now_ms) - start))
aim=$((took * 8 / 10))
step=$((took / 40 + 1))
old=0 new=0 writing=0
for i in $(seq 100); do
    put_a k
    delay=$((aim + RANDOM % (4 * step + 1) - 2 * step))
    ((delay < 1)) && delay=1
    "$convert" "${common[@]}" "${job_b[@]}" -o k/font.bin --sheet k/sheet.png &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    # Unnamed temporaries show in the process's descriptors as "k/#inode (deleted)".
    if ls -l "/proc/$pid/fd" 2>/dev/null | grep -q "/k/#"; then writing=$((writing + 1)); fi
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    flock k true # a helper still renaming holds the folder's lock
    state="$(set_in k)"
    case "$state" in
    a) old=$((old + 1)); aim=$((aim + step)) ;;
    b) new=$((new + 1)); aim=$((aim - step)) ;;
    *) fail "kill $i after ${delay} ms: $state" ;;
    esac
    only_these k font.bin fontw.bin sheet.png
done
echo "100 kills: $old left the old files, $new the new ones, $writing came while temporaries were being written"
((old > 0 && new > 0)) || fail "the kills did not reach the moment of writing (old $old, new $new)"

# ---- 40 kills of a run without a picture ----
# The plain conversion module converts it, without the GUI library; it writes through the same file
# transaction, and a kill leaves the old set or the new one as well.
mkdir p
put_plain_a() {
    cp ref/a.bin p/font.bin
    cp ref/aw.bin p/fontw.bin
}
plain_set() {
    local x
    for x in a b; do
        if cmp -s p/font.bin "ref/$x.bin" && cmp -s p/fontw.bin "ref/${x}w.bin"; then
            echo "$x"
            return
        fi
    done
    echo "a mix or a cut file: tiles $(stat -c %s p/font.bin 2>/dev/null || echo none)" \
        "widths $(stat -c %s p/fontw.bin 2>/dev/null || echo none)"
}
put_plain_a
LD_DEBUG=libs "$convert" "${common[@]}" "${job_b[@]}" -o p/font.bin 2>p.log || fail "a run without a picture failed"
if grep -q 'calling init: .*libQt6Gui' p.log; then fail "a run without a picture loaded the GUI library"; fi
rm p.log
[[ "$(plain_set)" == b ]] || fail "a run without a picture wrote other files: $(plain_set)"
put_plain_a
start="$(now_ms)"
"$convert" "${common[@]}" "${job_b[@]}" -o p/font.bin || fail "a run without a picture failed"
took=$(($(now_ms) - start))
aim=$((took * 8 / 10))
step=$((took / 40 + 1))
old=0 new=0
for i in $(seq 40); do
    put_plain_a
    delay=$((aim + RANDOM % (4 * step + 1) - 2 * step))
    ((delay < 1)) && delay=1
    "$convert" "${common[@]}" "${job_b[@]}" -o p/font.bin &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    flock p true # a helper still renaming holds the folder's lock
    state="$(plain_set)"
    case "$state" in
    a) old=$((old + 1)); aim=$((aim + step)) ;;
    b) new=$((new + 1)); aim=$((aim - step)) ;;
    *) fail "kill $i of a run without a picture after ${delay} ms: $state" ;;
    esac
    only_these p font.bin fontw.bin
done
echo "40 kills without a picture: $old left the old files, $new the new ones"
((old > 0 && new > 0)) || fail "the kills without a picture did not reach the moment of writing (old $old, new $new)"

# ---- 100 kills of the converter with its helper ----
# The helper that renames leaves the converter's process group, so a kill of the group alone
# spares it; a cgroup kill or the OOM killer does not. Each kill stops the converter, kills its
# helper, then the whole group. The renames are slowed down (a knob of test builds) so that most
# kills come in the middle of them; what is half done then is mended by the next run into the
# folder, here one that writes other files there.
mkdir g
put_a g
pause_us=15000
start="$(now_ms)"
VELLOMAR_TEST_RENAME_PAUSE_US=$pause_us "$convert" "${common[@]}" "${job_b[@]}" -o g/font.bin --sheet g/sheet.png ||
    fail "a slowed run failed"
took=$(($(now_ms) - start))
commit_ms=$((3 * pause_us / 1000)) # a pause before the first of three renames and between them: the end of the run
# A kill before the renames moves the next one later, one after them earlier.
aim=$((took - commit_ms / 2))
middle=0 mixed=0 old=0 new=0
for i in $(seq 100); do
    put_a g
    delay=$((aim + RANDOM % (commit_ms + 1) - commit_ms / 2))
    ((delay < 1)) && delay=1
    VELLOMAR_TEST_RENAME_PAUSE_US=$pause_us setsid "$convert" "${common[@]}" "${job_b[@]}" -o g/font.bin \
        --sheet g/sheet.png &
    pid=$!
    sleep "$(printf '%d.%03d' $((delay / 1000)) $((delay % 1000)))"
    kill -STOP "$pid" 2>/dev/null || true
    helpers="$(pgrep -P "$pid" || true)"
    [[ -z "$helpers" ]] || kill -KILL $helpers 2>/dev/null || true
    kill -KILL -- "-$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    flock g true
    before="$(set_in g)"
    if [[ -e g/.vellomar-journal ]]; then
        middle=$((middle + 1))
    elif [[ "$before" == a ]]; then
        aim=$((aim + 3))
    elif [[ "$before" == b ]]; then
        aim=$((aim - 3))
    fi
    case "$before" in a | b) ;; *) mixed=$((mixed + 1)) ;; esac
    "$convert" "${common[@]}" -t A -o g/mend.bin || fail "kill $i: the run after it failed"
    state="$(set_in g)"
    case "$state" in
    a) old=$((old + 1)) ;;
    b) new=$((new + 1)) ;;
    *) fail "kill $i of converter and helper after ${delay} ms, mended: $state" ;;
    esac
    only_these g font.bin fontw.bin sheet.png mend.bin mendw.bin
    rm g/mend.bin g/mendw.bin
done
echo "100 kills with the helper: $middle in the middle of the renames ($mixed left a mixed set), each mended" \
    "by the next run: $old old sets, $new new ones"
((middle > 0)) || fail "no kill came in the middle of the renames"

# ---- 20 pairs at the same time ----
# Runs A and B into folder $1 at the same time, with the pauses between renames $3 and $4 and the
# command given after them in front of each (another user's setpriv, or nothing), and fails
# unless the folder then holds one run's files and nothing else; $2 names the case.
pair() {
    local d="$1" label="$2" pause_a="$3" pause_b="$4" first second state
    shift 4
    "$@" env VELLOMAR_TEST_RENAME_PAUSE_US="$pause_a" "$convert" "${common[@]}" "${job_a[@]}" \
        -o "$d/font.bin" --sheet "$d/sheet.png" &
    first=$!
    "$@" env VELLOMAR_TEST_RENAME_PAUSE_US="$pause_b" "$convert" "${common[@]}" "${job_b[@]}" \
        -o "$d/font.bin" --sheet "$d/sheet.png" &
    second=$!
    wait "$first" || fail "$label: run A failed"
    wait "$second" || fail "$label: run B failed"
    state="$(set_in "$d")"
    [[ "$state" == a || "$state" == b ]] || fail "$label: $state"
    only_these "$d" font.bin fontw.bin sheet.png
}

mkdir c
put_a c
for i in $(seq 20); do
    pair c "pair $i" 0 0
done
echo "20 pairs at the same time: every one left one run's files"

# ---- Refusals: the old files stay byte for byte ----
# Runs B into folder $1 (set A in place) with the arguments after it and expects exit code $2, a
# message holding $3 and set A unchanged.
refused() {
    local d="$1" code="$2" message="$3" got err
    shift 3
    set +e
    err="$("$@" 2>&1 >/dev/null)"
    got=$?
    set -e
    [[ $got -eq $code ]] || fail "$d: exit $got, not $code: $err"
    [[ "$err" == *"$message"* ]] || fail "$d: the message is \"$err\", not \"$message\""
    [[ "$(set_in "$d")" == a ]] || fail "$d: the old files changed: $(set_in "$d")"
}

# A width file name one byte too long for the file system.
mkdir long
long="$(printf 'n%.0s' $(seq 251)).bin"
put_a long
cp ref/a.bin "long/$long"
refused long 1 "File name too long" "$convert" "${common[@]}" "${job_b[@]}" -o "long/$long" --sheet long/sheet.png
cmp -s ref/a.bin "long/$long" || fail "the tile file with the long name changed"
only_these long font.bin fontw.bin sheet.png "$long"

# An immutable width file.
mkdir immutable
put_a immutable
if chattr +i immutable/fontw.bin 2>/dev/null; then
    immutable+=("$work/immutable/fontw.bin")
    refused immutable 1 'Cannot create file "immutable/fontw.bin"' \
        "$convert" "${common[@]}" "${job_b[@]}" -o immutable/font.bin --sheet immutable/sheet.png
    only_these immutable font.bin fontw.bin sheet.png
    chattr -i immutable/fontw.bin
else
    skip "immutable width file: chattr +i is not possible here (it takes root and a file system with the flag)"
fi

# A preview that is a mount point.
mkdir mounted
put_a mounted
echo "old preview" > mounted/preview.png
echo "mounted" > mounted-source
if mount --bind mounted-source mounted/preview.png 2>/dev/null; then
    mounts+=("$work/mounted/preview.png")
    refused mounted 1 "It is a mount point" "$convert" "${common[@]}" "${job_b[@]}" -o mounted/font.bin \
        --sheet mounted/sheet.png --preview mounted/preview.png
    [[ "$(cat mounted/preview.png)" == mounted ]] || fail "the mounted preview changed"
    umount mounted/preview.png
    [[ "$(cat mounted/preview.png)" == "old preview" ]] || fail "the preview under the mount changed"
    only_these mounted font.bin fontw.bin sheet.png preview.png
else
    skip "preview on a mount point: mount --bind is not possible here (it takes root)"
fi

# A read-only tile file, for a user whom the permission bits stop.
mkdir readonly
put_a readonly
chmod 444 readonly/font.bin
if [[ $(id -u) -ne 0 ]]; then
    refused readonly 1 "Permission denied" "$convert" "${common[@]}" "${job_b[@]}" -o readonly/font.bin \
        --sheet readonly/sheet.png
elif command -v setpriv >/dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    chown -R nobody readonly
    refused readonly 1 "Permission denied" setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env \
        env QT_QPA_PLATFORM=offscreen "$convert" "${common[@]}" "${job_b[@]}" -o readonly/font.bin \
        --sheet readonly/sheet.png
else
    skip "read-only tile file: running as root without setpriv to become an unprivileged user"
fi
[[ "$(stat -c %a readonly/font.bin)" == 444 ]] || fail "the read-only file's mode changed"
only_these readonly font.bin fontw.bin sheet.png

# A FIFO as the preview, a device node as the tile file.
mkdir special
put_a special
mkfifo special/preview.png
refused special 1 "It is a FIFO, not a regular file" "$convert" "${common[@]}" "${job_b[@]}" -o special/font.bin \
    --sheet special/sheet.png --preview special/preview.png
[[ -p special/preview.png ]] || fail "the FIFO is no longer a FIFO"
if mknod special/null.bin c 1 3 2>/dev/null; then
    cp ref/aw.bin special/nullw.bin
    refused special 1 "It is a device, not a regular file" "$convert" "${common[@]}" "${job_b[@]}" \
        -o special/null.bin --sheet special/sheet.png
    [[ -c special/null.bin ]] || fail "the device node is no longer a device"
    cmp -s ref/aw.bin special/nullw.bin || fail "the device's width file changed"
else
    skip "device node as the tile file: mknod is not possible here (it takes root)"
    cp ref/aw.bin special/nullw.bin
    touch special/null.bin
fi
only_these special font.bin fontw.bin sheet.png preview.png null.bin nullw.bin

# A full disk and a read-only one.
mkdir disk
if mount -t tmpfs -o size=160k tmpfs disk 2>/dev/null; then
    mounts+=("$work/disk")
    put_a disk
    cat /dev/zero > disk/filler 2>/dev/null || true
    refused disk 1 "No space left on device" "$convert" "${common[@]}" "${job_b[@]}" -o disk/font.bin \
        --sheet disk/sheet.png
    only_these disk font.bin fontw.bin sheet.png filler
    rm disk/filler
    mount -o remount,ro disk
    refused disk 1 "Read-only file system" "$convert" "${common[@]}" "${job_b[@]}" -o disk/font.bin \
        --sheet disk/sheet.png
    umount disk
else
    skip "full and read-only disk: mounting a small tmpfs is not possible here (it takes root)"
fi

# Outputs that are inputs or each other, found through links: refused as bad usage.
mkdir same same/real
put_a same
cp bin/font.pal same/p.pal
cp bin/font.pal same/result.tpl
echo "ABC" > same/t.txt
ln -s real same/alias
ln -s ../p.pal same/real/link.png
refused same 2 'The tile file would be written over the palette "same/p.pal"' \
    "$convert" -q -t A -p same/p.pal -o same/p.pal
refused same 2 'The tile sheet would be written over the palette "same/p.pal"' \
    "$convert" -q -t A -p same/p.pal -o same/font.bin --sheet same/alias/link.png
refused same 2 'The preview would be written over the text file "same/t.txt"' \
    "$convert" -q --text-file same/t.txt -o same/font.bin --preview same/real/../t.txt
refused same 2 'The tile file and the tile sheet would both be "same/alias/x.bin"' \
    "$convert" -q -t A -o same/real/x.bin --sheet same/alias/x.bin
refused same 2 'The TPL palette would be written over the palette "same/result.tpl"' \
    "$convert" --palette-to-tpl same/result.tpl
cmp -s bin/font.pal same/p.pal || fail "the palette changed"
cmp -s bin/font.pal same/result.tpl || fail "the palette named result.tpl changed"
[[ "$(cat same/t.txt)" == ABC ]] || fail "the text file changed"
only_these same font.bin fontw.bin sheet.png p.pal result.tpl t.txt alias real
only_these same/real link.png

# A link to the user's own file that another user planted in a sticky folder shared by all: the
# system would not follow it, nor does the converter.
mkdir planted planted/shared
chmod 1777 planted/shared
put_a planted
ln -s ../font.bin planted/shared/font.bin
ln -s ../fontw.bin planted/shared/fontw.bin
chown -h nobody planted/shared/font.bin planted/shared/fontw.bin
refused planted 1 "It is a symbolic link of another user in a sticky folder shared by all" \
    "$convert" "${common[@]}" "${job_b[@]}" -o planted/shared/font.bin --sheet planted/sheet.png
only_these planted font.bin fontw.bin sheet.png shared
only_these planted/shared font.bin fontw.bin

# A link to a folder of the user's that another user planted in a sticky folder shared by all,
# met on the way to the output (not at its end): not followed either.
mkdir planted-folder planted-folder/victim planted-folder/shared
chmod 1777 planted-folder/shared
put_a planted-folder/victim
ln -s ../victim planted-folder/shared/evil
chown -h nobody planted-folder/shared/evil
refused planted-folder/victim 1 "It is a symbolic link of another user in a sticky folder shared by all" \
    "$convert" "${common[@]}" "${job_b[@]}" -o planted-folder/shared/evil/font.bin \
    --sheet planted-folder/shared/evil/sheet.png
refused planted-folder/victim 1 "It is a symbolic link of another user in a sticky folder shared by all" \
    "$convert" "${common[@]}" "${job_b[@]}" -o planted-folder/shared/evil/../victim/font.bin \
    --sheet planted-folder/victim/sheet.png
only_these planted-folder/victim font.bin fontw.bin sheet.png

# A FIFO under the journal's or the lock file's name (the user's own, or another user's) in a
# sticky folder others may write in but not read, where the lock file is taken too: neither hangs
# a run nor is written into. One as the journal is left alone; one as the lock file is refused,
# naming the folder. (timeout only ends a run that hangs.)
for owner in root nobody; do
    for name in .vellomar-journal .vellomar-lock; do
        d="fifo-$owner$name"
        mkdir "$d"
        put_a "$d"
        chmod 1733 "$d"
        mkfifo "$d/$name"
        chown -h "$owner" "$d/$name"
        set +e
        err="$(timeout 60 "$convert" "${common[@]}" "${job_b[@]}" -o "$d/font.bin" --sheet "$d/sheet.png" 2>&1)"
        code=$?
        set -e
        if [[ "$name" == .vellomar-journal ]]; then
            ((code == 0)) || fail "$d: a FIFO as the journal: exit $code: $err"
            [[ "$(set_in "$d")" == b ]] || fail "$d: beside a FIFO as the journal: $(set_in "$d")"
        else
            ((code == 1)) || fail "$d: a FIFO as the lock file: exit $code, not 1: $err"
            [[ "$err" == *"The lock file \".vellomar-lock\" of the folder \"$work/$d\" is not a regular file"* ]] ||
                fail "$d: a FIFO as the lock file: \"$err\""
            [[ "$(set_in "$d")" == a ]] || fail "$d: the old files changed: $(set_in "$d")"
        fi
        [[ -p "$d/$name" ]] || fail "$d: the FIFO $name is no longer a FIFO"
        only_these "$d" font.bin fontw.bin sheet.png "$name"
    done
done

# Another program (here this script) holds the folder's lock and keeps it: the run waits a while
# for it (made short here by a knob of test builds), then gives up naming the folder.
mkdir held
put_a held
exec {held_fd}<held
flock -x "$held_fd"
set +e
err="$(VELLOMAR_TEST_LOCK_WAIT_MS=200 timeout 60 "$convert" "${common[@]}" "${job_b[@]}" -o held/font.bin \
    --sheet held/sheet.png 2>&1)"
code=$?
set -e
exec {held_fd}<&-
((code == 1)) || fail "a lock held for ever: exit $code, not 1: $err"
[[ "$err" == *"Another program holds the lock of the folder \"$work/held\""* ]] ||
    fail "a lock held for ever: \"$err\""
[[ "$(set_in held)" == a ]] || fail "a lock held for ever: the old files changed: $(set_in held)"
only_these held font.bin fontw.bin sheet.png

# A font named by family is an input as a font file given by name is: its file, which the font
# configuration names (a scratch one here, over a copy), is not written over.
mkdir -p family/fonts
cp bin/font.ttf family/fonts/font.ttf
printf '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n' \
    "$work/family/fonts" "$work/family/cache" > family/fonts.conf
family="$(FONTCONFIG_FILE="$work/family/fonts.conf" fc-list --format '%{family[0]}\n' 2>/dev/null | head -n 1 || true)"
if [[ -n "$family" ]]; then
    set +e
    err="$(FONTCONFIG_FILE="$work/family/fonts.conf" "$convert" -q -f "$family" -t ABC -o family/x.bin \
        --sheet family/fonts/font.ttf 2>&1)"
    code=$?
    set -e
    ((code == 2)) || fail "a sheet over the family's font file: exit $code, not 2: $err"
    [[ "$err" == *"The tile sheet would be written over the font file \"$work/family/fonts/font.ttf\""* ]] ||
        fail "a sheet over the family's font file: \"$err\""
    cmp -s bin/font.ttf family/fonts/font.ttf || fail "the family's font file was written over"
    [[ ! -e family/x.bin ]] || fail "a tile file was written beside the refused sheet"
else
    skip "a font named by family: fc-list cannot list the scratch font configuration"
fi

# The tile file is a link to a new file when the outputs are checked; it is re-pointed at the
# palette while the converter draws (stopped for the moment, once it has spent 50 ms of CPU time:
# the check comes within its first few). The tiles go where the check looked.
mkdir swap
cp bin/font.pal swap/p.pal
ln -s x.bin swap/out.bin
many="$(perl -CO -e 'print map { chr(0x4E00 + $_) } 0 .. 20000')"
"$convert" -q --font-file "$work/bin/font.ttf" -s 10 -p swap/p.pal -c 1 -d 4 -t "$many" -o swap/out.bin \
    2>/dev/null &
pid=$!
ticks=0
while [[ -e /proc/$pid/stat ]] && ((ticks < 5)); do
    read -r -a fields < "/proc/$pid/stat" || break
    ticks=$((fields[13] + fields[14]))
done
kill -STOP "$pid" 2>/dev/null || fail "the converter ended before the link could be re-pointed"
[[ ! -e swap/x.bin ]] || fail "the converter wrote before the link was re-pointed"
ln -sfn p.pal swap/out.bin
kill -CONT "$pid"
set +e
wait "$pid"
code=$?
set -e
((code == 0 || code == 3)) || fail "the run with the re-pointed link: exit $code"
cmp -s bin/font.pal swap/p.pal || fail "the palette was replaced through the re-pointed link"
[[ -s swap/x.bin ]] || fail "the tile file is not where the check looked"
only_these swap p.pal out.bin x.bin outw.bin

# As an unprivileged user: a folder that can be written but not read (mode 0300), where the lock
# is a lock file, with two runs at once; another user's file in a sticky folder, which only its
# owner may replace; another user's file elsewhere, whose owner a new file could not keep.
if [[ $(id -u) -eq 0 ]] && command -v setpriv >/dev/null &&
    setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env env QT_QPA_PLATFORM=offscreen)
    mkdir blind
    put_a blind
    chown -R nobody:nogroup blind
    chmod 0300 blind
    # Run A renames slowly, run B quickly: without the lock, B's renames would come in between
    # A's and end first, leaving a mix.
    for i in $(seq 10); do
        pair blind "unreadable folder, pair $i" 20000 1000 "${as_nobody[@]}"
    done
    echo "10 pairs at the same time in a folder of mode 0300: every one left one run's files"

    # The folder's owner and root write into a 0300 folder at once: root can read the folder and
    # the owner cannot, and both take the lock file, so that the run that comes second waits.
    mkdir blind-root
    put_a blind-root
    chown -R nobody:nogroup blind-root
    chmod 0300 blind-root
    "${as_nobody[@]}" env VELLOMAR_TEST_RENAME_PAUSE_US=300000 "$convert" "${common[@]}" "${job_a[@]}" \
        -o blind-root/font.bin --sheet blind-root/sheet.png &
    first=$!
    until [[ -e blind-root/.vellomar-journal ]] || ! kill -0 "$first" 2>/dev/null; do sleep 0.01; done
    "$convert" "${common[@]}" "${job_b[@]}" -o blind-root/font.bin --sheet blind-root/sheet.png ||
        fail "root's run into the 0300 folder failed"
    wait "$first" || fail "the owner's run into the 0300 folder failed"
    state="$(set_in blind-root)"
    [[ "$state" == b ]] || fail "the owner's and root's runs into a 0300 folder: $state"
    only_these blind-root font.bin fontw.bin sheet.png

    # The helper is killed in the middle of its renames into a folder where another user's file
    # stands under the journal's name, so that no journal says how far it came: the converter
    # puts the set back from the steps it gave the helper, and says so.
    mkdir no-journal
    chmod 1777 no-journal
    put_a no-journal
    "${as_nobody[@]}" touch no-journal/.vellomar-journal
    VELLOMAR_TEST_RENAME_PAUSE_US=1500000 "$convert" "${common[@]}" "${job_b[@]}" -o no-journal/font.bin \
        --sheet no-journal/sheet.png 2> no-journal-err.txt &
    pid=$!
    until [[ "$(set_in no-journal)" != a ]] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
    helpers="$(pgrep -P "$pid" || true)"
    [[ -n "$helpers" ]] || fail "no helper seen in the middle of the renames into no-journal"
    kill -KILL $helpers
    set +e
    wait "$pid"
    code=$?
    set -e
    ((code == 1)) || fail "the helper killed without a journal: exit $code, not 1: $(cat no-journal-err.txt)"
    grep -q "was killed (signal 9); every file was put back as it was" no-journal-err.txt ||
        fail "the helper killed without a journal: \"$(cat no-journal-err.txt)\""
    [[ "$(set_in no-journal)" == a ]] || fail "the helper killed without a journal: $(set_in no-journal)"
    only_these no-journal .vellomar-journal font.bin fontw.bin sheet.png
    rm no-journal-err.txt

    mkdir sticky
    put_a sticky
    chmod 0666 sticky/*
    chmod 1777 sticky
    refused sticky 1 "It belongs to another user, in a sticky folder where only its owner may replace it" \
        "${as_nobody[@]}" "$convert" "${common[@]}" "${job_b[@]}" -o sticky/font.bin --sheet sticky/sheet.png
    only_these sticky font.bin fontw.bin sheet.png

    # A journal another user planted in a sticky folder shared by all, naming the user's own file
    # as one a killed commit made: the run neither acts on it nor fails for it.
    mkdir -p planted-journal
    chmod 1777 planted-journal
    echo "mine" > planted-journal/keep.txt
    chown nobody:nogroup planted-journal/keep.txt
    folder_hex="$(perl -e 'print unpack("H*", $ARGV[0])' "$(cd planted-journal && pwd -P)")"
    hex() { perl -e 'print unpack("H*", $ARGV[0])' "$1"; }
    printf 'vellomar-journal 1\nset 1\nfolder %s\nstep 0 %s %s %s\n' "$folder_hex" "$(hex keep.txt)" \
        "$(hex .vellomar-t)" "$(hex .vellomar-b)" > planted-journal/.vellomar-journal
    chmod 0644 planted-journal/.vellomar-journal
    "${as_nobody[@]}" "$convert" "${common[@]}" "${job_b[@]}" -o planted-journal/font.bin \
        --sheet planted-journal/sheet.png || fail "another user's journal in a sticky folder stopped the run"
    [[ "$(cat planted-journal/keep.txt 2>/dev/null)" == mine ]] ||
        fail "another user's journal in a sticky folder had the run remove the user's own file"
    [[ "$(set_in planted-journal)" == b ]] || fail "the run beside another user's journal: $(set_in planted-journal)"
    only_these planted-journal .vellomar-journal keep.txt font.bin fontw.bin sheet.png

    mkdir others
    put_a others
    chmod 0666 others/*
    chown nobody others
    refused others 1 "It belongs to another user, and a new file in its place would be yours" \
        "${as_nobody[@]}" "$convert" "${common[@]}" "${job_b[@]}" -o others/font.bin --sheet others/sheet.png
    [[ "$(stat -c %U others/font.bin)" == root ]] || fail "the tile file changed its owner"
    only_these others font.bin fontw.bin sheet.png
else
    skip "folder of mode 0300, another user's files: running as root with setpriv is needed to be another user"
fi

echo "faults: every file whole, no set mixed, no temporary left, every refusal kept the old files"
