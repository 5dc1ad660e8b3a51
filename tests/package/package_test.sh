#!/usr/bin/env bash
# The Debian package of this build tree, installed with dpkg into a scratch root:
# it declares its dependencies, the installed transrep prints its version and,
# started without -ini, exports the test database through its settings in /etc
# with the signatures checked by the installed modules and the database password
# from the installed vault; purging it leaves nothing behind.
#   package_test.sh BUILD_DIR SOURCE_DIR PG_ENV_FILE VERSION
set -euo pipefail
build=$1 source=$2 env_file=$3 version=$4
scratch=$(mktemp -d "${TMPDIR:-/tmp}/transrep-package-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
setting() { sed -n "s/^$1=//p" "$env_file"; }

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
deb=$(echo "$scratch"/out/transrep_*.deb)
desktop_deb=$(echo "$scratch"/out/transrep-desktop-dialogs_*.deb)
[[ -f $deb && -f $desktop_deb ]] || fail "not both packages in $scratch/out: $(ls "$scratch/out")"
depends=$(dpkg-deb -f "$deb" Depends)
for wanted in libodbc2 odbc-postgresql libssl3 libengine-gost-openssl; do
    [[ $depends == *"$wanted"* ]] || fail "Depends lacks $wanted: $depends"
done
# A server needs no desktop libraries: GTK comes only with the dialog host's package.
[[ $depends != *gtk* ]] || fail "the programs' package depends on GTK: $depends"
desktop_depends=$(dpkg-deb -f "$desktop_deb" Depends)
for wanted in "transrep (= $version)" libgtk-3-0; do
    [[ $desktop_depends == *"$wanted"* ]] || fail "the dialog host's Depends lack $wanted: $desktop_depends"
done

# A root of its own with an empty dpkg database. Its dependencies are not in it
# (they are on this machine); the maintainer scripts run outside a chroot, told
# the root by DPKG_ROOT. Without root rights fakeroot stands in for them.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(fakeroot)
in_root() {
    "${as_root[@]}" dpkg --root="$root" --log="$scratch/dpkg.log" --force-script-chrootless --force-depends "$@" \
        >>"$scratch/dpkg.out" 2>&1 || { cat "$scratch/dpkg.out"; fail "dpkg $*"; }
}
in_root --install "$deb"

program=$root/usr/lib/transrep
for file in transrep pwvault CipherHub.dll cryptbridge.dll mespro.dll sslpro.dll; do
    [[ -f $program/$file ]] || fail "$file is not installed in the program folder"
done
[[ $(readlink -f "$program/transrep.ini") == "$root/etc/transrep/transrep.ini" ]] || fail "transrep.ini is not linked"
grep -qx "LogFile=/var/log/transrep/transrep.log" "$root/etc/transrep/transrep.ini" || fail "default settings"
[[ -f $root/usr/share/man/man1/transrep.1.gz ]] || fail "no manual page"
[[ $(zcat "$root/usr/share/man/man1/transrep.1.gz") == *$'\n.B FetchBlockRows\n'* ]] || fail "the manual page does not read back"

# The settings an administrator writes: this database, the log and the report in
# the root's own folders, and the provider's trust material for the journal.
crypto=$scratch/crypto
"$source/scripts/demo-crypto-settings" "$(setting certs)" "$crypto" "$program"
cat >"$root/etc/transrep/transrep.ini" <<INI
[General]
CheckSign=1
LogFile=$root/var/log/transrep/transrep.log
Output=$root/var/lib/transrep/trans_info.xml
Period=20240311-20240315
[SignSettings]
CryptoType=SIGNALCOM
[TAVO_DB]
Type=POSTGRES
Driver=PostgreSQL ANSI
Server=$(setting host)
User=$(setting user)
DataBase=$(setting database)
AdditionalParameters=Port=$(setting port);ConnSettings={SET client_encoding TO 'WIN1251'}
INI
password=${TRANSREP_PG_PASSWORD:-$(head -n 1 "$(setting password_file)")}
printf '%s\n' "$password" | "$root/usr/bin/pwvault" set transrep TAVO_DB.Password >/dev/null
[[ -f $root/var/lib/transrep/pwvault.d/vault.dat ]] || fail "the vault is not where the program folder links to"

printed=$("$root/usr/bin/transrep" -v)
[[ $printed == "transrep[$version "* ]] || fail "transrep -v printed: $printed"
code=0
(cd "$scratch" && "$root/usr/bin/transrep") || code=$?
log=$root/var/log/transrep/transrep.log
[[ $code -eq 0 ]] || { cat "$log"; fail "the export ended with code $code"; }
report=$root/var/lib/transrep/trans_info.xml
xmllint --noout "$report" || fail "the report is not well-formed"
verified=$(grep -o 'SignStatus="0"' "$report" | wc -l)
((verified > 0)) || { cat "$log"; fail "no signature was verified"; }
echo "installed transrep exported the test journal with $verified verified signatures"

in_root --install "$desktop_deb"
[[ -f $program/tavo_gtk_dialogs.so ]] || fail "the dialog host is not installed in the program folder"
in_root --purge transrep-desktop-dialogs transrep
left=$(cd "$root" && find . -mindepth 1 -not -path ./var -not -path ./var/lib -not -path "./var/lib/dpkg*")
[[ -z $left ]] || fail "purging left: $left"
