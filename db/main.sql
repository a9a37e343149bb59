-- Main database of the embedded demo (file ZQW.db). SQLite DDL.
--
-- Declared types are chosen so that the database layer can type every value from the
-- declared type alone (see db/README.md):
--   INTEGER, SMALLINT            integer
--   MONEY, DECIMAL(p,s)          fixed point with four decimals (currency)
--   CHAR(n), VARCHAR(n),
--   NVARCHAR(n)                  text
--   DATETIME_TEXT                date-time stored as text 'yyyymmdd HH:mm:ss'
--                                (TEXT affinity: the name holds TEXT and no INT)
--   BLOB                         bytes
-- Text columns use the collation ZQW_CI_AS, which the database layer installs on its
-- connections (db::registerSqliteExtensions): the production server's comparison rule
-- (case-insensitive, accent-sensitive, trailing blanks ignored). Whatever writes these files
-- must install it too, so that indexes on text columns are in that order.
-- Customer and supplier codes are eight characters, right-aligned, blank-filled.

-- Customers: the login compares cuit and the stored form of the password.
CREATE TABLE Clientes (
    clie CHAR(8) COLLATE ZQW_CI_AS NOT NULL PRIMARY KEY,
    nomb NVARCHAR(60) COLLATE ZQW_CI_AS,
    cuit VARCHAR(13) COLLATE ZQW_CI_AS,
    pawd VARCHAR(100) COLLATE ZQW_CI_AS,
    boni VARCHAR(30) COLLATE ZQW_CI_AS,      -- discount chain, e.g. '10+5'
    marg DECIMAL(9,2),                    -- margin, percent
    mail VARCHAR(100) COLLATE ZQW_CI_AS
);
CREATE INDEX Clientes_cuit ON Clientes (cuit);

-- Product brands; pmar is also the supplier code of the supplier notes.
CREATE TABLE MarcasProductos (
    pmar CHAR(8) COLLATE ZQW_CI_AS NOT NULL PRIMARY KEY,
    nomb NVARCHAR(60) COLLATE ZQW_CI_AS
);

-- Car makes.
CREATE TABLE MarcasAutomoviles (
    amar INTEGER NOT NULL PRIMARY KEY,
    nomb NVARCHAR(60) COLLATE ZQW_CI_AS
);

-- Categories.
CREATE TABLE Rubros (
    rubr INTEGER NOT NULL PRIMARY KEY,
    nomb NVARCHAR(60) COLLATE ZQW_CI_AS
);

CREATE TABLE Productos (
    prod INTEGER NOT NULL PRIMARY KEY,
    codi VARCHAR(30) COLLATE ZQW_CI_AS,
    nomb NVARCHAR(100) COLLATE ZQW_CI_AS,
    pmar CHAR(8) COLLATE ZQW_CI_AS,          -- MarcasProductos
    rubr INTEGER,                         -- Rubros
    coem VARCHAR(30) COLLATE ZQW_CI_AS,      -- OEM code
    prec MONEY,                           -- list price
    piva DECIMAL(5,2),                    -- VAT rate, percent
    nota NVARCHAR(500) COLLATE ZQW_CI_AS,    -- article note
    acti SMALLINT NOT NULL DEFAULT 1,     -- 1 = active
    list SMALLINT                         -- 1 = on the price list
);
-- The product list is read in code order and stops after the first rows.
CREATE INDEX Productos_codi ON Productos (codi);
CREATE INDEX Productos_pmar ON Productos (pmar);
CREATE INDEX Productos_rubr ON Productos (rubr);

-- Car makes a product fits (none, one or several).
CREATE TABLE ProdMarca (
    prod INTEGER NOT NULL,
    amar INTEGER NOT NULL,
    PRIMARY KEY (prod, amar)
) WITHOUT ROWID;

-- Product pictures (JPEG bytes).
CREATE TABLE Imagenes (
    prod INTEGER NOT NULL PRIMARY KEY,
    imag BLOB
);

-- Notes: blank prov = general note; otherwise the note of one supplier.
CREATE TABLE VornEnca (
    orde INTEGER NOT NULL PRIMARY KEY,    -- the highest valid note wins
    prov CHAR(8) COLLATE ZQW_CI_AS,
    nota NVARCHAR(2000) COLLATE ZQW_CI_AS,
    fein DATETIME_TEXT,                   -- first day of validity
    fefi DATETIME_TEXT,                   -- last day of validity
    baja SMALLINT NOT NULL DEFAULT 0      -- 0 = active
);
CREATE INDEX VornEnca_prov ON VornEnca (prov);

-- Settings (60 to 64: order mail).
CREATE TABLE Parametros (
    nupa INTEGER NOT NULL PRIMARY KEY,
    valo NVARCHAR(255) COLLATE ZQW_CI_AS
);

-- The distributor's documents (deliveries, returns) that name customer orders.
CREATE TABLE DocuEnca (
    inte INTEGER NOT NULL PRIMARY KEY,
    clie CHAR(8) COLLATE ZQW_CI_AS,
    tipo SMALLINT                         -- 3 = return (raises the pending quantity)
);
CREATE INDEX DocuEnca_clie ON DocuEnca (clie);

CREATE TABLE DocuItem (
    inte INTEGER NOT NULL,                -- DocuEnca
    pedi INTEGER NOT NULL DEFAULT 0,      -- order named by the line, 0 = none
    orde INTEGER,                         -- order line number
    prod INTEGER,
    cant DECIMAL(18,4)
);
CREATE INDEX DocuItem_inte ON DocuItem (inte);

-- Internal numbering: tipo 1 = counter (next number), tipo 0 = number given back.
CREATE TABLE Interno (
    tabl SMALLINT NOT NULL,
    tipo SMALLINT NOT NULL,
    inte INTEGER NOT NULL
);
CREATE INDEX Interno_tabl ON Interno (tabl, inte);
CREATE UNIQUE INDEX Interno_contador ON Interno (tabl) WHERE tipo = 1;

CREATE TABLE InternoK (
    tabl SMALLINT NOT NULL,
    clav NVARCHAR(100) COLLATE ZQW_CI_AS NOT NULL,
    tipo SMALLINT NOT NULL,
    inte INTEGER NOT NULL
);
CREATE INDEX InternoK_tabl ON InternoK (tabl, clav, inte);
CREATE UNIQUE INDEX InternoK_contador ON InternoK (tabl, clav) WHERE tipo = 1;
