-- Demo data of ORDEM DE PRODUÇÃO: a small jewellery plating workshop.
-- Loaded after tests/fixtures/schema.sql and before the program has added
-- its own columns; demo/demo-extras.sql fills those afterwards (the external
-- department, which suppliers are workshops, the workshop of each visit).
-- Times are relative to the moment of loading (NOW(), CURRENT_DATE), so the
-- board's colours hold on any day.
--
-- Logins (name / password; the login box upper-cases names and lower-cases
-- passwords):
--   OPERADOR  / 123  code 1, password stored with AES_ENCRYPT('123',9416)
--   MARIA     / abc  code 2, password stored as plain text
--   BLOQUEADO / 123  code 3, status 'N': refused, the program ends
--   D'ANGELO  / 456  code 4, apostrophe in the name (AES_ENCRYPT)
--   SEMPERFIL / 123  code 5, profile 9 has no cadperfil row: never found
-- A user code works in place of the name: 1 / 123 logs OPERADOR in.
--
-- Bar codes (pedidoitens.coditem) and where each item stands:
--   1001  waiting (ENCAMINHADO) at 02 LIMPEZA since 3 days ago: yellow card,
--         options OURO and VCI
--   1002  waiting at 03 POLIMENTO since 90 minutes ago: pale yellow card
--         (yellow instead when loaded before 01:30)
--   1003  waiting at 05 CONTROLE DE QUALIDADE since 2 minutes ago; no options
--   1004  being worked (INICIADO) at 03 POLIMENTO; order 318 is late: red card
--   1005  being worked at 06 VERNIZ; all six options; it already passed
--         03 POLIMENTO (Reincidencia 'N'), so routing it there is refused
--   1006  waiting at 04 BANHO EXTERNO (external) at OFICINA D'OURO since
--         yesterday; order 319 is due today (not late)
--   1007  being worked at 04 BANHO EXTERNO by GALVANOTEC BANHOS LTDA; its
--         CKouro is a lower-case 's', which does not count: only PRATA shows
--   1008  waiting at 08 EXPEDIÇÃO, the last department: the last-department
--         warning, then it is received
--   1009  being worked at 08 EXPEDIÇÃO: the warning, and it cannot be routed on
--   1010  delivered (latest visit ENTREGUE): the station refuses it
--   1011  order item without any visit: "Item não lançado na produção"
--   1012  only its first visit, waiting at 01 RECEPÇÃO for 5 days; order late
--   1013  every visit closed, the last one FINALIZADO: no open visit
--   1014  a visit but no order item row: the station shows empty lines
--
-- Departments: 01 RECEPÇÃO (first), 02 LIMPEZA, 03 POLIMENTO (no second
-- visit), 04 BANHO EXTERNO (external), 05 CONTROLE DE QUALIDADE (longer than
-- 14 characters: visits keep 'CONTROLE DE QU'), 06 VERNIZ, 07 EMBALAGEM,
-- 08 EXPEDIÇÃO (last, iniciofim 'F').
-- Workshops: 1 GALVANOTEC BANHOS LTDA, 2 OFICINA D'OURO, 3 BANHOS SÃO JOSÉ,
-- 4 AUTO OFICINA SANTOS is an ordinary supplier and never listed as one.
-- Products with pictures in demo/fotos: AN-100, BR-200, CR-300; product 1
-- has a composition, 10 is excluded, 9 is a service, 11 is too short a
-- description to be offered as a raw material.

INSERT INTO cadempresa (codempresa, razaosocial, fantasia, cnpj, endereco, cidade, uf, fone) VALUES
  (1, 'ARTE FINA GALVANOPLASTIA LTDA', 'ARTE FINA', '12.345.678/0001-90', 'RUA DOS OURIVES, 120', 'LIMEIRA', 'SP', '(19)3451-2200');

INSERT INTO cadparametos (codparametro, fotos, pastabackup, versaosistema, diasprevisao) VALUES
  (1, NULL, NULL, '2.4.1', 7);

INSERT INTO cadperfil (codperfil, nomeperfil, AlteraJuros, AlteraCompra, EXCLUIPEDIDO) VALUES
  (1, 'ADMINISTRADOR', 'S', 'S', 'S'),
  (2, 'PRODUÇÃO', 'N', 'N', 'N'),
  (3, 'FINANCEIRO', 'S', 'N', 'N');

