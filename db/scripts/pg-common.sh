# shellcheck shell=bash disable=SC2034
# Shared by the PostgreSQL scripts of this folder; sourced, never run.
#
# Settings, all optional:
#   TRANSREP_PG_USER           role of the ODBC connection (default transrep)
#   TRANSREP_PG_PASSWORD       its password; without it a generated one is kept in
#   TRANSREP_PG_PASSWORD_FILE  (default $TRANSREP_PG_STATE/pg-password, mode 600)
#   TRANSREP_PG_STATE          folder for the password, a private cluster and demo
#                              certificates (default ${XDG_STATE_HOME:-~/.local/state}/transrep)
#   TRANSREP_PG_MODE           "system": the Debian cluster 15/main, run as root;
#                              "private": a cluster of the current user
#                              (default: system for root, private otherwise)
#   TRANSREP_PG_PORT           port of a new private cluster (default 5433)
#
# Clients connect over TCP to 127.0.0.1 with the role's password. Passwords are
# never printed and never passed on a command line.

set -euo pipefail

readonly PG_VERSION=15
readonly PG_BIN=/usr/lib/postgresql/$PG_VERSION/bin
readonly PG_HOST=127.0.0.1
readonly PG_ROLE=${TRANSREP_PG_USER:-transrep}
readonly PG_STATE=${TRANSREP_PG_STATE:-${XDG_STATE_HOME:-$HOME/.local/state}/transrep}
readonly PG_PRIVATE_DIR=$PG_STATE/pg$PG_VERSION
PG_SCRIPTS=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
readonly PG_SCRIPTS

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

pg_mode() {
    local mode=${TRANSREP_PG_MODE:-}
    if [[ -z $mode ]]; then
        if [[ $EUID -eq 0 ]]; then mode=system; else mode=private; fi
    fi
    case $mode in
        system|private) echo "$mode" ;;
        *) die "TRANSREP_PG_MODE must be system or private, not '$mode'" ;;
    esac
}

# Database and role names go into SQL unquoted: keep them to plain identifiers.
check_identifier() {
    [[ $1 =~ ^[a-z_][a-z0-9_]{0,62}$ ]] ||
        die "'$1' is not a valid name: lower-case letters, digits and _, not starting with a digit"
}

# Serializes server start and role setup between scripts that run at the same time.
take_lock() {
    mkdir -p "$PG_STATE"
    exec 9>"$PG_STATE/pg.lock"
    flock 9
}

system_cluster_field() { # column of `pg_lsclusters`: 3 port, 4 status
    pg_lsclusters -h 2>/dev/null | awk -v v="$PG_VERSION" -v f="$1" '$1 == v && $2 == "main" { print $f }'
}

pg_port() {
    if [[ $(pg_mode) == system ]]; then
        system_cluster_field 3
    elif [[ -f $PG_PRIVATE_DIR/postgresql.conf ]]; then
        sed -n 's/^port = \([0-9]*\).*/\1/p' "$PG_PRIVATE_DIR/postgresql.conf" | tail -n 1
    else
        echo "${TRANSREP_PG_PORT:-5433}"
    fi
}

# psql as the cluster's superuser over the local socket.
admin_psql() {
    if [[ $(pg_mode) == system ]]; then
        (cd / && runuser -u postgres -- psql -X -q -v ON_ERROR_STOP=1 -p "$(pg_port)" "$@")
    else
        psql -X -q -v ON_ERROR_STOP=1 -h "$PG_PRIVATE_DIR" -p "$(pg_port)" -d postgres "$@"
    fi
}

password_file() { echo "${TRANSREP_PG_PASSWORD_FILE:-$PG_STATE/pg-password}"; }

# The role's password; made once when neither the variable nor the file has one. The
# characters are kept to those that an ODBC connection string and psqlODBC pass unchanged.
db_password() {
    local password=${TRANSREP_PG_PASSWORD:-}
    if [[ -z $password ]]; then
        local file
        file=$(password_file)
        if [[ ! -s $file ]]; then
            mkdir -p "$(dirname "$file")"
            (umask 077 && od -An -tx1 -N16 /dev/urandom | tr -d ' \n' >"$file.new" && mv "$file.new" "$file")
        fi
        password=$(<"$file")
    fi
    [[ $password =~ ^[A-Za-z0-9._~-]{8,}$ ]] ||
        die "the password must be at least 8 characters of A-Z a-z 0-9 . _ ~ -"
    printf '%s' "$password"
}

# psql as the role over TCP; the password travels in the child's environment only.
user_psql() {
    local database=$1 password
    shift
    password=$(db_password)
    PGPASSWORD=$password PGCONNECT_TIMEOUT=10 \
        psql -X -q -v ON_ERROR_STOP=1 -h "$PG_HOST" -p "$(pg_port)" -U "$PG_ROLE" -d "$database" "$@"
}

# Owner of a database, empty when there is none.
database_owner() {
    admin_psql -d postgres -At -c "SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = '$1'"
}

release_lock() { exec 9>&-; }

# Makes sure the role exists, has the current password and can log in over TCP with it.
ensure_role() {
    local password
    password=$(db_password)
    take_lock
    # The statement goes in on standard input; its output is dropped so that no error
    # message can echo the password.
    admin_psql -d postgres >/dev/null 2>&1 <<SQL || die "cannot create or update role $PG_ROLE"
SELECT 'CREATE ROLE $PG_ROLE' WHERE NOT EXISTS (SELECT FROM pg_roles WHERE rolname = '$PG_ROLE')\gexec
ALTER ROLE $PG_ROLE WITH LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE PASSWORD '$password';
SQL
    if ! password_login_works; then
        allow_password_login
    fi
    release_lock
}

password_login_works() { user_psql postgres -c 'SELECT 1' >/dev/null 2>&1; }

# The first matching pg_hba.conf line decides, so the role's line goes first.
allow_password_login() {
    local hba
    hba=$(admin_psql -d postgres -At -c 'SHOW hba_file')
    echo "$(basename "$0"): allowing password logins of $PG_ROLE from $PG_HOST in $hba" >&2
    sed -i "1i host all $PG_ROLE $PG_HOST/32 scram-sha-256" "$hba"
    admin_psql -d postgres -c 'SELECT pg_reload_conf()' >/dev/null
    for _ in 1 2 3 4 5; do
        password_login_works && return 0
        sleep 1
    done
    die "$PG_ROLE cannot log in over TCP with its password; check $hba"
}
