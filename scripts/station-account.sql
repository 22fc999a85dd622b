-- The database account of the ORDEM DE PRODUÇÃO workstations, with exactly
-- the rights the program needs and nothing else. An administrator runs it
-- once, in the suite's database (the grants name that database's tables),
-- after setting three variables in the same session, for example:
--
--   mariadb -u root -p beleza
--   SET @station_user = 'estacao', @station_host = '192.168.0.%',
--       @station_password = '...';
--   SET @station_require = 'SSL';   -- optional: NONE (default), SSL or X509
--   SOURCE scripts/station-account.sql
--
-- Run again, it sets the password and the rights afresh (rights granted
-- to the account by hand are taken away).
--
-- Before the stations use this account, the program's additions to the
-- schema must be in place: this account cannot add them (the program's own
-- attempts then fail silently). Run scripts/schema-additions.sql once as an
-- administrator.
--
-- What the program does with each table:
--   reads        cadusuario, cadperfil, cadempresa (login), cadparametos,
--                cadreparticao, pedido, pedidoitens, cadcliente
--   reads and    situacao (production steps), cadfornec (workshops),
--   writes       cadprod, cadsecao (products and sections),
--                cadcomposicao (composition; the only table it deletes from)
-- cadusosis, the usage table, is created by the schema additions; the
-- program never reads or writes its rows.

-- Stops here, on a table "set @station_user, @station_host,
-- @station_password first" that does not exist, unless the variables are
-- set (@station_require, when set, to NONE, SSL or X509) and the client
-- uses a database.
SET @station_require = UPPER(COALESCE(@station_require, 'NONE'));
SET @station_check = IF(@station_user IS NULL OR @station_user = '' OR @station_host IS NULL
                        OR @station_password IS NULL OR @station_password = '' OR DATABASE() IS NULL
                        OR @station_require NOT IN ('NONE', 'SSL', 'X509'),
                        'SELECT * FROM `set @station_user, @station_host, @station_password first`',
                        'DO 0');
PREPARE station_statement FROM @station_check;
EXECUTE station_statement;

SET @station_account = CONCAT(QUOTE(@station_user), '@', QUOTE(@station_host));

SET @station_sql = CONCAT('CREATE USER IF NOT EXISTS ', @station_account, ' IDENTIFIED BY ', QUOTE(@station_password));
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('ALTER USER ', @station_account, ' IDENTIFIED BY ', QUOTE(@station_password),
                          ' REQUIRE ', @station_require);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;

SET @station_sql = CONCAT('GRANT SELECT ON cadusuario TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON cadperfil TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON cadempresa TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON cadparametos TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON cadreparticao TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON pedido TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON pedidoitens TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT ON cadcliente TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON situacao TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON cadfornec TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON cadprod TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT, INSERT, UPDATE ON cadsecao TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;
SET @station_sql = CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON cadcomposicao TO ', @station_account);
PREPARE station_statement FROM @station_sql;
EXECUTE station_statement;

DEALLOCATE PREPARE station_statement;
SET @station_password = NULL, @station_sql = NULL;
