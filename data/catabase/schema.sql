-- Layout of a material database. Each registered database is built from this file and
-- then the SQL files of its own folder, in name order.
--
-- Tables form a tree (mat_table.parent); a table is also a row of its parent under its
-- own name. Rows keep their insertion order; every key of a table, a row or a reference
-- is an article of the database, so rows and tables are identified by article ids.
-- A cell is (table, row key, sub-index, column) and holds a text, an integer or a real.
-- References (mat_ref) point from a row's cell to other articles by key, index 0, 1, ...
-- Article sets: a row of a set-group table ("<maker>\ArtikelSetGruppen" or one of its child
-- tables) keyed by the set article; references of column 0 are the members, cell
-- (sub = member index, column 0) the quantity of that member per set.

CREATE TABLE article(
  id INTEGER PRIMARY KEY,
  key TEXT NOT NULL UNIQUE,
  short_text TEXT NOT NULL DEFAULT '',
  long_text TEXT NOT NULL DEFAULT '',
  unit_text TEXT NOT NULL DEFAULT '');

CREATE TABLE mat_table(
  id INTEGER PRIMARY KEY,
  parent INTEGER REFERENCES mat_table(id),
  name TEXT NOT NULL,
  manufacturer TEXT);  -- maker text of the table and its children (matTableManufacturer)

CREATE TABLE mat_row(
  seq INTEGER PRIMARY KEY,
  tbl INTEGER NOT NULL REFERENCES mat_table(id),
  key TEXT NOT NULL,
  UNIQUE(tbl, key));

CREATE TABLE mat_cell(
  tbl INTEGER NOT NULL,
  key TEXT NOT NULL,
  sub INTEGER NOT NULL DEFAULT 0,
  col INTEGER NOT NULL,
  value,
  PRIMARY KEY(tbl, key, sub, col));

CREATE TABLE mat_ref(
  tbl INTEGER NOT NULL,
  key TEXT NOT NULL,
  col INTEGER NOT NULL DEFAULT 0,
  idx INTEGER NOT NULL,
  ref TEXT NOT NULL,
  PRIMARY KEY(tbl, key, col, idx));

-- Writing help for the data files: one INSERT into row_values gives a row (created on its
-- first sub-row) and the cells of one sub-row; NULL columns stay empty.
CREATE VIEW row_values AS SELECT NULL AS tbl, NULL AS key, NULL AS sub, NULL AS c0, NULL AS c1, NULL AS c2, NULL AS c3, NULL AS c4, NULL AS c5, NULL AS c6, NULL AS c7, NULL AS c8, NULL AS c9, NULL AS c10, NULL AS c11, NULL AS c12, NULL AS c13, NULL AS c14, NULL AS c15, NULL AS c16, NULL AS c17, NULL AS c18, NULL AS c19, NULL AS c20, NULL AS c21, NULL AS c22, NULL AS c23, NULL AS c24, NULL AS c25, NULL AS c26, NULL AS c27, NULL AS c28, NULL AS c29, NULL AS c30 WHERE 0;
CREATE TRIGGER row_values_insert INSTEAD OF INSERT ON row_values BEGIN
  INSERT OR IGNORE INTO mat_row(tbl, key) VALUES (NEW.tbl, NEW.key);
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 0, NEW.c0 WHERE NEW.c0 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 1, NEW.c1 WHERE NEW.c1 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 2, NEW.c2 WHERE NEW.c2 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 3, NEW.c3 WHERE NEW.c3 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 4, NEW.c4 WHERE NEW.c4 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 5, NEW.c5 WHERE NEW.c5 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 6, NEW.c6 WHERE NEW.c6 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 7, NEW.c7 WHERE NEW.c7 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 8, NEW.c8 WHERE NEW.c8 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 9, NEW.c9 WHERE NEW.c9 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 10, NEW.c10 WHERE NEW.c10 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 11, NEW.c11 WHERE NEW.c11 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 12, NEW.c12 WHERE NEW.c12 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 13, NEW.c13 WHERE NEW.c13 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 14, NEW.c14 WHERE NEW.c14 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 15, NEW.c15 WHERE NEW.c15 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 16, NEW.c16 WHERE NEW.c16 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 17, NEW.c17 WHERE NEW.c17 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 18, NEW.c18 WHERE NEW.c18 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 19, NEW.c19 WHERE NEW.c19 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 20, NEW.c20 WHERE NEW.c20 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 21, NEW.c21 WHERE NEW.c21 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 22, NEW.c22 WHERE NEW.c22 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 23, NEW.c23 WHERE NEW.c23 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 24, NEW.c24 WHERE NEW.c24 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 25, NEW.c25 WHERE NEW.c25 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 26, NEW.c26 WHERE NEW.c26 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 27, NEW.c27 WHERE NEW.c27 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 28, NEW.c28 WHERE NEW.c28 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 29, NEW.c29 WHERE NEW.c29 IS NOT NULL;
  INSERT INTO mat_cell(tbl, key, sub, col, value) SELECT NEW.tbl, NEW.key, COALESCE(NEW.sub, 0), 30, NEW.c30 WHERE NEW.c30 IS NOT NULL;
END;

-- References of a row, in their order: one INSERT per reference.
CREATE VIEW row_refs AS SELECT NULL AS tbl, NULL AS key, NULL AS col, NULL AS ref WHERE 0;
CREATE TRIGGER row_refs_insert INSTEAD OF INSERT ON row_refs BEGIN
  INSERT OR IGNORE INTO mat_row(tbl, key) VALUES (NEW.tbl, NEW.key);
  INSERT INTO mat_ref(tbl, key, col, idx, ref)
    SELECT NEW.tbl, NEW.key, COALESCE(NEW.col, 0),
           (SELECT COUNT(*) FROM mat_ref WHERE tbl = NEW.tbl AND key = NEW.key AND col = COALESCE(NEW.col, 0)),
           NEW.ref;
END;

