-- Demo data for the columns that ORDEM DE PRODUÇÃO adds to the suite's
-- tables (cadreparticao.Externo, cadfornec.TipoFornec, situacao.codfornec,
-- cadparametos.versaoExterna). Loaded after demo-data.sql, once those
-- columns exist.

-- 04 BANHO EXTERNO is done by external workshops.
UPDATE cadreparticao SET Externo = 'S' WHERE codreparticao = 4;
UPDATE cadreparticao SET Externo = 'N' WHERE codreparticao <> 4;

-- Suppliers 1 to 3 are workshops; 4 (AUTO OFICINA SANTOS) is an ordinary
-- supplier and never appears among the workshops, though its name has OFICINA.
UPDATE cadfornec SET TipoFornec = 'O' WHERE codfornec IN (1, 2, 3);
UPDATE cadfornec SET TipoFornec = 'M' WHERE codfornec = 4;

-- The workshop of each visit at the external department; visits elsewhere
-- keep 0 (in house).
UPDATE situacao SET codfornec = 0 WHERE codReparticao <> 4;
UPDATE situacao SET codfornec = 1 WHERE coditem = 1007 AND codReparticao = 4;
UPDATE situacao SET codfornec = 2 WHERE coditem = 1006 AND codReparticao = 4;
UPDATE situacao SET codfornec = 3 WHERE coditem = 1008 AND codReparticao = 4;

UPDATE cadparametos SET versaoExterna = 'N';
