#!/usr/bin/env python3
"""scripts/station-account.sql run the two ways docs/DEPLOYMENT.md gives an
administrator: at the interactive client's prompt (a pseudo-terminal, where
the client goes on after an error inside SOURCE and keeps a history file),
and piped into the client in batch mode. A mistake in the variables creates
nothing, a password or name with quotes and backslashes is stored as typed
in either sql_mode, and the password never reaches the client's history.
Run several times in one session, every run starts from its own variables
only, an account run again ends as exactly a station account, and one that
holds more than a station's rights is left alone unless told otherwise.

Needs the private test server: ORDEM_TEST_DB_DIR (scripts/test.sh sets it).
"""

import os
import pathlib
import re
import select
import subprocess
import sys
import tempfile
import time

REPO = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = REPO / "scripts" / "station-account.sql"
SERVER_DIR = os.environ.get("ORDEM_TEST_DB_DIR", "")

# The rights the program needs, by table (see the script's header).
RIGHTS = {
    "cadusuario": "SELECT", "cadperfil": "SELECT", "cadempresa": "SELECT", "cadparametos": "SELECT",
    "cadreparticao": "SELECT", "pedido": "SELECT", "pedidoitens": "SELECT", "cadcliente": "SELECT",
    "situacao": "SELECT, INSERT, UPDATE", "cadfornec": "SELECT, INSERT, UPDATE", "cadprod": "SELECT, INSERT, UPDATE",
    "cadsecao": "SELECT, INSERT, UPDATE", "cadcomposicao": "SELECT, INSERT, UPDATE, DELETE",
}

# An account of this run only, and a password no shell or SQL literal takes as typed.
STATION_USER = f"estacao_t{os.getpid()}"
HOSTILE_PASSWORD = "p\\' , USER() -- ação 😀 <b>%"


def text_literal(value):
    """A literal that reads the same with and without NO_BACKSLASH_ESCAPES."""
    return "CONVERT(X'%s' USING utf8mb4)" % value.encode().hex()


# name, sql_mode (None: the server's), variables, tables left out,
# the expected error (None: the account is made).
CASES = [
    ("empty password", None,
     {"user": STATION_USER, "host": "%", "password": "", "require": "SSL"}, [],
     "set @station_password (not empty) first"),
    ("REQUIRE mistyped", None,
     {"user": STATION_USER, "host": "%", "password": "Segredo-1", "require": "TLS"}, [],
     "@station_require must be NONE, SSL or X509"),
    ("no user", None,
     {"host": "no-user.invalid", "password": "Segredo-1"}, [],
     "set @station_user first"),
    ("a table missing: the new account goes again", None,
     {"user": STATION_USER, "host": "%", "password": "Segredo-1"}, ["cadcomposicao"],
     "cadcomposicao' doesn't exist"),
    ("hostile password, NO_BACKSLASH_ESCAPES without NO_AUTO_CREATE_USER", "NO_BACKSLASH_ESCAPES",
     {"user": STATION_USER, "host": "%", "password": HOSTILE_PASSWORD, "require": "ssl"}, [],
     None),
    ("hostile name and password, default escaping", "STRICT_TRANS_TABLES",
     {"user": "o'br\\i`ên", "host": "%", "password": HOSTILE_PASSWORD}, [],
     None),
]


def admin(*arguments, stdin=None, database=""):
    """The client as the server's root, in batch mode."""
    command = ["bash", str(REPO / "scripts" / "mariadb.sh"), "sql", SERVER_DIR]
    command += [database] if database else []
    return subprocess.run(command + list(arguments), input=stdin, capture_output=True, text=True, timeout=120)


def admin_query(sql):
    result = admin("--batch", "--skip-column-names", "-e", sql)
    if result.returncode != 0:
        raise RuntimeError(f"{sql}: {result.stderr}")
    return result.stdout


