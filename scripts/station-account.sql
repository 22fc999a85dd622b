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
--   cat estacao.sql scripts/station-account.sql | mariadb -u root -p beleza
--   rm estacao.sql
--
-- or, at the client's prompt (mariadb -u root -p beleza):
--   SOURCE estacao.sql
--   SOURCE scripts/station-account.sql
--
-- All the work is one compound statement that checks the variables first:
-- an unset variable, an empty password or a @station_require other than
-- NONE, SSL or X509 stops it with a message before anything is created,
-- however the client goes on after errors (the interactive client carries
-- on inside SOURCE; a batch client stops). A failure after the account was
-- created (a missing table, say) drops the account again. No text value is
-- ever put into a statement as a string literal, so the session's sql_mode
-- (NO_BACKSLASH_ESCAPES or not) cannot change what runs: the account's
-- name and host are quoted as identifiers, and the password reaches the
-- server as its mysql_native_password hash (hexadecimal digits only).
--
-- Run again, it sets the password, REQUIRE and the rights afresh (rights
-- granted to the account by hand are taken away). On success it forgets
-- @station_password.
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
    DECLARE account_existed BOOLEAN;
    DECLARE account_created BOOLEAN DEFAULT FALSE;
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
        -- Keeps the error to pass it on: the clean-up below replaces it.
        GET DIAGNOSTICS CONDITION 1 @station_errno = MYSQL_ERRNO, @station_error = MESSAGE_TEXT;
        IF account_created THEN
            EXECUTE IMMEDIATE CONCAT('DROP USER ', @station_account);
        END IF;
        SET @station_error = CONCAT('station-account.sql: ', @station_error,
                                    IF(account_created, ' (the new account was dropped again)', ''));
        SET @station_account = NULL;
        SIGNAL SQLSTATE '45000' SET MYSQL_ERRNO = @station_errno, MESSAGE_TEXT = @station_error;
    END;

    IF @station_user IS NULL OR @station_user = '' THEN
        SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'set @station_user first; nothing was changed';
    END IF;
    IF @station_host IS NULL OR @station_host = '' THEN
        SIGNAL SQLSTATE '45000'
            SET MESSAGE_TEXT = 'set @station_host first (''%'' for any); nothing was changed';
    END IF;
    IF @station_password IS NULL OR @station_password = '' THEN
        SIGNAL SQLSTATE '45000'
            SET MESSAGE_TEXT = 'set @station_password (not empty) first; nothing was changed';
    END IF;
    IF UPPER(COALESCE(@station_require, 'NONE')) NOT IN ('NONE', 'SSL', 'X509') THEN
        SIGNAL SQLSTATE '45000'
            SET MESSAGE_TEXT = '@station_require must be NONE, SSL or X509; nothing was changed';
    END IF;
    IF DATABASE() IS NULL THEN
        SIGNAL SQLSTATE '45000'
            SET MESSAGE_TEXT = 'USE the suite''s database first; nothing was changed';
    END IF;

    -- Identifiers in backquotes read the same in every sql_mode.
    SET @station_account = CONCAT('`', REPLACE(@station_user, '`', '``'), '`@`',
                                  REPLACE(@station_host, '`', '``'), '`');
    SELECT COUNT(*) > 0 INTO account_existed FROM mysql.user
        WHERE User = @station_user AND Host = @station_host;
    EXECUTE IMMEDIATE CONCAT(IF(account_existed, 'ALTER', 'CREATE'), ' USER ', @station_account,
                             ' IDENTIFIED BY PASSWORD ''*', UPPER(SHA1(UNHEX(SHA1(@station_password)))), '''',
                             ' REQUIRE ', UPPER(COALESCE(@station_require, 'NONE')));
    SET account_created = NOT account_existed;
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ', @station_account);

    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadusuario TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadperfil TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadempresa TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadparametos TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadreparticao TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON pedido TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON pedidoitens TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON cadcliente TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON situacao TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadfornec TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadprod TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON cadsecao TO ', @station_account);
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON cadcomposicao TO ', @station_account);

    SET @station_password = NULL, @station_account = NULL;
END //
DELIMITER ;
