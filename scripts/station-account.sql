-- The database account of the ORDEM DE PRODUÇÃO workstations, with exactly
-- the rights the program needs and nothing else. An administrator runs it
-- once, in the suite's database (the grants name that database's tables),
-- after setting the account's variables in the same session. The password
-- is best kept in a file only the administrator reads, so that it reaches
-- neither the shell's history nor the mariadb client's (~/.mysql_history,
-- which keeps every line typed at its prompt, SET statements included):
--
--   (umask 077; nano estacao.sql)     -- the file holds, for example:
--     SET @station_user = 'estacao', @station_host = '192.168.0.%',
--         @station_password = '...';
--     SET @station_require = 'SSL';   -- optional: NONE (default), SSL or X509
--     SET @station_replace = 'yes';   -- optional, see below
--   cat estacao.sql scripts/station-account.sql | mariadb -u root -p beleza
--   rm estacao.sql
--
-- or, at the client's prompt (mariadb -u root -p beleza):
--   SOURCE estacao.sql
--   SOURCE scripts/station-account.sql
--
-- All the work is one compound statement. It first takes the variables
-- into its own and clears every @station_* variable, so that nothing
-- carries over to a later run in the same session (a @station_require left
-- from one account is not the next one's): to run it again, after a failure
-- too, SOURCE the variables file again. Then it checks, before it changes
-- anything: an unset variable, an empty password, a @station_require other
-- than NONE, SSL or X509, a table of the list below missing from the
-- database, or an existing account that holds rights beyond a station's
-- (see below) stops it with a message that says nothing was changed,
-- however the client goes on after errors (the interactive client carries
-- on inside SOURCE; a batch client stops). A failure after that (the
-- server refusing a step) drops a new account again, and for an existing
-- one says that it was changed only in part: mend the cause and run the
-- script again. No text value is ever put into a statement as a string
-- literal, so the session's sql_mode (NO_BACKSLASH_ESCAPES or not) cannot
-- change what runs: the account's name and host are quoted as identifiers,
-- and the password is put into the statement as its mysql_native_password
-- hash (hexadecimal digits only). The SET line with the password itself is
-- still seen by the server: its general query log, when it is on, records
-- it, and the process list shows it while it runs. Keep the general log off
-- while running this (SELECT @@general_log shows it).
--
-- An existing account (the host compared as the server stores it, in lower
-- case) is made a station account again: it gets the password, REQUIRE and
-- the rights below and nothing else (rights granted by hand are taken
-- away), no default role, no resource limits, unlocked. An existing account
-- that holds more than rights on this database's tables (global
-- privileges, rights on whole databases, on other databases' tables or on
-- routines, PROXY, roles) is someone else's, root's or a mistyped name's:
-- it is left alone unless the variables also say
--     SET @station_replace = 'yes';
-- which takes all of that away.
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

