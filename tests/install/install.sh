#!/usr/bin/env bash
# The installed program as a Linux desktop sees it. Usage: install.sh tree|package <build> <source>
#   tree:    `cmake --install` into a scratch prefix; the program starts from there alone, and the
#            menu entry, the icons, the software-centre record and the device rule are well-formed.
#   package: the Debian package of the same tree: lintian finds no error or warning, it holds the
#            same files under /usr, and apt can install it here.
set -uo pipefail
what="$1" build="$2" source="$3"
app=com.veltrana.VeltranaDMS
sizes=(16 22 24 32 48 64 128 256)
scratch="$(mktemp -d "${TMPDIR:-/tmp}/veltrana-install-XXXXXX")"
person="" # the user the installed program runs as, when one was made for it
# useradd and userdel lock /etc/passwd, which a test program making its own users may hold a moment.
retrying() { local i; for i in $(seq 20); do "$@" 2>/dev/null && return 0; sleep 0.1; done; "$@"; }
cleanup() {
    rm -rf "$scratch"
    if [ -n "$person" ]; then retrying userdel -r "$person" >/dev/null; fi
}
trap cleanup EXIT
# A check killed midway (SIGKILL) leaves its user: those of checks no longer running go now.
if [ "$(id -u)" -eq 0 ]; then
    for user in $(getent passwd | cut -d: -f1 | grep -E '^vtinst[0-9]+$'); do
        kill -0 "${user#vtinst}" 2>/dev/null || retrying userdel -r "$user" >/dev/null 2>&1 || true
    done
fi
trap 'exit 143' TERM # a timeout's signal: her user goes too
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }

# The value of a key in the desktop entry's main group.
entry_value() { sed -n "/^\[Desktop Entry\]/,/^\[/{s/^$2=//p}" "$1" | head -n1; }