INSERT INTO cadusuario (codusur, login, senha, nomecompleto, perfil, status, codcaixa, codfunc, mensagensfinanc, email) VALUES
  (1, 'OPERADOR', AES_ENCRYPT('123', 9416), 'JOSÉ CARLOS DA SILVA', 2, 'S', 1, 10, 'N', NULL),
  (2, 'MARIA', 'abc', 'MARIA APARECIDA SOUZA', 1, 'S', 2, 11, 'S', 'maria@artefina.com.br'),
  (3, 'BLOQUEADO', AES_ENCRYPT('123', 9416), 'USUÁRIO BLOQUEADO', 2, 'N', 0, 12, 'N', NULL),
  (4, 'D''ANGELO', AES_ENCRYPT('456', 9416), 'PAULO D''ANGELO', 2, 'S', 0, 13, 'N', NULL),
  (5, 'SEMPERFIL', '123', 'USUÁRIO SEM PERFIL', 9, 'S', 0, 14, 'N', NULL);

INSERT INTO cadreparticao (codreparticao, reparticao, iniciofim, Reincidencia, ordem, ativo) VALUES
  (1, 'RECEPÇÃO', 'I', 'S', 1, 'S'),
  (2, 'LIMPEZA', NULL, 'S', 2, 'S'),
  (3, 'POLIMENTO', NULL, 'N', 3, 'S'),
  (4, 'BANHO EXTERNO', NULL, 'S', 4, 'S'),
  (5, 'CONTROLE DE QUALIDADE', NULL, 'S', 5, 'S'),
  (6, 'VERNIZ', NULL, 'S', 6, 'S'),
  (7, 'EMBALAGEM', NULL, 'S', 7, 'S'),
  (8, 'EXPEDIÇÃO', 'F', 'S', 8, 'S');

INSERT INTO cadfornec (codfornec, fornecedor, fantasia, cnpj, endereco, numero, bairro, cidade, uf, cep, tel1, tel2, tel3, email, contato, dtcadastro) VALUES
  (1, 'GALVANOTEC BANHOS LTDA', 'GALVANOTEC', '23.456.789/0001-01', 'AVENIDA DAS INDÚSTRIAS', '1500', 'DISTRITO INDUSTRIAL', 'LIMEIRA', 'SP', '13480-000', '(19)98765-4321', '(19)93451-7788', NULL, 'contato@galvanotec.com.br', 'RENATO', CURRENT_DATE - INTERVAL 400 DAY),
  (2, 'OFICINA D''OURO', 'D''OURO', '34.567.890/0001-12', 'RUA JOÃO D''ÁVILA', '45', 'CENTRO', 'LIMEIRA', 'SP', '13480-100', '(19)91234-5678', NULL, NULL, NULL, 'SEU ANTÔNIO', CURRENT_DATE - INTERVAL 200 DAY),
  (3, 'BANHOS SÃO JOSÉ', NULL, NULL, 'RUA SÃO JOSÉ', '7A', 'VILA NOVA', 'PIRACICABA', 'SP', NULL, '(  )34567-8901', NULL, NULL, NULL, NULL, CURRENT_DATE - INTERVAL 30 DAY),
  (4, 'AUTO OFICINA SANTOS', 'SANTOS PEÇAS', '45.678.901/0001-23', 'RUA DO COMÉRCIO', '300', 'CENTRO', 'LIMEIRA', 'SP', '13480-200', '(19)93451-0000', NULL, NULL, NULL, 'CARLOS', CURRENT_DATE - INTERVAL 800 DAY);

