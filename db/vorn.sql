-- Order database of the embedded demo (file ZQW_VORN.db, attached as ZQW_VORN). SQLite DDL;
-- declared types and collation as in main.sql.
--
-- The program inserts into these tables with INSERT ... VALUES and no column list, so the
-- column order below is part of the contract. An identity column (INTEGER PRIMARY KEY
-- AUTOINCREMENT: numbers never reused) takes no value in those inserts.

-- Order headers; pedi is the order number.
CREATE TABLE PediEnca (
    pedi INTEGER PRIMARY KEY AUTOINCREMENT,
    fech DATETIME_TEXT,
    clie CHAR(8) COLLATE ZQW_CI_AS,
    orig VARCHAR(30) COLLATE ZQW_CI_AS,      -- window that wrote the order
    equi VARCHAR(60) COLLATE ZQW_CI_AS,      -- workstation
    cerr SMALLINT                         -- 1 = closed
);
CREATE INDEX PediEnca_clie ON PediEnca (clie);

-- Order lines.
CREATE TABLE PediItem (
    pedi INTEGER NOT NULL,
    orde INTEGER,
    prod INTEGER,
    cant DECIMAL(18,4),
    prec MONEY
);
CREATE INDEX PediItem_pedi ON PediItem (pedi, orde);

-- Cart lines; pedi = 0 while in the cart, the order number once ordered.
CREATE TABLE PediItemCar (
    idca INTEGER PRIMARY KEY AUTOINCREMENT,
    fsis DATETIME_TEXT,
    maqu VARCHAR(60) COLLATE ZQW_CI_AS,      -- workstation
    clie CHAR(8) COLLATE ZQW_CI_AS,
    orde INTEGER,                         -- line number 1 to 30
    prod INTEGER,
    codi NVARCHAR(100) COLLATE ZQW_CI_AS,
    nomb NVARCHAR(100) COLLATE ZQW_CI_AS,
    cant DECIMAL(18,4),
    prec MONEY,
    pedi INTEGER
);
CREATE INDEX PediItemCar_carrito ON PediItemCar (maqu, clie, pedi);

-- One row per login attempt.
CREATE TABLE VornLog (
    usua NVARCHAR(100) COLLATE ZQW_CI_AS,
    equi VARCHAR(60) COLLATE ZQW_CI_AS,
    fsis DATETIME_TEXT
);
