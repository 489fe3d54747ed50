-- Floor-heating systems of the sample maker: a wet screed system of kind A with 16x2 and
-- 17x2 PE-X pipes, a dry system of kind B with heat-conducting plates and modules, a
-- concrete slab system of kind E, a group of knob plates, and the floor coverings.
-- Lengths in m (pipes and modules in mm), conductivities in W/(m K), spacings in cm.

-- Articles with their short texts (every other key becomes an article by itself).
INSERT INTO article(key, short_text) VALUES
  ('PEX16x2', 'PE-X Rohr 16 x 2,0'),
  ('PEX17x2', 'PE-X Rohr 17 x 2,0'),
  ('PEX20x2', 'PE-X Rohr 20 x 2,0'),
  ('PERT16x2', 'PE-RT Rohr 16 x 2,0'),
  ('MV16x2', 'Mehrschichtverbundrohr 16 x 2,0'),
  ('CT_C25_F4', 'Zementestrich CT-C25-F4'),
  ('EPS_DEO_30', 'Tackerplatte EPS DEO 040 30-2'),
  ('EPS_035_20', 'EPS 035 DEO 20 mm'),
  ('EPS_035_30', 'EPS 035 DEO 30 mm'),
  ('EPS_035_40', 'EPS 035 DEO 40 mm'),
  ('EPS_035_60', 'EPS 035 DEO 60 mm'),
  ('PUR_024_100', 'PUR 024 100 mm'),
  ('STB_180', 'Stahlbetondecke 180 mm'),
  ('GF_25', 'Gipsfaser-Trockenestrich 2 x 12,5 mm'),
  ('ALU_WL', 'Wärmeleitlamelle Aluminium 0,5 mm'),
  ('EPS_SYS25', 'EPS-Systemplatte 25 mm'),
  ('STB_300', 'Stahlbeton-Massivdecke 300 mm'),
  ('CT_50', 'Zementestrich 50 mm'),
  ('MW_TSD_30', 'Trittschalldämmung Mineralwolle 30 mm'),
  ('KP_15', 'Kalkzementputz 15 mm'),
  ('PL_TRM_1000x500', 'Modulplatte 1000 x 500'),
  ('PL_TRM_1000x250', 'Modulplatte 1000 x 250'),
  ('PL_TRM_500x500', 'Modulplatte 500 x 500');

INSERT INTO mat_table(id, parent, name) VALUES
  (1, NULL, 'FBHSystemGruppen'),
  (2, NULL, 'Bodenbelaege'),
  (10, 1, 'GRP_NASS'),
  (11, 10, 'Systemsets'),
  (12, 11, 'NASS_TACKER'),
  (13, 12, 'RohrRasterDaten'),
  (14, 10, 'Rohrdaten'),
  (15, 11, 'NASS_SONDER'),
  (16, 15, 'RohrRasterDaten'),
  (20, 1, 'GRP_TROCKEN'),
  (21, 20, 'Systemsets'),
  (22, 21, 'TRO_WL16'),
  (23, 22, 'RohrRasterDaten'),
  (24, 20, 'Rohrdaten'),
  (25, 20, 'Modulabmessungen'),
  (26, 25, 'TRO_WL16PERT16x2_125'),
  (30, 1, 'GRP_BETON'),
  (31, 30, 'Systemsets'),
  (32, 31, 'BETON_BKT'),
  (33, 32, 'RohrRasterDaten'),
  (34, 30, 'Rohrdaten'),
  (40, 1, 'GRP_PLATTEN'),
  (41, 40, 'Systemplatten'),
  (42, 40, 'Rohrdaten'),
  (43, 40, 'InterneSysteme'),
  (44, 40, 'Systemsets');

-- System groups: column 0 the display name (a name under 6 characters is not used).
INSERT INTO row_values(tbl, key, c0) VALUES
  (1, 'GRP_NASS', 'Nasssysteme (Estrich)'),
  (1, 'GRP_TROCKEN', 'Trockensysteme'),
  (1, 'GRP_BETON', 'Bauteilaktivierung'),
  (1, 'GRP_PLATTEN', 'NP');