INSERT INTO cadcliente (codcli, nome, fantasia, cnpjcpf, endereco, numero, bairro, cidade, uf, cep, fone, email, dtcadastro) VALUES
  (11, 'JOALHERIA BRILHO ETERNO LTDA', 'BRILHO ETERNO', '56.789.012/0001-34', 'RUA DIREITA', '210', 'CENTRO', 'SÃO PAULO', 'SP', '01002-000', '(11)3105-4455', NULL, CURRENT_DATE - INTERVAL 900 DAY),
  (23, 'ANA PAULA DE SOUZA', NULL, '123.456.789-00', 'RUA DAS FLORES', '12', 'JARDIM AMÉRICA', 'LIMEIRA', 'SP', '13481-000', '(19)99876-5432', NULL, CURRENT_DATE - INTERVAL 60 DAY),
  (42, 'OURIVESARIA SÃO JORGE', 'SÃO JORGE', '67.890.123/0001-45', 'PRAÇA DA MATRIZ', '5', 'CENTRO', 'CAMPINAS', 'SP', '13010-000', '(19)3232-1010', NULL, CURRENT_DATE - INTERVAL 500 DAY),
  (57, 'BIJOUX & CIA COMÉRCIO', 'BIJOUX & CIA', '78.901.234/0001-56', 'RUA 25 DE MARÇO', '800', 'CENTRO', 'SÃO PAULO', 'SP', '01021-000', '(11)3311-2020', NULL, CURRENT_DATE - INTERVAL 300 DAY),
  (88, 'CASA D''ANGELO JOIAS', 'D''ANGELO', '89.012.345/0001-67', 'AVENIDA CAMPINAS', '1020', 'VILA CLAUDIA', 'LIMEIRA', 'SP', '13482-000', '(19)3441-9090', NULL, CURRENT_DATE - INTERVAL 100 DAY);

INSERT INTO cadsecao (codsecao, secao) VALUES
  (1, 'GERAL'),
  (2, 'JOIAS FOLHEADAS'),
  (3, 'MATÉRIA-PRIMA'),
  (4, 'SERVIÇOS');

INSERT INTO cadprod (codprod, descricao, Referencia, und, codsecao, estoque, estoqueminimo, precocusto, revenda, materiaprima, Excluido, pizza, punit, punitp, punitm, punitg, punitgg, ncm) VALUES
  (1, 'ANEL SOLITÁRIO FOLHEADO', 'AN-100', 'UN', 2, 40, 10, 12.50, 'S', 'N', 'N', 'N', 29.90, 0, 0, 0, 0, '71171900'),
  (2, 'BRINCO ARGOLA MÉDIA', 'BR-200', 'PR', 2, 120, 24, 6.80, 'S', 'N', 'N', 'N', 18.90, 0, 0, 0, 0, '71171900'),
  (3, 'CORRENTE GRUMET 60 CM', 'CR-300', 'UN', 2, 35, 5, 15.00, 'S', 'N', 'N', 'N', 45.00, 0, 0, 0, 0, '71171900'),
  (4, 'PULSEIRA ELOS PORTUGUESES', 'PU-400', 'UN', 2, 18, 6, 11.20, 'S', 'N', 'N', 'N', 36.50, 0, 0, 0, 0, '71171900'),
  (5, 'GARGANTILHA CORAÇÃO', 'GA-500', 'UN', 2, 22, 6, 9.70, 'S', 'N', 'N', 'N', 32.00, 0, 0, 0, 0, '71171900'),
  (6, 'SAL DE OURO 68%', 'MP-OURO', 'G', 3, 250, 100, 310.00, 'S', 'S', 'N', 'N', 0, 0, 0, 0, 0, '28433000'),
  (7, 'VERNIZ CATAFORÉTICO', 'MP-VERNIZ', 'L', 3, 12, 4, 85.00, 'S', 'S', 'N', 'N', 0, 0, 0, 0, 0, '32089010'),
  (8, 'PRATA FINA 999', 'MP-PRATA', 'G', 3, 900, 300, 4.90, 'S', 'S', 'N', 'N', 0, 0, 0, 0, 0, '71069100'),
  (9, 'BANHO DE RÓDIO NEGRO', 'SV-RODIO', 'UN', 4, 0, 0, 0, 'N', 'N', 'N', 'N', 15.00, 0, 0, 0, 0, NULL),
  (10, 'PULSEIRA ANTIGA LINHA 2019', 'PU-019', 'UN', 2, 0, 0, 8.00, 'S', 'N', 'S', 'N', 0, 0, 0, 0, 0, '71171900'),
  (11, 'FIO', 'MP-FIO', 'M', 3, 50, 10, 1.20, 'S', 'S', 'N', 'N', 0, 0, 0, 0, 0, NULL),
  (12, 'ANEL GOTA D''ÁGUA', 'AN-120', 'UN', 2, 15, 5, 13.40, 'S', 'N', 'N', 'N', 34.90, 0, 0, 0, 0, '71171900');

