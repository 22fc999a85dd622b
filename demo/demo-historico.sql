-- Five weeks of finished work, so that the history and the loss and time
-- report have something to show: order items 2001 to 2120 went through the
-- eight departments one after the other, each visit closed. Cleaning and
-- polishing take metal off (polishing most), the external bath at one of
-- the two workshops puts some on and takes a day or two, varnish adds a
-- little; now and then the quality control forgot to weigh the item out.
-- Loaded after demo-extras.sql (it needs situacao.codfornec).

INSERT INTO pedidoitens (coditem, numped, codcli, codprod, dtpedido, qtde, valorunit, tiposervico, obs, kgentrada, CKouro, CKprata)
SELECT 2000 + seq, 317 + seq % 4, ELT(1 + seq % 4, 42, 11, 23, 57), 1 + seq % 4, CURRENT_DATE - INTERVAL 40 DAY,
       10 + seq % 50, 3.50, ELT(1 + seq % 3, 'BANHO OURO 18K', 'BANHO DE PRATA', 'RÓDIO NEGRO'), NULL,
       500 + (seq * 37) % 4000, IF(seq % 3 = 0, 'S', 'N'), IF(seq % 3 = 1, 'S', 'N')
FROM seq_1_to_120;

-- Hours each department took and the factor of its weight change, per item.
CREATE TEMPORARY TABLE demo_passos AS
SELECT i.seq AS item, d.seq AS k,
       CASE d.seq WHEN 2 THEN 2 + i.seq % 3 WHEN 3 THEN 4 + (i.seq * 7) % 9 WHEN 4 THEN 20 + (i.seq * 11) % 40
                  WHEN 5 THEN 1 + i.seq % 2 WHEN 6 THEN 3 + i.seq % 5 ELSE 1 END AS horas,
       CASE d.seq WHEN 2 THEN 1 - (i.seq % 5) / 1000 WHEN 3 THEN 1 - (8 + (i.seq * 13) % 12) / 1000
                  WHEN 4 THEN 1 + (3 + (i.seq * 7) % 5) / 1000 WHEN 6 THEN 1 + (i.seq % 3) / 1000 ELSE 1 END AS fator
FROM seq_1_to_120 i CROSS JOIN seq_1_to_8 d;

INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, codfornec,
                      DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida,
                      permanencia, DiasDemora)
SELECT 2000 + v.item, 317 + v.item % 4, ELT(1 + v.item % 4, 42, 11, 23, 57),
       ELT(1 + (v.item + v.k) % 3, 1, 2, 4), ELT(1 + (v.item + v.k) % 3, 'OPERADOR', 'MARIA', 'D''ANGELO'),
       'FINALIZADO', LEFT(r.reparticao, 14), v.k, IF(v.k = 4, 1 + v.item % 2, 0),
       v.inicio, v.entrada, v.fim,
       ELT(1 + (v.item + v.k + 1) % 3, 1, 2, 4), ELT(1 + (v.item + v.k + 1) % 3, 'OPERADOR', 'MARIA', 'D''ANGELO'),
       IF(v.k = 5 AND v.item % 17 = 0, NULL, v.saida),
       TIMEDIFF(v.fim, v.inicio), TIMESTAMPDIFF(DAY, v.inicio, v.fim)
FROM (SELECT item, k,
             NOW() - INTERVAL 38 DAY + INTERVAL (item * 6) HOUR + INTERVAL (SUM(horas) OVER w - horas) HOUR AS inicio,
             NOW() - INTERVAL 38 DAY + INTERVAL (item * 6) HOUR + INTERVAL (SUM(horas) OVER w) HOUR AS fim,
             ROUND((0.5 + (item * 37) % 4000 / 1000) * EXP(SUM(LN(fator)) OVER w - LN(fator)), 3) AS entrada,
             ROUND((0.5 + (item * 37) % 4000 / 1000) * EXP(SUM(LN(fator)) OVER w), 3) AS saida
      FROM demo_passos WINDOW w AS (PARTITION BY item ORDER BY k)) v
JOIN cadreparticao r ON r.codreparticao = v.k
ORDER BY v.item, v.k;

DROP TEMPORARY TABLE demo_passos;
