-- Tables of the trading server's database that transrep reads (Microsoft SQL Server).
-- For reference: the same tables as postgresql.sql, in the names and types the
-- program's statements expect on SQL Server. Not run by the tests here.
--
-- Create the database with a Cyrillic collation so that varchar columns hold
-- Windows-1251 text, e.g.:
--   CREATE DATABASE TAVO COLLATE Cyrillic_General_CI_AS;
-- FLAGS columns are 32-bit masks stored as signed int (top bit set = negative).
-- No foreign keys: a journal keeps its rows when reference rows change or go.

CREATE TABLE dbo.SESSIONS (
    SESSIONID       int      NOT NULL PRIMARY KEY,
    TRADEDATE       date     NOT NULL
);

CREATE TABLE dbo.SECURITY_CLASS (
    SECURITY_CLASS_ID   int          NOT NULL PRIMARY KEY,
    SECURITY_CLASS_CODE varchar(12)  NOT NULL UNIQUE,
    INFO                varchar(128) NULL,
    TYPE                int          NOT NULL DEFAULT 0,
    SUBTYPE             int          NOT NULL DEFAULT 0,
    BEHAVIOR            bigint       NOT NULL DEFAULT 0,
    SPECIAL_BEHAVIOR    bigint       NOT NULL DEFAULT 0
);

CREATE TABLE dbo.ORGANIZATION (
    ORG_ID      int          NOT NULL PRIMARY KEY,
    ORG_CODE    varchar(12)  NOT NULL,
    ORG_NAME    varchar(128) NOT NULL
);

CREATE TABLE dbo.PERSON (
    PERSON_ID           int         NOT NULL PRIMARY KEY,
    PERSON_FIRST_NAME   varchar(64) NOT NULL,
    PERSON_MIDDLE_NAME  varchar(64) NULL,
    PERSON_LAST_NAME    varchar(64) NOT NULL,
    ORG_ID              int         NOT NULL
);

CREATE TABLE dbo.USERS (
    USER_ID     int NOT NULL PRIMARY KEY,
    PERSON_ID   int NOT NULL
);

CREATE TABLE dbo.RSA_SECURID_USER_NAME (
    USER_ID         int         NOT NULL PRIMARY KEY,
    RSA_USER_NAME   varchar(64) NOT NULL
);

CREATE TABLE dbo.USER_SECC_FIRM (
    USER_ID             int      NOT NULL,
    SECURITY_CLASS_ID   int      NOT NULL,
    FIRM_ID             char(12) NOT NULL,
    PRIMARY KEY (USER_ID, SECURITY_CLASS_ID)
);

CREATE TABLE dbo.TRANS_DESC (
    TRANS_ID                int          NOT NULL,
    SESSIONID               int          NOT NULL,
    CLASS_ID                int          NOT NULL,
    TRANS_DESCRIPTION       varchar(128) NULL,
    TRANS_DESCRIPTION_ENG   varchar(128) NULL,
    FIELDS_NUM              int          NOT NULL DEFAULT 0,
    FLAGS                   int          NOT NULL DEFAULT 0,
    TRANS_INFO              int          NOT NULL DEFAULT 0,
    TRANS_INFO_EX           int          NOT NULL DEFAULT 0,
    PRIMARY KEY (TRANS_ID, SESSIONID)
);

CREATE TABLE dbo.TRANS_FIELD_DESC (
    TRANS_ID        int           NOT NULL,
    SESSIONID       int           NOT NULL,
    CLASS_ID        int           NOT NULL,
    FIELD_NO        int           NOT NULL,
    FIELD_NAME      varchar(32)   NOT NULL,
    FIELD_DESC      varchar(128)  NULL,
    FIELD_DESC_ENG  varchar(128)  NULL,
    DEFAULT_VALUE   varchar(64)   NULL,
    FLAGS           int           NOT NULL DEFAULT 0,
    FIELD_SIZE      int           NOT NULL,
    FIELD_TYPE      int           NOT NULL,
    ENUM_COUNT      int           NOT NULL DEFAULT 0,
    ENUM_VALUES     varchar(1000) NULL,
    ENUM_VALUES_ENG varchar(1000) NULL,
    FIELD_INFO      int           NULL,
    FIELD_INFO_EX   int           NULL,
    PRIMARY KEY (TRANS_ID, SESSIONID, CLASS_ID, FIELD_NO)
);

CREATE TABLE dbo.TRANS (
    TRANS_ID            int           NOT NULL PRIMARY KEY,
    REQUEST_ID          bigint        NULL,
    USER_ID             int           NOT NULL,
    SESSION_ID          int           NOT NULL,
    TRANS_TYPE          int           NOT NULL,
    TRANS_STATUS        char(1)       NOT NULL,
    SERVER_TIME         datetime2(7)  NOT NULL,
    REPLY_TIME          datetime2(7)  NULL,
    TS_NUMBER           bigint        NULL,
    EXCHANGE_NUMBER     varchar(32)   NULL,
    CLIENT_CODE         varchar(12)   NULL,
    PARENT_TRANS_ID     int           NULL,
    TRANS_DATA          varchar(1000) NULL,
    PURE_TRANS_DATA     varchar(1000) NULL,
    PURE_TRANS_DATA1    varchar(1000) NULL,
    TRANS_REPLY_DATA    varchar(512)  NULL,
    CERTIFICATE_HASH    varchar(64)   NULL,
    LOT                 int           NULL,
    SCALE               int           NULL,
    CO_SCALE            int           NULL,
    QTY_SCALE           int           NULL
);
CREATE INDEX TRANS_SERVER_TIME_IDX ON dbo.TRANS (SERVER_TIME);

CREATE TABLE dbo.TRANS_DATA (
    TRANS_ID            int           NOT NULL,
    PART                int           NOT NULL,
    TRANS_DATA1         varchar(1000) NULL,
    TRANS_DATA2         varchar(1000) NULL,
    TRANS_DATA3         varchar(1000) NULL,
    TRANS_DATA4         varchar(1000) NULL,
    PURE_TRANS_DATA1    varchar(1000) NULL,
    PURE_TRANS_DATA2    varchar(1000) NULL,
    PURE_TRANS_DATA3    varchar(1000) NULL,
    PURE_TRANS_DATA4    varchar(1000) NULL,
    PRIMARY KEY (TRANS_ID, PART)
);

CREATE TABLE dbo.STOP_ORDERS (
    STOP_ORDER_ID       int           NOT NULL PRIMARY KEY,
    TRANS_ID            int           NOT NULL,
    SET_TIME            datetime2(7)  NOT NULL,
    LINKED_ORDER        bigint        NOT NULL DEFAULT 0,
    RESULT_ORDER_NUM    bigint        NOT NULL DEFAULT 0,
    GENERATED_TRANS_ID  int           NULL
);
CREATE INDEX STOP_ORDERS_TRANS_ID_IDX ON dbo.STOP_ORDERS (TRANS_ID);
CREATE INDEX STOP_ORDERS_GENERATED_TRANS_ID_IDX ON dbo.STOP_ORDERS (GENERATED_TRANS_ID);

CREATE TABLE dbo.CRYPTO_PRO_KEY (
    USER_ID                 int          NOT NULL,
    HASH_SUM                varchar(64)  NOT NULL,
    CRYPTO_TYPE             varchar(32)  NULL,
    CERTIFICATE_NUMBER      varchar(64)  NULL,
    CERTIFICATE_ISSUER      varchar(512) NULL,
    CERTIFICATE_SUBJECT     varchar(512) NULL,
    PRIMARY KEY (USER_ID, HASH_SUM)
);