def set_variables(variables):
    """The SET line of a variables file ("" for no variables)."""
    if not variables:
        return ""
    return "SET " + ", ".join(f"@station_{name} = {text_literal(value)}" for name, value in variables.items()) + ";\n"


def variables_file(folder, variables):
    path = pathlib.Path(folder) / "estacao.sql"
    path.write_text(set_variables(variables))
    return path


def run_batch(database, mode, variables_path, home):
    """cat estacao.sql scripts/station-account.sql | mariadb ... (the mode first)."""
    text = (f"SET SESSION sql_mode = '{mode}';\n" if mode else "")
    text += variables_path.read_text() + SCRIPT.read_text()
    result = admin(stdin=text, database=database)
    return result.returncode == 0, result.stdout + result.stderr


def run_interactive(database, mode, variables_path, home):
    """The lines typed at the client's prompt, through a pseudo-terminal."""
    lines = ([f"SET SESSION sql_mode = '{mode}';"] if mode else [])
    lines += [f"SOURCE {variables_path}", f"SOURCE {SCRIPT}", "quit"]
    master, slave = os.openpty()
    environment = dict(os.environ, HOME=str(home), MYSQL_HISTFILE=str(pathlib.Path(home) / ".mysql_history"),
                       TERM="dumb")
    client = subprocess.Popen(["bash", str(REPO / "scripts" / "mariadb.sh"), "sql", SERVER_DIR, database],
                              stdin=slave, stdout=slave, stderr=slave, env=environment, start_new_session=True)
    os.close(slave)
    pending = "".join(line + "\n" for line in lines).encode()
    output = b""
    deadline = time.monotonic() + 120
    try:
        while time.monotonic() < deadline:
            readable, writable, _ = select.select([master], [master] if pending else [], [], 0.2)
            if writable:
                written = os.write(master, pending[:256])
                pending = pending[written:]
            if readable:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the client has gone: the terminal is closed
                    break
                if not chunk:
                    break
                output += chunk
            elif client.poll() is not None and not pending:
                break
        else:
            client.kill()
            raise RuntimeError("the interactive client did not finish: " + output.decode(errors="replace"))
    finally:
        os.close(master)
        client.wait(timeout=30)
    text = output.decode(errors="replace")
    return "ERROR" not in text, text


def station_logs_in(user, password):
    environment = dict(os.environ, MYSQL_PWD=password) if password else {
        name: value for name, value in os.environ.items() if name != "MYSQL_PWD"}
    result = subprocess.run(["mariadb", "--no-defaults", f"--socket={SERVER_DIR}/mysqld.sock", f"--user={user}",
                             "--batch", "--skip-column-names", "-e", "SELECT CURRENT_USER()"],
                            capture_output=True, text=True, env=environment, timeout=60)
    return result.returncode == 0


def account_literal(variables):
    def identifier(value):
        return "`" + value.replace("`", "``") + "`"
    return f"{identifier(variables['user'])}@{identifier(variables['host'])}"


def account_exists(variables):
    if "user" not in variables:
        where = f"Host = {text_literal(variables['host'])}"
    else:
        where = f"User = {text_literal(variables['user'])}"
    return admin_query(f"SELECT COUNT(*) FROM mysql.user WHERE {where}").strip() != "0"


def rights_of(variables, database):
    """table -> rights, and the account's global line (REQUIRE ...)."""
    rights, global_line = {}, ""
    for line in admin_query(f"SHOW GRANTS FOR {account_literal(variables)}").splitlines():
        table = re.match(r"GRANT (.*) ON `%s`\.`(\w+)` TO " % re.escape(database), line)
        if table:
            rights[table.group(2)] = table.group(1)
        elif line.startswith("GRANT USAGE ON *.*"):
            global_line = line
        else:
            rights[line] = "unexpected"
    return rights, global_line