-- Floor coverings: column 0 name, 1 thickness, 2 conductivity (R = s / lambda).
INSERT INTO row_values(tbl, key, c0, c1, c2) VALUES
  (2, 'BB_OHNE', 'ohne Belag', 0.0, 1.0),
  (2, 'BB_FLIESE', 'Fliesen im Mörtelbett', 0.025, 0.5),
  (2, 'BB_PARKETT', 'Parkett 20 mm', 0.02, 0.2),
  (2, 'BB_TEPPICH', 'Teppichboden', 0.015, 0.1);

-- Pipes: 0 name, 2 inner diameter (mm), 3 roughness (mm), 6 pipe mask, 7 longest loop (m),
-- 8 smallest bend radius (mm), 9 highest temperature, 10 highest pressure (bar),
-- 13 wall thickness (mm), 14 sheath diameter (mm, 0 = none), 15 lambda pipe, 16 lambda sheath.
INSERT INTO row_values(tbl, key, c0, c2, c3, c6, c7, c8, c9, c10, c13, c14, c15, c16) VALUES
  (14, 'PEX16x2', 'PE-X Rohr 16 x 2,0', 12.0, 0.007, 1, 120, 80, 70, 6, 2.0, 0, 0.35, 0),
  (14, 'PEX17x2', 'PE-X Rohr 17 x 2,0', 13.0, 0.007, 2, 120, 85, 70, 6, 2.0, 0, 0.35, 0),
  (24, 'PERT16x2', 'PE-RT Rohr 16 x 2,0', 12.0, 0.007, 1, 80, 80, 70, 6, 2.0, 0, 0.35, 0),
  (34, 'PEX20x2', 'PE-X Rohr 20 x 2,0', 16.0, 0.007, 1, 150, 100, 70, 6, 2.0, 0, 0.35, 0),
  (42, 'PEX16x2', 'PE-X Rohr 16 x 2,0', 12.0, 0.007, 1, 120, 80, 70, 6, 2.0, 0, 0.35, 0),
  (42, 'PEX17x2', 'PE-X Rohr 17 x 2,0', 13.0, 0.007, 2, 120, 85, 70, 6, 2.0, 0, 0.35, 0),
  (42, 'MV16x2', 'Mehrschichtverbundrohr 16 x 2,0', 12.0, 0.004, 1, 100, 60, 95, 10, 2.0, 0, 0.43, 0);

-- System sets: 0 name, 1 kind letter, 2 c2, 3 c3, 4 c4, 5 flags, 9 code word.
-- Flags: 0x1 floor, 0x2 wall, 0x4 ceiling, 0x100 restricted, 0x2000 / 0x4000 selection,
-- 0x8000 spiral, 0x10000 meander, 0x20000 double meander.
INSERT INTO row_values(tbl, key, c0, c1, c2, c3, c4, c5, c9) VALUES
  (11, 'NASS_TACKER', 'Tackersystem Nassestrich', 'A', 0, 1.0, 1.0, 106497, 'TACKER'),
  (11, 'NASS_SONDER', 'Tackersystem Sonderaufbau', 'A', 0, 1.0, 1.0, 8449, 'SONDER'),
  (21, 'TRO_WL16', 'Trockensystem mit Wärmeleitlamellen', 'B', 0, 1.0, 1.0, 81921, 'TROCKEN'),
  (31, 'BETON_BKT', 'Betonkernaktivierung Rohr 20 x 2', 'E', 0, 1.0, 1.0, 1, 'BKT');

-- Layer rows of a system set, room side first: 1 text, 2 thickness, 3 conductivity,
-- 4 / 5 upper and lower limit of the load-bearing layer, 7 width of a conducting plate.
-- A row key suffix "_<case><variant>" binds the row to one insulation choice:
-- G same use below, N other use, U unheated, A outside air, E ground.
-- Pipe rows: 4 back cover (m), 5 placement (0 given cover, 1 room-side face, 2 centred).

