-- Articles of the flexible parts set (maker code FWM): corrugated hoses.
-- Written by tools/make_sample_installation.py; edit the tool, not this file.
INSERT INTO article(key, short_text, long_text, unit_text) VALUES
  ('FWM\FW-IG-DN12', 'Wellschlauch IG DN12', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN12, 1.4404, Biegeradius 130 mm (kleinster 45 mm)', 'm'),
  ('FWM\FW-IG-DN15', 'Wellschlauch IG DN15', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN15, 1.4404, Biegeradius 150 mm (kleinster 55 mm)', 'm'),
  ('FWM\FW-IG-DN20', 'Wellschlauch IG DN20', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN20, 1.4404, Biegeradius 165 mm (kleinster 70 mm)', 'm'),
  ('FWM\FW-IG-DN25', 'Wellschlauch IG DN25', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN25, 1.4404, Biegeradius 195 mm (kleinster 85 mm)', 'm'),
  ('FWM\FW-IG-DN32', 'Wellschlauch IG DN32', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN32, 1.4404, Biegeradius 225 mm (kleinster 105 mm)', 'm'),
  ('FWM\FW-IG-DN40', 'Wellschlauch IG DN40', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN40, 1.4404, Biegeradius 260 mm (kleinster 120 mm)', 'm'),
  ('FWM\FW-IG-DN50', 'Wellschlauch IG DN50', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Innengewinde DN50, 1.4404, Biegeradius 300 mm (kleinster 160 mm)', 'm'),
  ('FWM\FW-FL-DN25', 'Wellschlauch FL DN25', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN25, 1.4404, Biegeradius 195 mm (kleinster 85 mm)', 'm'),
  ('FWM\FW-FL-DN32', 'Wellschlauch FL DN32', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN32, 1.4404, Biegeradius 225 mm (kleinster 105 mm)', 'm'),
  ('FWM\FW-FL-DN40', 'Wellschlauch FL DN40', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN40, 1.4404, Biegeradius 260 mm (kleinster 120 mm)', 'm'),
  ('FWM\FW-FL-DN50', 'Wellschlauch FL DN50', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN50, 1.4404, Biegeradius 300 mm (kleinster 160 mm)', 'm'),
  ('FWM\FW-FL-DN65', 'Wellschlauch FL DN65', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN65, 1.4404, Biegeradius 380 mm (kleinster 200 mm)', 'm'),
  ('FWM\FW-FL-DN80', 'Wellschlauch FL DN80', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN80, 1.4404, Biegeradius 450 mm (kleinster 240 mm)', 'm'),
  ('FWM\FW-FL-DN100', 'Wellschlauch FL DN100', 'Edelstahl-Wellschlauch mit Geflecht, beidseitig Losflansch PN16 DN100, 1.4404, Biegeradius 560 mm (kleinster 300 mm)', 'm');