def check_case(way, mode, variables, missing_tables, error, number):
    problems = []
    database = f"contaestacao_{os.getpid()}_{number}"
    tables = [table for table in RIGHTS if table not in missing_tables]
    admin_query(f"DROP DATABASE IF EXISTS {database}; CREATE DATABASE {database}; "
                + "".join(f"CREATE TABLE {database}.{table} (id INT);" for table in tables))
    with tempfile.TemporaryDirectory() as home:
        try:
            variables_path = variables_file(home, variables)
            succeeded, output = way(database, mode, variables_path, home)
            if error is not None:
                if account_exists(variables):
                    problems.append("an account was created")
                if error not in output:
                    problems.append(f"no message '{error}' in: {output[-600:]}")
            else:
                if not succeeded:
                    problems.append(f"the script failed: {output[-600:]}")
                elif not station_logs_in(variables["user"], variables["password"]):
                    problems.append("the account does not log in with the password as typed")
                if account_exists(variables):
                    if station_logs_in(variables["user"], ""):
                        problems.append("the account logs in without a password")
                    rights, global_line = rights_of(variables, database)
                    if rights != RIGHTS:
                        problems.append(f"rights {rights}, wanted {RIGHTS}")
                    wanted = variables.get("require", "NONE").upper()
                    has = re.search(r"REQUIRE (\w+)", global_line)
                    if (has.group(1) if has else "NONE") != wanted:
                        problems.append(f"'{global_line}' does not REQUIRE {wanted}")
            history = pathlib.Path(home) / ".mysql_history"
            if way is run_interactive:
                if not history.exists() or "SOURCE" not in history.read_text(errors="replace"):
                    problems.append("the client kept no history: the check below proves nothing")
                elif variables["password"] and any(
                        form in history.read_text(errors="replace")
                        for form in (variables["password"], variables["password"].encode().hex())):
                    problems.append("the password is in the client's history")
        finally:
            if "user" in variables:
                admin_query(f"DROP USER IF EXISTS {account_literal(variables)}")
            admin_query(f"DROP DATABASE IF EXISTS {database}")
    return problems


# Runs one after another in one session of the batch client that goes on
# after errors (--force): a variables dict is a run of the script with those
# variables, a text is SQL of the administrator's between the runs.
# name, SQL before the session, the runs, texts the errors must hold (none:
# no error), accounts that must end as exactly a station account (user,
# host, the password that logs in over the socket (None: not tried), REQUIRE), accounts that must end as the
# SQL before the session left them. After every sequence no @station_*
# variable is left in the session.
FIRST, SECOND = f"sa_t{os.getpid()}", f"sb_t{os.getpid()}"
ROLE = f"papel_t{os.getpid()}"
BEYOND_A_STATION = (f"CREATE ROLE {ROLE}; GRANT ALL ON *.* TO {ROLE};"
                    f"CREATE USER {FIRST}@'%' IDENTIFIED BY 'antiga' WITH MAX_USER_CONNECTIONS 1;"
                    f"GRANT SUPER, FILE ON *.* TO {FIRST}@'%'; GRANT ALL ON mysql.* TO {FIRST}@'%';"
                    f"GRANT {ROLE} TO {FIRST}@'%'; SET DEFAULT ROLE {ROLE} FOR {FIRST}@'%';"
                    f"GRANT PROXY ON ''@'%' TO {FIRST}@'%'; ALTER USER {FIRST}@'%' ACCOUNT LOCK;")