-- Kind A wet screed on tacker insulation.
INSERT INTO row_values(tbl, key, c1) VALUES
  (12, 'BILD_G1', 'tacker_gleichartig.bmp'),
  (12, 'BILD_U1', 'tacker_unbeheizt.bmp'),
  (12, 'BILD_E1', 'tacker_erdreich.bmp');
INSERT INTO row_refs(tbl, key, ref) VALUES (12, 'ESTRICH', 'CT_C25_F4');
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5) VALUES
  (12, 'ESTRICH', 'Zementestrich CT-C25-F4 45 mm über Rohr', 0.061, 1.2, 55.0, 18.0);
INSERT INTO row_refs(tbl, key, ref) VALUES (12, 'ROHR', 'PEX16x2'), (12, 'ROHR', 'PEX17x2');
INSERT INTO row_values(tbl, key, sub, c4, c5) VALUES
  (12, 'ROHR', 0, 0.0, 0),
  (12, 'ROHR', 1, 0.0, 0);
INSERT INTO row_refs(tbl, key, ref) VALUES
  (12, 'TACKERPLATTE_G1', 'EPS_DEO_30'),
  (12, 'TACKERPLATTE_U1', 'EPS_DEO_30'),
  (12, 'DAEMMUNG_U1', 'EPS_035_30'),
  (12, 'TACKERPLATTE_A1', 'EPS_DEO_30'),
  (12, 'DAEMMUNG_A1', 'EPS_035_60'),
  (12, 'TACKERPLATTE_E1', 'EPS_DEO_30'),
  (12, 'DAEMMUNG_E1', 'EPS_035_60'),
  (12, 'TACKERPLATTE_E2', 'EPS_DEO_30'),
  (12, 'DAEMMUNG_E2', 'PUR_024_100'),
  (12, 'ROHDECKE', 'STB_180');
INSERT INTO row_values(tbl, key, c1, c2, c3) VALUES
  (12, 'TACKERPLATTE_G1', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040),
  (12, 'TACKERPLATTE_U1', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040),
  (12, 'DAEMMUNG_U1', 'EPS 035 DEO 30 mm', 0.030, 0.035),
  (12, 'TACKERPLATTE_A1', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040),
  (12, 'DAEMMUNG_A1', 'EPS 035 DEO 60 mm', 0.060, 0.035),
  (12, 'TACKERPLATTE_E1', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040),
  (12, 'DAEMMUNG_E1', 'EPS 035 DEO 60 mm', 0.060, 0.035),
  (12, 'TACKERPLATTE_E2', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040),
  (12, 'DAEMMUNG_E2', 'PUR 024 100 mm', 0.100, 0.024),
  (12, 'ROHDECKE', 'Stahlbetondecke 180 mm', 0.180, 2.3);