DELIMITER //
BEGIN NOT ATOMIC
    -- Compared as the server compares accounts: names and hosts byte by byte
    -- (a session's case-insensitive collation would find Estacao for estacao).
    DECLARE station_user TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT @station_user;
    DECLARE station_host TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT @station_host;
    DECLARE stored_host TEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
    -- Binary: the hash is taken of the bytes as the session sent them.
    DECLARE station_password BLOB DEFAULT @station_password;
    DECLARE station_require TEXT CHARACTER SET utf8mb4 DEFAULT UPPER(COALESCE(@station_require, 'NONE'));
    DECLARE station_replace TEXT CHARACTER SET utf8mb4 DEFAULT UPPER(COALESCE(@station_replace, 'NO'));
    DECLARE account, missing_tables, other_rights, revoke_statement, previous_statement TEXT
        CHARACTER SET utf8mb4;
    DECLARE missing_count INT;
    DECLARE account_existed BOOLEAN;
    DECLARE account_created BOOLEAN DEFAULT FALSE;
    DECLARE outcome TEXT DEFAULT 'nothing was changed';
    DECLARE error_number INT;
    DECLARE error_text TEXT;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        GET DIAGNOSTICS CONDITION 1 error_number = MYSQL_ERRNO, error_text = MESSAGE_TEXT;
        IF account_created THEN
            EXECUTE IMMEDIATE CONCAT('DROP USER ', account);
            SET outcome = 'the new account was dropped again';
        END IF;
        SET error_text = LEFT(CONCAT('station-account.sql: ', error_text, '; ', outcome), 500);
        SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = error_number, MESSAGE_TEXT = error_text;
    END;

    -- Nothing of this run is left for the next one, whatever happens below.
    SET @station_user = NULL, @station_host = NULL, @station_password = NULL, @station_require = NULL,
        @station_replace = NULL;

    IF station_user IS NULL OR station_user = '' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'set @station_user first';
    END IF;
    IF station_host IS NULL OR station_host = '' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'set @station_host first (''%'' for any)';
    END IF;
    IF station_password IS NULL OR station_password = '' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'set @station_password (not empty) first';
    END IF;
    IF station_require NOT IN ('NONE', 'SSL', 'X509') THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '@station_require must be NONE, SSL or X509';
    END IF;
    IF station_replace NOT IN ('NO', 'YES') THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = '@station_replace must be yes or no';
    END IF;
    IF DATABASE() IS NULL THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'USE the suite''s database first';
    END IF;

    -- Every table is there before anything changes.
    SELECT COUNT(*), GROUP_CONCAT(name ORDER BY name SEPARATOR ', ') INTO missing_count, missing_tables
        FROM (SELECT 'cadusuario' AS name UNION ALL SELECT 'cadperfil' UNION ALL SELECT 'cadempresa'
              UNION ALL SELECT 'cadparametos' UNION ALL SELECT 'cadreparticao' UNION ALL SELECT 'pedido'
              UNION ALL SELECT 'pedidoitens' UNION ALL SELECT 'cadcliente' UNION ALL SELECT 'situacao'
              UNION ALL SELECT 'cadfornec' UNION ALL SELECT 'cadprod' UNION ALL SELECT 'cadsecao'
              UNION ALL SELECT 'cadcomposicao') AS needed
        WHERE name NOT IN (SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE());
    IF missing_count = 1 THEN
        SET error_text = CONCAT('Table ''', DATABASE(), '.', missing_tables, ''' doesn''t exist',
                                ' (or this login may not see it)');
        SIGNAL SQLSTATE '42S02' SET MYSQL_ERRNO = 1146, MESSAGE_TEXT = error_text;
    ELSEIF missing_count > 1 THEN
        SET error_text = CONCAT('the tables ', missing_tables, ' don''t exist in ', DATABASE(),
                                ' (or this login may not see them)');
        SIGNAL SQLSTATE '42S02' SET MYSQL_ERRNO = 1146, MESSAGE_TEXT = error_text;
    END IF;

    -- Identifiers in backquotes read the same in every sql_mode. The server
    -- keeps an account's host in lower case.
    SET stored_host = LOWER(station_host);
    SET account = CONCAT('`', REPLACE(station_user, '`', '``'), '`@`', REPLACE(stored_host, '`', '``'), '`');
    SELECT COUNT(*) > 0 INTO account_existed FROM mysql.global_priv
        WHERE User = station_user AND Host = stored_host;
    IF account_existed THEN
        SELECT CONCAT_WS(', ',
            IF(EXISTS(SELECT 1 FROM mysql.global_priv WHERE User = station_user AND Host = stored_host
                      AND COALESCE(JSON_VALUE(Priv, '$.access'), 0) <> 0), 'global privileges', NULL),
            IF(EXISTS(SELECT 1 FROM mysql.db WHERE User = station_user AND Host = stored_host),
               'rights on whole databases', NULL),
            IF(EXISTS(SELECT 1 FROM mysql.tables_priv WHERE User = station_user AND Host = stored_host
                      AND Db <> DATABASE())
               OR EXISTS(SELECT 1 FROM mysql.columns_priv WHERE User = station_user AND Host = stored_host
                         AND Db <> DATABASE()), 'rights on other databases', NULL),
            IF(EXISTS(SELECT 1 FROM mysql.procs_priv WHERE User = station_user AND Host = stored_host),
               'rights on routines', NULL),
            IF(EXISTS(SELECT 1 FROM mysql.proxies_priv WHERE User = station_user AND Host = stored_host),
               'PROXY', NULL),
            IF(EXISTS(SELECT 1 FROM mysql.roles_mapping WHERE User = station_user AND Host = stored_host),
               'roles', NULL)) INTO other_rights;
        IF other_rights <> '' AND station_replace <> 'YES' THEN
            SET error_text = CONCAT('the account ', account, ' exists and holds ', other_rights,
                                    ': to make it a station account all the same, taking them away,',
                                    ' also set @station_replace = ''yes''');
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = error_text;
        END IF;
    END IF;

    EXECUTE IMMEDIATE CONCAT(IF(account_existed, 'ALTER', 'CREATE'), ' USER ', account,
                             ' IDENTIFIED BY PASSWORD ''*', UPPER(SHA1(UNHEX(SHA1(station_password)))), '''',
                             ' REQUIRE ', station_require,
                             ' WITH MAX_QUERIES_PER_HOUR 0 MAX_UPDATES_PER_HOUR 0 MAX_CONNECTIONS_PER_HOUR 0',
                             ' MAX_USER_CONNECTIONS 0 MAX_STATEMENT_TIME 0 PASSWORD EXPIRE DEFAULT ACCOUNT UNLOCK');
    SET account_created = NOT account_existed;
    IF account_existed THEN
        SET outcome = CONCAT('the existing account ', account, ' has the new password and REQUIRE but only',
                             ' part of its rights: mend the cause and run the script again');
    END IF;

    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', account);
    -- Each REVOKE removes the row it was made from; one that came back
    -- would loop for ever, and stops the run instead.
    revoke_rest: LOOP
        SELECT COALESCE(
                   (SELECT CONCAT('REVOKE PROXY ON `', REPLACE(Proxied_user, '`', '``'), '`@`',
                                  REPLACE(Proxied_host, '`', '``'), '` FROM ', account)
                    FROM mysql.proxies_priv WHERE User = station_user AND Host = stored_host LIMIT 1),
                   (SELECT CONCAT('REVOKE `', REPLACE(Role, '`', '``'), '` FROM ', account)
                    FROM mysql.roles_mapping WHERE User = station_user AND Host = stored_host LIMIT 1))
            INTO revoke_statement;
        IF revoke_statement IS NULL THEN
            LEAVE revoke_rest;
        END IF;
        IF revoke_statement <=> previous_statement THEN
            SET error_text = CONCAT(revoke_statement, ' took nothing away');
            SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = error_text;
        END IF;
        EXECUTE IMMEDIATE revoke_statement;
        SET previous_statement = revoke_statement;
    END LOOP;
    EXECUTE IMMEDIATE CONCAT('SET DEFAULT ROLE NONE FOR ', account);

    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadusuario TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadperfil TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadempresa TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadparametos TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadreparticao TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON pedido TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON pedidoitens TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadcliente TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON situacao TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadfornec TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadprod TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadsecao TO ', account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON cadcomposicao TO ', account);
END //
DELIMITER ;
