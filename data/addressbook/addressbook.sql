-- The sample address book of the address store: built into an SQLite file by the address
-- store's createAddressBook (and by the tests and the examples). All names are made up.
CREATE TABLE contactbase_info (
  key   TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
INSERT INTO contactbase_info (key, value) VALUES ('format', 'Contactbase 1');

CREATE TABLE adressen (
  id          INTEGER PRIMARY KEY,
  gruppe1     TEXT NOT NULL DEFAULT '',
  anschrift   TEXT NOT NULL DEFAULT '',
  briefanrede TEXT NOT NULL DEFAULT '',
  name1       TEXT NOT NULL DEFAULT '',
  name2       TEXT NOT NULL DEFAULT '',
  zusatz      TEXT NOT NULL DEFAULT '',
  plz         TEXT NOT NULL DEFAULT '',
  ort         TEXT NOT NULL DEFAULT '',
  land        TEXT NOT NULL DEFAULT '',
  strasse     TEXT NOT NULL DEFAULT '',
  telefon     TEXT NOT NULL DEFAULT '',
  telefax     TEXT NOT NULL DEFAULT '',
  mobil       TEXT NOT NULL DEFAULT '',
  email       TEXT NOT NULL DEFAULT '',
  memo        TEXT NOT NULL DEFAULT ''
);

INSERT INTO adressen (gruppe1, anschrift, briefanrede, name1, name2, zusatz, plz, ort, land, strasse, telefon, telefax, mobil, email, memo) VALUES
  ('Kunden', 'Firma', 'Sehr geehrte Damen und Herren', 'Haustechnik Brandner GmbH', 'Abteilung Planung', 'Gebäude B', '80331', 'München', 'Deutschland', 'Lindenstraße 12', '+49 89 1234567', '+49 89 1234568', '+49 171 2345678', 'planung@brandner-haustechnik.example', 'Rahmenvertrag bis Ende 2027'),
  ('Kunden', 'Herr', 'Sehr geehrter Herr Öztürk', 'Öztürk', 'Kemal', '', '50667', 'Köln', 'Deutschland', 'Domstraße 3', '+49 221 998877', '', '+49 160 5544332', 'k.oeztuerk@mail.example', ''),
  ('Lieferanten', 'Firma', 'Sehr geehrte Damen und Herren', 'Rohrwerk Falkenstein AG', 'Vertrieb Süd', '', '8010', 'Graz', 'Österreich', 'Industriegasse 40', '+43 316 445566', '+43 316 445567', '', 'vertrieb@rohrwerk-falkenstein.example', 'Lieferzeit 3 Wochen; "Express" auf Anfrage'),
  ('Kunden', 'Frau', 'Sehr geehrte Frau Schäfer', 'Schäfer', 'Johanna', 'c/o Planungsbüro Weiß', '01067', 'Dresden', 'Deutschland', 'Am Elbufer 7', '+49 351 202020', '+49 351 202021', '+49 152 11223344', 'j.schaefer@planung-weiss.example', 'Zweite Zeile
mit Zeilenumbruch'),
  ('Partner', 'Firma', 'Sehr geehrte Damen und Herren', 'Sanitär Meyer & Söhne KG', '', '', '3011', 'Bern', 'Schweiz', 'Marktgasse 21', '+41 31 3334455', '', '', 'info@meyer-soehne.example', ''),
  ('Kunden', 'Herr', 'Sehr geehrter Herr Nowak', 'Nowak', 'Piotr', '', '00-001', 'Warszawa', 'Polska', 'ul. Długa 5', '+48 22 6543210', '', '+48 601 234567', 'p.nowak@mail.example', 'Korrespondenz auf Deutsch'),
  ('Lieferanten', 'Firma', 'Sehr geehrte Damen und Herren', '100% Dämmung GmbH', 'Innendienst', '', '20095', 'Hamburg', 'Deutschland', 'Speicherstadt 1', '+49 40 7070700', '', '', 'innendienst@daemmung.example', 'Name mit Prozentzeichen');