-- Grid data: 0 spacing (cm), 2 pipe length per area (0 = 1/spacing), 4 label,
-- 5 / 6 exponent heating / cooling, 7-10 heating coefficients at R = 0, 0.05, 0.10, 0.15,
-- 11-18 heating sets 2 and 3, 19-22 cooling coefficients, 23-30 cooling sets 2 and 3.
-- The 16x2 pipe has no measured values (the coefficients follow from the standard's formula);
-- the 17x2 pipe was measured.
INSERT INTO row_values(tbl, key, sub, c0, c2, c4, c5, c6, c7) VALUES
  (13, 'PEX16x2', 0, 10, 0, '', 1.0, 1.0, 0),
  (13, 'PEX16x2', 1, 15, 0, '', 1.0, 1.0, 0),
  (13, 'PEX16x2', 2, 20, 0, '', 1.0, 1.0, 0),
  (13, 'PEX16x2', 3, 25, 0, '', 1.0, 1.0, 0),
  (13, 'PEX16x2', 4, 30, 0, '', 1.0, 1.0, 0);
INSERT INTO row_values(tbl, key, sub, c0, c2, c4, c5, c6, c7, c8, c9, c10, c11, c12, c13, c14,
                       c19, c20, c21, c22) VALUES
  (13, 'PEX17x2', 0, 10, 10.0, 'VA 100', 1.0, 1.0, 6.90, 4.98, 3.92, 3.22, 6.5, 4.7, 3.7, 3.0, 5.60, 4.20, 3.40, 2.85),
  (13, 'PEX17x2', 1, 15, 6.7, 'VA 150', 1.0, 1.0, 6.10, 4.52, 3.62, 3.01, 5.8, 4.3, 3.4, 2.9, 5.00, 3.85, 3.15, 2.66),
  (13, 'PEX17x2', 2, 20, 5.0, 'VA 200', 1.0, 1.0, 5.40, 4.10, 3.32, 2.78, 5.1, 3.9, 3.2, 2.7, 4.45, 3.52, 2.92, 2.48),
  (13, 'PEX17x2', 3, 25, 4.0, 'VA 250', 1.0, 1.0, 4.80, 3.74, 3.06, 2.58, 4.6, 3.6, 2.9, 2.5, 4.00, 3.22, 2.70, 2.31),
  (13, 'PEX17x2', 4, 30, 3.4, 'VA 300', 1.0, 1.0, 4.30, 3.42, 2.83, 2.40, 4.1, 3.3, 2.7, 2.3, 3.62, 2.96, 2.51, 2.16);

-- A restricted variant of the wet system, listed only on request.
INSERT INTO row_refs(tbl, key, ref) VALUES (15, 'ESTRICH', 'CT_C25_F4'), (15, 'ROHR', 'PEX16x2'),
  (15, 'TACKERPLATTE_G1', 'EPS_DEO_30');
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5) VALUES
  (15, 'ESTRICH', 'Zementestrich CT-C25-F4 60 mm über Rohr', 0.076, 1.2, 55.0, 18.0);
INSERT INTO row_values(tbl, key, c4, c5) VALUES (15, 'ROHR', 0.0, 0);
INSERT INTO row_values(tbl, key, c1, c2, c3) VALUES
  (15, 'TACKERPLATTE_G1', 'Tackerplatte EPS DEO 040 30-2', 0.030, 0.040);
INSERT INTO row_values(tbl, key, sub, c0, c4, c5, c6) VALUES
  (16, 'PEX16x2', 0, 10, '', 1.0, 1.0),
  (16, 'PEX16x2', 1, 20, '', 1.0, 1.0);

-- Kind B dry system: heat-conducting plates under dry screed boards, pipes in a system
-- panel, laid from prefabricated modules.
INSERT INTO row_refs(tbl, key, ref) VALUES
  (22, 'TROCKENPLATTE-RAUM', 'GF_25'),
  (22, 'LEITLAMELLE', 'ALU_WL'),
  (22, 'SYSTEMPLATTE', 'EPS_SYS25'),
  (22, 'ROHR', 'PERT16x2'),
  (22, 'DAEMMUNG_G1', 'EPS_035_20'),
  (22, 'DAEMMUNG_U1', 'EPS_035_40'),
  (22, 'ROHDECKE', 'STB_180');
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5, c7) VALUES
  (22, 'TROCKENPLATTE-RAUM', 'Gipsfaser-Trockenestrich 2 x 12,5 mm', 0.025, 0.32, 45.0, 18.0, NULL),
  (22, 'LEITLAMELLE', 'Wärmeleitlamelle Aluminium 0,5 mm', 0.0005, 200.0, NULL, NULL, 0.12),
  (22, 'SYSTEMPLATTE', 'EPS-Systemplatte 25 mm', 0.025, 0.035, NULL, NULL, NULL),
  (22, 'DAEMMUNG_G1', 'EPS 035 DEO 20 mm', 0.020, 0.035, NULL, NULL, NULL),
  (22, 'DAEMMUNG_U1', 'EPS 035 DEO 40 mm', 0.040, 0.035, NULL, NULL, NULL),
  (22, 'ROHDECKE', 'Stahlbetondecke 180 mm', 0.180, 2.3, NULL, NULL, NULL);