SEQUENCES = [
    ("two accounts in one session: the second gets the default REQUIRE", "",
     [{"user": FIRST, "host": "%", "password": "pa", "require": "X509"},
      {"user": SECOND, "host": "%", "password": "pb"}], [],
     [(FIRST, "%", None, "X509"), (SECOND, "%", "pb", "NONE")], []),
    ("a failed run leaves no variable behind", "",
     [{"user": FIRST, "host": "%", "password": "", "require": "SSL"}], ["set @station_password (not empty) first"],
     [], []),
    # Typed in a latin1 session, where the server's own collation decides.
    ("a host in capitals, run twice", "",
     [f"SET @station_user = _latin1'{FIRST}', @station_host = _latin1'LocalHost', @station_password = 'x';", {},
      f"SET @station_user = _latin1'{FIRST}', @station_host = _latin1'LocalHost', @station_password = 'y';", {}],
     [], [(FIRST, "localhost", "y", "NONE")], []),
    ("a name in other capitals is another account", f"CREATE USER {FIRST.capitalize()}@'%' IDENTIFIED BY 'outra';",
     [{"user": FIRST, "host": "%", "password": "pa"}], [], [(FIRST, "%", "pa", "NONE")], [(FIRST.capitalize(), "%")]),
    ("run again on a station account given limits, a lock and a right by hand", "",
     [{"user": FIRST, "host": "%", "password": "pa"},
      f"ALTER USER {FIRST}@'%' WITH MAX_USER_CONNECTIONS 1 MAX_QUERIES_PER_HOUR 9 ACCOUNT LOCK;"
      f"GRANT DROP ON {{database}}.pedido TO {FIRST}@'%';",
      {"user": FIRST, "host": "%", "password": "pb"}], [], [(FIRST, "%", "pb", "NONE")], []),
    ("a table gone before a run again: nothing changes", "",
     [{"user": FIRST, "host": "%", "password": "pa"}, "DROP TABLE {database}.cadcomposicao;",
      {"user": FIRST, "host": "%", "password": "pb"}], ["cadcomposicao' doesn't exist", "nothing was changed"],
     [(FIRST, "%", "pa", "NONE")], []),
    ("an account with rights beyond a station's is left alone", BEYOND_A_STATION,
     [{"user": FIRST, "host": "%", "password": "nova"}],
     ["holds global privileges, rights on whole databases, PROXY, roles", "@station_replace = 'yes'",
      "nothing was changed"], [], [(FIRST, "%")]),
    ("@station_replace = 'yes' takes them all away", BEYOND_A_STATION,
     [{"user": FIRST, "host": "%", "password": "nova", "replace": "yes"}], [], [(FIRST, "%", "nova", "NONE")], []),
]
LEFT_VARIABLES = ("SELECT CONCAT('left[', CONCAT_WS(',', @station_user, @station_host, @station_password,"
                  " @station_require, @station_replace), ']');\n")


def account_as_created(user, host):
    literal = account_literal({"user": user, "host": host})
    return admin_query(f"SHOW GRANTS FOR {literal}; SHOW CREATE USER {literal}")


def check_sequence(setup, runs, errors, stations, unchanged, number):
    problems = []
    database = f"contaestacao_{os.getpid()}_s{number}"
    admin_query(f"DROP DATABASE IF EXISTS {database}; CREATE DATABASE {database}; "
                + "".join(f"CREATE TABLE {database}.{table} (id INT);" for table in RIGHTS))
    try:
        if setup:
            admin_query(setup)
        before = {account: account_as_created(*account) for account in unchanged}
        text = "".join(
            set_variables(run) + SCRIPT.read_text() if isinstance(run, dict) else run.format(database=database) + "\n"
            for run in runs) + LEFT_VARIABLES
        result = admin("--force", "--batch", "--skip-column-names", stdin=text, database=database)
        if not errors and "ERROR" in result.stderr:
            problems.append(f"a run failed: {result.stderr[-600:]}")
        for error in errors:
            if error not in result.stderr:
                problems.append(f"no message '{error}' in: {result.stderr[-600:]}")
        if "left[]" not in result.stdout.splitlines():
            problems.append(f"variables left in the session: {result.stdout[-300:]}")
        for user, host, password, require in stations:
            variables = {"user": user, "host": host}
            if password is not None and not station_logs_in(user, password):
                problems.append(f"{user}@{host} does not log in with '{password}'")
            try:
                rights, global_line = rights_of(variables, database)
            except RuntimeError as error:  # no such account
                problems.append(str(error))
                continue
            if rights != RIGHTS:
                problems.append(f"{user}@{host}: rights {rights}, wanted {RIGHTS}")
            has = re.search(r"REQUIRE (\w+)", global_line)
            if (has.group(1) if has else "NONE") != require:
                problems.append(f"{user}@{host}: '{global_line}' does not REQUIRE {require}")
            created = admin_query(f"SHOW CREATE USER {account_literal(variables)}")
            if re.search(r"MAX_|LOCK|EXPIRE", created):
                problems.append(f"{user}@{host} keeps limits or a lock: {created.strip()}")
        for account in unchanged:
            if account_as_created(*account) != before[account]:
                problems.append(f"{account} was changed: {account_as_created(*account)}")
    finally:
        admin_query(f"DROP USER IF EXISTS {FIRST}@'%', {SECOND}@'%', {FIRST}@localhost, {FIRST.capitalize()}@'%';"
                    f"DROP ROLE IF EXISTS {ROLE};"
                    f"DROP DATABASE IF EXISTS {database}")
    return problems