INSERT INTO cadcomposicao (codcompo, codprodvenda, codproduso, qtde) VALUES
  (1, 1, 6, 0.25000),
  (2, 1, 7, 0.01000),
  (3, 1, 8, 1.50000);

INSERT INTO pedido (numped, codcli, dtpedido, dtprevisao, dtentrega, codusur, valortotal, situacaopedido, observacao) VALUES
  (317, 42, CURRENT_DATE - INTERVAL 6 DAY, CURRENT_DATE + INTERVAL 10 DAY, NULL, 2, 412.50, 'A', NULL),
  (318, 11, CURRENT_DATE - INTERVAL 12 DAY, CURRENT_DATE - INTERVAL 2 DAY, NULL, 2, 198.00, 'A', 'CLIENTE JÁ LIGOU COBRANDO'),
  (319, 23, CURRENT_DATE - INTERVAL 4 DAY, CURRENT_DATE, NULL, 2, 265.00, 'A', NULL),
  (320, 57, CURRENT_DATE - INTERVAL 8 DAY, CURRENT_DATE + INTERVAL 5 DAY, NULL, 2, 530.00, 'A', NULL),
  (321, 88, CURRENT_DATE - INTERVAL 20 DAY, CURRENT_DATE - INTERVAL 10 DAY, CURRENT_DATE - INTERVAL 12 DAY, 2, 150.00, 'E', NULL),
  (322, 42, CURRENT_DATE - INTERVAL 3 DAY, CURRENT_DATE + INTERVAL 15 DAY, NULL, 2, 88.00, 'A', NULL);

INSERT INTO pedidoitens (coditem, numped, codcli, codprod, dtpedido, qtde, valorunit, tiposervico, obs, kgentrada, CKouro, CKprata, CKrose, CKverde, CKvci, CKvsimples) VALUES
  (1001, 317, 42, 1, CURRENT_DATE - INTERVAL 6 DAY, 50, 4.20, 'BANHO OURO 18K 3 MILÉSIMOS', 'ENTREGAR NA LOJA', 1500, 'S', 'N', 'N', 'N', 'S', 'N'),
  (1002, 317, 42, 2, CURRENT_DATE - INTERVAL 6 DAY, 120, 1.10, 'BANHO DE PRATA', 'PEÇAS COM PEDRA, CUIDADO', 850, 'N', 'N', 'N', 'N', 'N', 'N'),
  (1003, 317, 42, 3, CURRENT_DATE - INTERVAL 6 DAY, 30, 3.50, 'RÓDIO NEGRO', '', 2300, 'N', 'N', 'N', 'N', 'N', 'N'),
  (1004, 318, 11, 1, CURRENT_DATE - INTERVAL 12 DAY, 40, 4.95, 'BANHO ROSÉ', 'URGENTE', 1250, 'N', 'N', 'S', 'S', 'N', 'N'),
  (1005, 319, 23, 4, CURRENT_DATE - INTERVAL 4 DAY, 60, 2.80, 'BANHO COMPLETO', 'TODAS AS OPÇÕES', 4100, 'S', 'S', 'S', 'S', 'S', 'S'),
  (1006, 319, 23, 2, CURRENT_DATE - INTERVAL 4 DAY, 25, 3.90, 'BANHO OURO 10 MILÉSIMOS', 'BANHO NA OFICINA', 980, 'S', 'N', 'N', 'N', 'N', 'N'),
  (1007, 320, 57, 3, CURRENT_DATE - INTERVAL 8 DAY, 80, 2.10, 'FOLHEADO PRATA', 'D''ANGELO CONFERIU', 3200, 's', 'S', 'N', 'N', 'N', 'N'),
  (1008, 320, 57, 1, CURRENT_DATE - INTERVAL 8 DAY, 45, 4.20, 'BANHO OURO 18K', 'EMBALAR EM SAQUINHOS', 1750, 'S', 'N', 'N', 'N', 'N', 'S'),
  (1009, 320, 57, 4, CURRENT_DATE - INTERVAL 8 DAY, 20, 2.80, 'VERNIZ', NULL, 625, 'N', 'N', 'N', 'N', 'S', 'S'),
  (1010, 321, 88, 2, CURRENT_DATE - INTERVAL 20 DAY, 100, 1.50, 'BANHO DE PRATA', 'ENTREGUE AO MOTOBOY', 2000, 'N', 'S', 'N', 'N', 'N', 'N'),
  (1011, 321, 88, 3, CURRENT_DATE - INTERVAL 20 DAY, 10, 3.50, 'RÓDIO BRANCO', 'AGUARDANDO PEÇAS', 500, 'N', 'N', 'N', 'N', 'N', 'N'),
  (1012, 318, 11, 5, CURRENT_DATE - INTERVAL 12 DAY, 15, 5.00, 'BANHO VERDE', NULL, 450, 'N', 'N', 'N', 'S', 'N', 'N'),
  (1013, 322, 42, 1, CURRENT_DATE - INTERVAL 3 DAY, 20, 4.40, 'BANHO OURO 18K', NULL, 1100, 'S', 'N', 'N', 'N', 'N', 'N');

