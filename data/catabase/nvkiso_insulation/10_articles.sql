-- Insulation articles (catalogue code NVKISO), one per insulation material.
-- Written by tools/make_sample_installation.py; edit the tool, not this file.
INSERT INTO article(key, short_text, long_text, unit_text) VALUES
  ('NVKISO\MW-SCHALE-035', 'MW-Schale WLG 035', 'Mineralwolle-Rohrschale, alukaschiert, WLG 035', 'm'),
  ('NVKISO\PIR-SCHALE-025', 'PIR-Schale WLG 025', 'PIR-Hartschaum-Rohrschale, alukaschiert, WLG 025', 'm'),
  ('NVKISO\EL-SCHLAUCH-036', 'Elastomerschlauch WLG 036', 'Synthesekautschuk-Schlauch, geschlossenzellig, WLG 036', 'm'),
  ('NVKISO\PE-SCHLAUCH-040', 'PE-Schlauch WLG 040', 'Polyethylen-Schaumschlauch mit Folie, WLG 040', 'm'),
  ('NVKISO\MW-MATTE-040', 'Lamellenmatte WLG 040', 'Mineralwolle-Lamellenmatte, alukaschiert, WLG 040', 'm²');