def check_step_refused_later():
    """An administrator whose own rights fall short of a step after the
    password was set: the message says the existing account was changed in
    part, so that nobody takes it for unchanged."""
    problems = []
    database = f"contaestacao_{os.getpid()}_parte"
    administrator = f"adm_t{os.getpid()}"
    admin_query(f"DROP DATABASE IF EXISTS {database}; CREATE DATABASE {database}; "
                + "".join(f"CREATE TABLE {database}.{table} (id INT);" for table in RIGHTS)
                + f"CREATE USER {administrator}@localhost IDENTIFIED BY 'adm'; GRANT CREATE USER ON *.* TO"
                  f" {administrator}@localhost; GRANT SELECT ON mysql.* TO {administrator}@localhost;"
                  f" GRANT SELECT ON {database}.* TO {administrator}@localhost;")
    try:
        first = admin(stdin=set_variables({"user": FIRST, "host": "%", "password": "pa"}) + SCRIPT.read_text(),
                      database=database)
        if first.returncode != 0:
            return [f"the first run failed: {first.stderr[-600:]}"]
        result = subprocess.run(
            ["mariadb", "--no-defaults", f"--socket={SERVER_DIR}/mysqld.sock", f"--user={administrator}", database],
            input=set_variables({"user": FIRST, "host": "%", "password": "pb"}) + SCRIPT.read_text(),
            capture_output=True, text=True, env=dict(os.environ, MYSQL_PWD="adm"), timeout=120)
        if result.returncode == 0:
            problems.append("the run of an administrator without the right to grant succeeded")
        elif "has the new password and REQUIRE but only part of its rights" not in " ".join(result.stderr.split()):
            problems.append(f"the message does not say the account was changed in part: {result.stderr[-400:]}")
    finally:
        admin_query(f"DROP USER IF EXISTS {FIRST}@'%', {administrator}@localhost; DROP DATABASE IF EXISTS {database}")
    return problems


def report(label, problems):
    """Prints the case's line; whether it failed."""
    print(f"{'FAIL' if problems else 'ok'} - {label}")
    for problem in problems:
        print(f"    {problem}")
    return bool(problems)


def main():
    if not SERVER_DIR:
        print("ORDEM_TEST_DB_DIR is not set: start the private server (scripts/mariadb.sh) first", file=sys.stderr)
        return 1
    failures = 0
    number = 0
    for way in (run_interactive, run_batch):
        for name, mode, variables, missing_tables, error in CASES:
            number += 1
            failures += report(f"{way.__name__[4:]}: {name}",
                               check_case(way, mode, variables, missing_tables, error, number))
    for number, (name, setup, runs, errors, stations, unchanged) in enumerate(SEQUENCES):
        failures += report(f"one session: {name}", check_sequence(setup, runs, errors, stations, unchanged, number))
    failures += report("a step refused after the password was set", check_step_refused_later())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