-- Visits (situacao), oldest first within each item. Closed rows carry who
-- closed them, when and the outgoing weight; their time spent and whole
-- days are computed by the UPDATE after them.
-- 1001: waiting at 02 LIMPEZA since three days ago (yellow on the board).
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1001, 317, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 4 DAY, 1.500, NOW() - INTERVAL 95 HOUR, 1, 'OPERADOR', 1.500);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1001, 317, 42, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 95 HOUR, 1.500, NOW() - INTERVAL 3 DAY, 1, 'OPERADOR', 1.495);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1001, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 'LIMPEZA', 2, NOW() - INTERVAL 3 DAY, 1.495);
-- 1002: waiting at 03 POLIMENTO since 90 minutes ago (pale yellow).
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1002, 317, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 2 DAY, 0.850, NOW() - INTERVAL 2850 MINUTE, 1, 'OPERADOR', 0.850);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1002, 317, 42, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 2850 MINUTE, 0.850, NOW() - INTERVAL 1 DAY, 1, 'OPERADOR', 0.850);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1002, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 'LIMPEZA', 2, NOW() - INTERVAL 1 DAY, 0.850, NOW() - INTERVAL 22 HOUR, 4, 'D''ANGELO', 0.850);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1002, 317, 42, 4, 'D''ANGELO', 'FINALIZADO', 'LIMPEZA', 2, NOW() - INTERVAL 22 HOUR, 0.850, NOW() - INTERVAL 90 MINUTE, 4, 'D''ANGELO', 0.848);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1002, 317, 42, 4, 'D''ANGELO', 'ENCAMINHADO', 'POLIMENTO', 3, NOW() - INTERVAL 90 MINUTE, 0.848);
-- 1003: waiting at 05 CONTROLE DE QUALIDADE since two minutes ago.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1003, 317, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 3 DAY, 2.300, NOW() - INTERVAL 4275 MINUTE, 4, 'D''ANGELO', 2.300);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1003, 317, 42, 4, 'D''ANGELO', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 4275 MINUTE, 2.300, NOW() - INTERVAL 2 DAY, 4, 'D''ANGELO', 2.290);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1003, 317, 42, 4, 'D''ANGELO', 'ENCAMINHADO', 'POLIMENTO', 3, NOW() - INTERVAL 2 DAY, 2.290, NOW() - INTERVAL 47 HOUR, 1, 'OPERADOR', 2.290);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1003, 317, 42, 1, 'OPERADOR', 'FINALIZADO', 'POLIMENTO', 3, NOW() - INTERVAL 47 HOUR, 2.290, NOW() - INTERVAL 2 MINUTE, 1, 'OPERADOR', 2.270);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1003, 317, 42, 1, 'OPERADOR', 'ENCAMINHADO', 'CONTROLE DE QU', 5, NOW() - INTERVAL 2 MINUTE, 2.270);
-- 1004: being worked at 03 POLIMENTO for two hours; its order is late (red).
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1004, 318, 11, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 6 DAY, 1.250, NOW() - INTERVAL 142 HOUR, 1, 'OPERADOR', 1.250);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1004, 318, 11, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 142 HOUR, 1.250, NOW() - INTERVAL 5 DAY, 1, 'OPERADOR', 1.250);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1004, 318, 11, 1, 'OPERADOR', 'ENCAMINHADO', 'LIMPEZA', 2, NOW() - INTERVAL 5 DAY, 1.250, NOW() - INTERVAL 119 HOUR, 2, 'MARIA', 1.250);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1004, 318, 11, 2, 'MARIA', 'FINALIZADO', 'LIMPEZA', 2, NOW() - INTERVAL 119 HOUR, 1.250, NOW() - INTERVAL 1 DAY, 2, 'MARIA', 1.240);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1004, 318, 11, 2, 'MARIA', 'ENCAMINHADO', 'POLIMENTO', 3, NOW() - INTERVAL 1 DAY, 1.240, NOW() - INTERVAL 2 HOUR, 1, 'OPERADOR', 1.240);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1004, 318, 11, 1, 'OPERADOR', 'INICIADO', 'POLIMENTO', 3, NOW() - INTERVAL 2 HOUR, 1.240);
-- 1005: being worked at 06 VERNIZ; already passed 03 POLIMENTO, which takes no item twice.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1005, 319, 23, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 3 DAY, 4.100, NOW() - INTERVAL 71 HOUR, 1, 'OPERADOR', 4.100);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1005, 319, 23, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 71 HOUR, 4.100, NOW() - INTERVAL 2 DAY, 1, 'OPERADOR', 4.100);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1005, 319, 23, 1, 'OPERADOR', 'ENCAMINHADO', 'POLIMENTO', 3, NOW() - INTERVAL 2 DAY, 4.100, NOW() - INTERVAL 2850 MINUTE, 4, 'D''ANGELO', 4.100);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1005, 319, 23, 4, 'D''ANGELO', 'FINALIZADO', 'POLIMENTO', 3, NOW() - INTERVAL 2850 MINUTE, 4.100, NOW() - INTERVAL 1 DAY, 4, 'D''ANGELO', 4.060);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1005, 319, 23, 4, 'D''ANGELO', 'ENCAMINHADO', 'VERNIZ', 6, NOW() - INTERVAL 1 DAY, 4.060, NOW() - INTERVAL 45 MINUTE, 1, 'OPERADOR', 4.060);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1005, 319, 23, 1, 'OPERADOR', 'INICIADO', 'VERNIZ', 6, NOW() - INTERVAL 45 MINUTE, 4.060);
-- 1006: waiting at 04 BANHO EXTERNO (external) at OFICINA D'OURO since yesterday.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1006, 319, 23, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 2 DAY, 0.980, NOW() - INTERVAL 47 HOUR, 1, 'OPERADOR', 0.980);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1006, 319, 23, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 47 HOUR, 0.980, NOW() - INTERVAL 27 HOUR, 1, 'OPERADOR', 0.975);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1006, 319, 23, 1, 'OPERADOR', 'ENCAMINHADO', 'BANHO EXTERNO', 4, NOW() - INTERVAL 27 HOUR, 0.975);
-- 1007: being worked at 04 BANHO EXTERNO (external) by GALVANOTEC BANHOS LTDA.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1007, 320, 57, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 3 DAY, 3.200, NOW() - INTERVAL 71 HOUR, 1, 'OPERADOR', 3.200);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1007, 320, 57, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 71 HOUR, 3.200, NOW() - INTERVAL 2 DAY, 4, 'D''ANGELO', 3.180);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1007, 320, 57, 4, 'D''ANGELO', 'ENCAMINHADO', 'BANHO EXTERNO', 4, NOW() - INTERVAL 2 DAY, 3.180, NOW() - INTERVAL 5 HOUR, 4, 'D''ANGELO', 3.180);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1007, 320, 57, 4, 'D''ANGELO', 'INICIADO', 'BANHO EXTERNO', 4, NOW() - INTERVAL 5 HOUR, 3.180);
-- 1008: waiting at 08 EXPEDIÇÃO, the last department, since 30 minutes ago.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 5 DAY, 1.750, NOW() - INTERVAL 119 HOUR, 1, 'OPERADOR', 1.750);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 119 HOUR, 1.750, NOW() - INTERVAL 4 DAY, 1, 'OPERADOR', 1.750);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 1, 'OPERADOR', 'ENCAMINHADO', 'BANHO EXTERNO', 4, NOW() - INTERVAL 4 DAY, 1.750, NOW() - INTERVAL 94 HOUR, 1, 'OPERADOR', 1.750);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 1, 'OPERADOR', 'FINALIZADO', 'BANHO EXTERNO', 4, NOW() - INTERVAL 94 HOUR, 1.750, NOW() - INTERVAL 2 DAY, 2, 'MARIA', 1.790);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 2, 'MARIA', 'ENCAMINHADO', 'CONTROLE DE QU', 5, NOW() - INTERVAL 2 DAY, 1.790, NOW() - INTERVAL 47 HOUR, 2, 'MARIA', 1.790);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1008, 320, 57, 2, 'MARIA', 'FINALIZADO', 'CONTROLE DE QU', 5, NOW() - INTERVAL 47 HOUR, 1.790, NOW() - INTERVAL 30 MINUTE, 1, 'OPERADOR', 1.790);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1008, 320, 57, 1, 'OPERADOR', 'ENCAMINHADO', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 30 MINUTE, 1.790);
-- 1009: being worked at 08 EXPEDIÇÃO, the last department.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1009, 320, 57, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 4 DAY, 0.620, NOW() - INTERVAL 95 HOUR, 1, 'OPERADOR', 0.620);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1009, 320, 57, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 95 HOUR, 0.620, NOW() - INTERVAL 3 DAY, 1, 'OPERADOR', 0.620);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1009, 320, 57, 1, 'OPERADOR', 'ENCAMINHADO', 'EMBALAGEM', 7, NOW() - INTERVAL 3 DAY, 0.620, NOW() - INTERVAL 4290 MINUTE, 2, 'MARIA', 0.620);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1009, 320, 57, 2, 'MARIA', 'FINALIZADO', 'EMBALAGEM', 7, NOW() - INTERVAL 4290 MINUTE, 0.620, NOW() - INTERVAL 1 DAY, 2, 'MARIA', 0.625);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1009, 320, 57, 2, 'MARIA', 'ENCAMINHADO', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 1 DAY, 0.625, NOW() - INTERVAL 20 MINUTE, 1, 'OPERADOR', 0.625);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1009, 320, 57, 1, 'OPERADOR', 'INICIADO', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 20 MINUTE, 0.625);
-- 1010: delivered to the customer (latest visit ENTREGUE).
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1010, 321, 88, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 15 DAY, 2.000, NOW() - INTERVAL 359 HOUR, 1, 'OPERADOR', 2.000);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1010, 321, 88, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 359 HOUR, 2.000, NOW() - INTERVAL 14 DAY, 1, 'OPERADOR', 1.990);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1010, 321, 88, 1, 'OPERADOR', 'ENCAMINHADO', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 14 DAY, 1.990, NOW() - INTERVAL 335 HOUR, 2, 'MARIA', 1.990);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1010, 321, 88, 2, 'MARIA', 'FINALIZADO', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 335 HOUR, 1.990, NOW() - INTERVAL 12 DAY, 2, 'MARIA', 1.990);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1010, 321, 88, 2, 'MARIA', 'ENTREGUE', 'EXPEDIÇÃO', 8, NOW() - INTERVAL 12 DAY, 1.990, NOW() - INTERVAL 12 DAY, 2, 'MARIA', 1.990);
-- 1012: first step only: waiting at 01 RECEPÇÃO for five days; order late (red).
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1012, 318, 11, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 5 DAY, 0.450);
-- 1013: no open visit: its last visit was finished at 01 RECEPÇÃO yesterday.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1013, 322, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 2 DAY, 1.100, NOW() - INTERVAL 47 HOUR, 1, 'OPERADOR', 1.100);
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada, DataHoraFim, codusurfinalizacao, usuariofinalizacao, pesoSaida) VALUES
  (1013, 322, 42, 1, 'OPERADOR', 'FINALIZADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 47 HOUR, 1.100, NOW() - INTERVAL 1 DAY, 1, 'OPERADOR', 1.100);
-- 1014: has a visit (waiting at 01 RECEPÇÃO) but no order item row.
INSERT INTO situacao (coditem, numped, codcli, codUsuario, usuario, status, reparticao, codReparticao, DataHoraInicio, pesoEntrada) VALUES
  (1014, 322, 42, 2, 'MARIA', 'ENCAMINHADO', 'RECEPÇÃO', 1, NOW() - INTERVAL 3 HOUR, 0.300);

UPDATE situacao SET permanencia = TIMEDIFF(DataHoraFim, DataHoraInicio), DiasDemora = TIMESTAMPDIFF(DAY, DataHoraInicio, DATE(DataHoraFim)) WHERE usuariofinalizacao IS NOT NULL;
