-- Tables of the trading server's database that transrep reads (PostgreSQL).
--
-- Names are written unquoted in lower case: PostgreSQL folds the unquoted
-- upper-case names of the program's statements (dbo.TRANS, T.TRANS_ID, sessionid)
-- to these, so the statements run unchanged.
--
-- Texts are stored as the server wrote them; the program's connection asks
-- for them in WIN1251. Fixed-layout records and the hexadecimal pure data are
-- cut into pieces of at most 1000 characters (the program reads up to 1023
-- characters of a column): the first pieces in TRANS, the rest in TRANS_DATA.
--
-- No foreign keys: a journal keeps its rows when reference rows change or go,
-- and the program copes with users, classes or descriptions that are missing.

CREATE SCHEMA dbo;

-- One row per trading session (trading day).
CREATE TABLE dbo.sessions (
    sessionid       integer PRIMARY KEY,
    tradedate       date    NOT NULL
);

CREATE TABLE dbo.security_class (
    security_class_id   integer      PRIMARY KEY,
    security_class_code varchar(12)  NOT NULL UNIQUE,
    info                varchar(128),
    type                integer      NOT NULL DEFAULT 0,
    subtype             integer      NOT NULL DEFAULT 0,
    behavior            bigint       NOT NULL DEFAULT 0,
    special_behavior    bigint       NOT NULL DEFAULT 0
);

CREATE TABLE dbo.organization (
    org_id      integer      PRIMARY KEY,
    org_code    varchar(12)  NOT NULL,
    org_name    varchar(128) NOT NULL
);

CREATE TABLE dbo.person (
    person_id           integer     PRIMARY KEY,
    person_first_name   varchar(64) NOT NULL,
    person_middle_name  varchar(64),
    person_last_name    varchar(64) NOT NULL,
    org_id              integer     NOT NULL
);

CREATE TABLE dbo.users (
    user_id     integer PRIMARY KEY,
    person_id   integer NOT NULL
);

-- Login of the user's one-time password token.
CREATE TABLE dbo.rsa_securid_user_name (
    user_id         integer     PRIMARY KEY,
    rsa_user_name   varchar(64) NOT NULL
);

-- The firm under which a user trades in a security class.
CREATE TABLE dbo.user_secc_firm (
    user_id             integer  NOT NULL,
    security_class_id   integer  NOT NULL,
    firm_id             char(12) NOT NULL,
    PRIMARY KEY (user_id, security_class_id)
);

-- Description of a transaction type in a trading session. FLAGS is a 32-bit
-- mask stored as a signed integer: masks with the top bit set are negative.
CREATE TABLE dbo.trans_desc (
    trans_id                integer      NOT NULL,
    sessionid               integer      NOT NULL,
    class_id                integer      NOT NULL,
    trans_description       varchar(128),
    trans_description_eng   varchar(128),
    fields_num              integer      NOT NULL DEFAULT 0,
    flags                   integer      NOT NULL DEFAULT 0,
    trans_info              integer      NOT NULL DEFAULT 0,
    trans_info_ex           integer      NOT NULL DEFAULT 0,
    PRIMARY KEY (trans_id, sessionid)
);

-- One field of a transaction type's fixed-layout record, in FIELD_NO order.
CREATE TABLE dbo.trans_field_desc (
    trans_id        integer      NOT NULL,
    sessionid       integer      NOT NULL,
    class_id        integer      NOT NULL,
    field_no        integer      NOT NULL,
    field_name      varchar(32)  NOT NULL,
    field_desc      varchar(128),
    field_desc_eng  varchar(128),
    default_value   varchar(64),
    flags           integer      NOT NULL DEFAULT 0,
    field_size      integer      NOT NULL,
    field_type      integer      NOT NULL,
    enum_count      integer      NOT NULL DEFAULT 0,
    enum_values     varchar(1000),
    enum_values_eng varchar(1000),
    field_info      integer,
    field_info_ex   integer,
    PRIMARY KEY (trans_id, sessionid, class_id, field_no)
);

-- The transaction journal.
CREATE TABLE dbo.trans (
    trans_id            integer      PRIMARY KEY,
    request_id          bigint,
    user_id             integer      NOT NULL,
    session_id          integer      NOT NULL,
    trans_type          integer      NOT NULL,
    trans_status        char(1)      NOT NULL,
    server_time         timestamp(6) NOT NULL,
    reply_time          timestamp(6),
    ts_number           bigint,
    exchange_number     varchar(32),
    client_code         varchar(12),
    parent_trans_id     integer,
    trans_data          varchar(1000),
    pure_trans_data     varchar(1000),
    pure_trans_data1    varchar(1000),
    trans_reply_data    varchar(512),
    certificate_hash    varchar(64),
    lot                 integer,
    scale               integer,
    co_scale            integer,
    qty_scale           integer
);
CREATE INDEX trans_server_time_idx ON dbo.trans (server_time);

-- Continuation of long records and long pure data, PART 1, 2, ... Each of the
-- two sequences ends with a row whose first column of that sequence holds "##".
CREATE TABLE dbo.trans_data (
    trans_id            integer NOT NULL,
    part                integer NOT NULL,
    trans_data1         varchar(1000),
    trans_data2         varchar(1000),
    trans_data3         varchar(1000),
    trans_data4         varchar(1000),
    pure_trans_data1    varchar(1000),
    pure_trans_data2    varchar(1000),
    pure_trans_data3    varchar(1000),
    pure_trans_data4    varchar(1000),
    PRIMARY KEY (trans_id, part)
);

-- A stop order: TRANS_ID entered it, GENERATED_TRANS_ID is the order it made.
CREATE TABLE dbo.stop_orders (
    stop_order_id       integer      PRIMARY KEY,
    trans_id            integer      NOT NULL,
    set_time            timestamp(6) NOT NULL,
    linked_order        bigint       NOT NULL DEFAULT 0,
    result_order_num    bigint       NOT NULL DEFAULT 0,
    generated_trans_id  integer
);
CREATE INDEX stop_orders_trans_id_idx ON dbo.stop_orders (trans_id);
CREATE INDEX stop_orders_generated_trans_id_idx ON dbo.stop_orders (generated_trans_id);

-- Registered signing certificates, found by user and certificate hash.
CREATE TABLE dbo.crypto_pro_key (
    user_id                 integer      NOT NULL,
    hash_sum                varchar(64)  NOT NULL,
    crypto_type             varchar(32),
    certificate_number      varchar(64),
    certificate_issuer      varchar(512),
    certificate_subject     varchar(512),
    PRIMARY KEY (user_id, hash_sum)
);