INSERT INTO row_values(tbl, key, c4, c5) VALUES (22, 'ROHR', 0.0, 1);
INSERT INTO row_values(tbl, key, sub, c0, c2, c4, c5, c6) VALUES
  (23, 'PERT16x2', 0, 12.5, 8.0, '', 1.0, 1.0),
  (23, 'PERT16x2', 1, 25, 4.0, 'VA 250', 1.0, 1.0);

-- Modules: 0 length (mm), 1 width (mm), 3 heated area (m2), 4 plate article, 6 loss model,
-- 7-10 coefficients a-d (model 4: bar over volume flow in l/h), 16 / 17 for the caller.
INSERT INTO row_refs(tbl, key, col, ref) VALUES
  (26, 'TRM_1000x500', 4, 'PL_TRM_1000x500'),
  (26, 'TRM_1000x250', 4, 'PL_TRM_1000x250'),
  (26, 'TRM_500x500', 4, 'PL_TRM_500x500');
INSERT INTO row_values(tbl, key, c0, c1, c3, c6, c7, c8, c9, c10, c16, c17) VALUES
  (26, 'TRM_1000x500', 1000, 500, 0.45, 4, 0.0, 0.0, 1.6e-6, 0.0, 4.0, 1.0),
  (26, 'TRM_1000x250', 1000, 250, 0.22, 4, 0.0, 0.0, 1.6e-6, 0.0, 2.0, 1.0),
  (26, 'TRM_500x500', 500, 500, 0.22, 4, 0.0, 0.0, 1.6e-6, 0.0, 2.0, 1.0);

-- Kind E concrete slab with the pipes centred in the slab.
INSERT INTO row_refs(tbl, key, ref) VALUES
  (32, 'ESTRICH', 'CT_50'),
  (32, 'TRITTSCHALL', 'MW_TSD_30'),
  (32, 'BETON', 'STB_300'),
  (32, 'ROHR', 'PEX20x2'),
  (32, 'PUTZ_G1', 'KP_15');
INSERT INTO row_values(tbl, key, c1, c2, c3, c4, c5) VALUES
  (32, 'ESTRICH', 'Zementestrich 50 mm', 0.050, 1.4, 40.0, 18.0),
  (32, 'TRITTSCHALL', 'Trittschalldämmung Mineralwolle 30 mm', 0.030, 0.040, NULL, NULL),
  (32, 'BETON', 'Stahlbeton-Massivdecke 300 mm', 0.300, 2.3, 30.0, 18.0),
  (32, 'PUTZ_G1', 'Kalkzementputz 15 mm', 0.015, 0.7, NULL, NULL);
INSERT INTO row_values(tbl, key, c4, c5) VALUES (32, 'ROHR', 0.0, 2);
INSERT INTO row_values(tbl, key, sub, c0, c4, c5, c6) VALUES
  (33, 'PEX20x2', 0, 15, '', 1.0, 1.0),
  (33, 'PEX20x2', 1, 20, '', 1.0, 1.0),
  (33, 'PEX20x2', 2, 30, '', 1.0, 1.0);

-- Knob plates: 0 name, 2 pipe mask, 3 flags (0x200 floor, 0x400 ceiling, 0x4 wall,
-- 0x100 restricted, 0x2000 / 0x4000 selection). InterneSysteme reserves pipes for a plate.
INSERT INTO row_values(tbl, key, c0, c2, c3) VALUES
  (41, 'NP_30', 'Noppenplatte 30-2 für 16 und 17 mm', 3, 8704),
  (41, 'NP_11', 'Noppenplatte 11 Sonderausführung', 1, 17152),
  (41, 'WP_WAND', 'Wandsystemplatte', 1, 8196);
INSERT INTO row_refs(tbl, key, ref) VALUES (43, 'NP_30', 'MV16x2');