# Exec's command as the desktop entry spec reads it: a quoted word loses its quotes and escapes.
exec_program() {
    local v
    v="$(entry_value "$1" Exec)"
    v="${v//\\\\/\\}"
    if [[ "$v" == \"* ]]; then
        v="${v#\"}"
        v="${v%%\"*}" # field codes and arguments after the quoted program are not ours to check
        v="$(printf '%s' "$v" | sed 's/\\\(["`$\\]\)/\1/g')"
    else
        v="${v%% *}"
    fi
    printf '%s' "$v"
}

check_entry() { # <entry file> <program path>
    local entry="$1" program="$2" out
    out="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate exit status"
    [ -z "$out" ] || fail "desktop-file-validate says: $out"
    [ "$(exec_program "$entry")" = "$program" ] || fail "Exec starts '$(exec_program "$entry")', not '$program'"
    [ "$(entry_value "$entry" TryExec)" = "$program" ] || fail "TryExec is not '$program'"
    [ "$(entry_value "$entry" Icon)" = "$app" ] || fail "Icon is not $app"
}

check_icons() { # <share folder>
    local s f
    for s in "${sizes[@]}"; do
        f="$1/icons/hicolor/${s}x${s}/apps/$app.png"
        if [ ! -f "$f" ]; then fail "no icon $f"; continue; fi
        [ "$(png_size "$f")" = "${s}x${s}" ] || fail "$f is $(png_size "$f"), not ${s}x${s}"
    done
    f="$1/icons/hicolor/scalable/apps/$app.svg"
    grep -q '<svg ' "$f" 2>/dev/null || fail "no scalable icon $f"
}

check_metainfo() { # <share folder>
    local f="$1/metainfo/$app.metainfo.xml" out
    out="$(HOME="$scratch/home" appstreamcli validate --no-net "$f" 2>&1)" || fail "appstreamcli validate: $out"
    if grep -Eq '^[EWI]: ' <<<"$out"; then fail "appstreamcli validate says: $out"; fi
    grep -q "<id>$app</id>" "$f" || fail "metainfo id is not $app"
    grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$f" || fail "metainfo does not launch $app.desktop"
}

# Every line of the rule is a list of KEY[{name}]OP"value", each key with an operator it takes, and
# the cable and the reader get what they need. udev itself names its errors only in its log.
check_rule() { # <rules folder>
    local f="$1/70-veltrana-dms.rules" line n=0 item key op rest cable='ATTRS{idVendor}=="10c4", ATTRS{idProduct}=="ea60|ea61|ea63|80a9"'
    [ -f "$f" ] || { fail "no rule $f"; return; }
    [[ "$(basename "$f")" < "73-seat-late.rules" ]] || fail "the rule sorts after 73-seat-late.rules: uaccess would not apply"
    while IFS= read -r line || [ -n "$line" ]; do
        n=$((n + 1))
        [[ "$line" =~ ^[[:space:]]*(#|$) ]] && continue
        rest="$line"
        while [ -n "$rest" ]; do
            if [[ ! "$rest" =~ ^([A-Z_]+(\{[A-Za-z0-9_]+\})?)(==|!=|\+=|-=|:=|=)\"([^\"]*)\"(,[[:space:]]*|$)(.*)$ ]]; then
                fail "rule line $n is not well-formed at: $rest"
                break
            fi
            key="${BASH_REMATCH[1]%%\{*}" op="${BASH_REMATCH[3]}" rest="${BASH_REMATCH[6]}"
            case "$key:$op" in
                ACTION:==|ACTION:!=|SUBSYSTEM:==|SUBSYSTEM:!=|SUBSYSTEMS:==|ATTRS:==|ATTR:==|ENV:==|ENV:!=) ;;
                ENV:=|TAG:+=|GOTO:=|LABEL:=) ;;
                *) fail "rule line $n: $key does not take $op" ;;
            esac
        done
    done <"$f"
    grep -Fxq "SUBSYSTEM==\"tty\", SUBSYSTEMS==\"usb\", $cable, TAG+=\"uaccess\"" "$f" || fail "the cable's port is not given to the person at the desk"
    grep -Fxq "SUBSYSTEMS==\"usb\", $cable, ENV{ID_MM_DEVICE_IGNORE}=\"1\"" "$f" || fail "ModemManager is not told to leave the cable alone"
    grep -Eq '^SUBSYSTEMS=="usb", ATTRS\{(manufacturer|product)\}=="\*Wyvex\*", TAG\+="uaccess"$' "$f" || fail "the reader is not given to the person at the desk"
    local label
    for label in $(sed -n 's/.*GOTO="\([^"]*\)".*/\1/p' "$f"); do
        grep -q "^LABEL=\"$label\"" "$f" || fail "GOTO $label has no LABEL"
    done
}

# The installed program on its own: the source and build trees hidden, a scratch home and data
# folder; it lays its database from what it carries, runs, and ends cleanly when told to.
# Copies of one user end each other, so as root it runs as a user made for the check, with a home
# of her own: a copy of root's (a developer's, another checkout's tests) and this one leave each
# other alone. A normal user's copies share his lock: his other checkouts' checks wait their turn.
check_starts_alone() { # <program>
    local program="$1" home="$scratch/home" out="$scratch/program.err" pid="" waited=0 status hide=() as="" serial=()
    cp "$source/tests/lsan.supp" "$scratch/lsan.supp"
    if [ "$(id -u)" -eq 0 ]; then
        retrying useradd --create-home --user-group --shell /usr/sbin/nologin "vtinst$$" >/dev/null ||
            { fail "no user could be made to run the program as"; return; }
        person="vtinst$$"
        home="$(getent passwd "$person" | cut -d: -f6)"
        as="setpriv --reuid=$(id -u "$person") --regid=$(id -g "$person") --clear-groups"
        # She reaches the program and the suppressions, and lists nothing of the scratch folder.
        chmod 711 "$scratch"
        $as test -x "$program" -a -r "$scratch/lsan.supp" ||
            { fail "$person cannot reach $program: let other users into its folders"; return; }
    else
        serial=(flock -w 600 /tmp/veltrana-program.lock)
    fi
    local data="$home/data" runtime="$home/runtime"
    mkdir -p "$home" "$runtime" && chmod 700 "$runtime"
    if [ -n "$person" ]; then chown "$person:" "$runtime"; fi
    hide=("$source")
    case "$build/" in "$source"/*) ;; *) hide+=("$build") ;; esac
    # The folders are hidden as root; AS (empty, or setpriv with her ids) then becomes her.
    local script='echo $$ >"$0"; for d in "$@"; do mount -t tmpfs -o ro none "$d" || exit 97; done; exec $AS "$PROGRAM"'
    local wrap=(unshare -m --propagation private)
    if [ "$(id -u)" -ne 0 ] || ! unshare -m true 2>/dev/null; then
        echo "note: cannot hide the source tree here (no mount namespace); the program runs beside it"
        wrap=() script='echo $$ >"$0"; exec $AS "$PROGRAM"'
    fi
    (cd "$home" && exec env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$runtime" \
        VELTRANA_DATA_DIR="$data" QT_QPA_PLATFORM=offscreen PROGRAM="$program" AS="$as" \
        ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_odr_violation=0:intercept_tls_get_addr=0" \
        LSAN_OPTIONS="suppressions=$scratch/lsan.supp:print_suppressions=0" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
        "${serial[@]}" "${wrap[@]}" sh -c "$script" "$scratch/pid" "${hide[@]}") 2>"$out" &
    local runner=$!
    # A normal user's lock may be another run's for a while; from its start the program has two minutes.
    while [ ! -s "$scratch/pid" ] && kill -0 "$runner" 2>/dev/null; do sleep 0.5; done
    pid="$(cat "$scratch/pid" 2>/dev/null)"
    while [ -n "$pid" ] && [ ! -s "$data/db.s3db" ] && kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 240 ]; do
        sleep 0.5
        waited=$((waited + 1))
    done
    sleep 2
    if [ -s "$data/db.s3db" ] && [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill -TERM "$pid"
    else
        fail "the installed program did not start and run (no database laid, or it ended)"
        [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
    fi
    wait "$runner"
    status=$?
    [ "$status" -eq 0 ] || fail "the installed program ended with status $status"
    local f
    for f in db.conf db.mapping db.s3db; do [ -s "$data/$f" ] || fail "the program laid no $f"; done
    if [ -s "$out" ]; then
        echo "--- the program's error output:"
        cat "$out"
        if grep -Eq 'Sanitizer|runtime error|^VeltranaDMS: ' "$out"; then fail "the program reported an error"; fi
    fi
}

case "$what" in
tree)
    prefix="$scratch/pre fix" # a space: the menu entry must quote the program's path
    cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; fail "cmake --install"; }
    program="$prefix/bin/VeltranaDMS"
    [ -x "$program" ] || fail "no program $program"
    check_entry "$prefix/share/applications/$app.desktop" "$program"
    check_icons "$prefix/share"
    check_metainfo "$prefix/share"
    check_rule "$prefix/lib/udev/rules.d"
    [ -f "$prefix/share/doc/veltrana-dms/copyright" ] || fail "no copyright file"
    # Nothing of the build tree may be left in what was installed.
    if grep -rlF "$build" "$prefix/share" "$prefix/lib" >/dev/null 2>&1; then fail "installed files name the build tree"; fi
    [ -x "$program" ] && check_starts_alone "$program"
    ;;
package)
    out="$scratch/out"
    (cd "$build" && cpack -G DEB -B "$out" >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log"; fail "cpack"; }
    deb="$(ls "$out"/*.deb 2>/dev/null | head -n1)"
    if [ -z "$deb" ]; then
        fail "cpack made no package"
    else
        echo "package: $(basename "$deb")"
        lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || fail "lintian finds errors or warnings"
        cat "$scratch/lintian.log"
        root="$scratch/root"
        dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
        [ -x "$root/usr/bin/VeltranaDMS" ] || fail "the package holds no /usr/bin/VeltranaDMS"
        check_entry "$root/usr/share/applications/$app.desktop" /usr/bin/VeltranaDMS
        check_icons "$root/usr/share"
        check_metainfo "$root/usr/share"
        check_rule "$root/usr/lib/udev/rules.d"
        depends="$(dpkg-deb -f "$deb" Depends)"
        echo "Depends: $depends"
        grep -q 'libqt6widgets6' <<<"$depends" || fail "the package's dependencies miss the Qt libraries"
        # What apt would do on this machine, which has every run-time library the build needs.
        apt-get install --simulate --no-install-recommends "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log"; fail "apt-get cannot install the package"; }
        grep -q '^Inst veltrana-dms ' "$scratch/apt.log" || { cat "$scratch/apt.log"; fail "apt-get would not install the package"; }
    fi
    ;;
*)
    echo "usage: install.sh tree|package <build> <source>" >&2
    exit 2
    ;;
esac
if [ "$failures" -eq 0 ]; then echo "install $what: all checks passed"; fi
[ "$failures" -eq 0 ]
