#!/usr/bin/env python3
"""The package's maintainer scripts (packaging/debian/*.in) on small trees,
with dpkg's and the system's tools replaced by stubs that note what they were
asked: a settings file the administrator deleted, a move out of the program's
folder that stops half way, and the abandoned installation after it. The
whole package's life on the real dpkg is tests/packaging/package-cycle.sh."""

import os
import pathlib
import subprocess
import tempfile
import unittest

DEBIAN = pathlib.Path(__file__).resolve().parents[2] / "packaging" / "debian"

# Stubs: each notes its call in $STUB_LOG. dpkg-statoverride answers --list
# as the real one when $STUB_OVERRIDE names a registered mode; chown fails on
# a missing file as the real one does; mv and rm fail on the program's folder
# when $STUB_FAIL names them (a full or read-only disk).
STUBS = {
    "dpkg-statoverride": 'echo "dpkg-statoverride $*" >>"$STUB_LOG"\n'
                         'if [ "$1" = --list ]; then\n'
                         '    [ -n "$STUB_OVERRIDE" ] || exit 1\n'
                         '    echo "$STUB_OVERRIDE $2"\n'
                         'fi\n',
    "getent": "exit 0\n",
    "addgroup": 'echo "addgroup $*" >>"$STUB_LOG"\n',
    "chown": 'echo "chown $*" >>"$STUB_LOG"\n'
             '[ -e "$2" ] || { echo "chown: cannot access \'$2\': No such file or directory" >&2; exit 1; }\n',
    "mv": 'case " $STUB_FAIL " in *" mv "*) case "$1" in "$STUB_OLD"/*) echo "mv: No space left on device" >&2; '
          'exit 1;; esac;; esac\nexec /bin/mv "$@"\n',
    "rm": 'for last; do :; done\n'
          'case " $STUB_FAIL " in *" rm "*) case "$last" in "$STUB_OLD"/*) echo "rm: Read-only file system" >&2; '
          'exit 1;; esac;; esac\nexec /bin/rm "$@"\n',
}


def render(name, folder, old, etc):
    text = (DEBIAN / f"{name}.in").read_text()
    for key, value in {"@ORDEM_CONFIG_DIR@": etc, "@ORDEM_PROGRAM_FULL_DIR@": old,
                       "@ORDEM_CONFIG_GROUP@": "ordem-producao"}.items():
        text = text.replace(key, str(value))
    path = folder / name
    path.write_text(text)
    return path


class Machine:
    """A program folder (1.0.0's layout), an empty settings folder and the stubs."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.old = self.folder / "usr-lib"
        self.etc = self.folder / "etc"
        self.log = self.folder / "stubs.log"
        self.old.mkdir()
        bin_folder = self.folder / "bin"
        bin_folder.mkdir()
        for name, body in STUBS.items():
            (bin_folder / name).write_text("#!/bin/sh\n" + body)
            (bin_folder / name).chmod(0o755)
        self.environment = dict(os.environ, PATH=f"{bin_folder}:{os.environ['PATH']}", STUB_LOG=str(self.log),
                                STUB_OLD=str(self.old), STUB_OVERRIDE="", STUB_FAIL="")

    def run(self, script, *arguments, **environment):
        path = render(script, self.folder, self.old, self.etc)
        return subprocess.run(["sh", str(path), *arguments], capture_output=True, text=True,
                              env=dict(self.environment, **environment), timeout=60)

    def calls(self):
        return self.log.read_text() if self.log.exists() else ""


# name, the settings file there, the registered mode ("" for none), the
# calls wanted in the stubs' log, the mode the file ends with (None: no file).
CONFIGURE_CASES = [
    ("the administrator deleted the settings file, a mode registered", False, "root ordem-producao 0640", [], None),
    ("the administrator deleted the settings file, no mode registered yet", False, "",
     ["dpkg-statoverride --update --add root ordem-producao 0640"], None),
    ("a registered mode given to the file", True, "root ordem-producao 0600", ["chown root:ordem-producao"], 0o600),
]

# name, what fails, sys.txt beside the program as a file or a link.
INTERRUPTED_MOVE_CASES = [
    ("a file whose move fails", "mv", "file"),
    ("a link whose original cannot be removed", "rm", "link"),
]


class MaintainerScriptsTest(unittest.TestCase):
    def test_configure(self):
        for name, file_there, override, wanted_calls, wanted_mode in CONFIGURE_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                machine = Machine(folder)
                machine.etc.mkdir()
                ini = machine.etc / "ordem-producao.ini"
                if file_there:
                    ini.write_text("[database]\n")
                    ini.chmod(0o644)
                result = machine.run("postinst", "configure", STUB_OVERRIDE=override)
                self.assertEqual(result.returncode, 0, result.stderr)
                for call in wanted_calls:
                    self.assertIn(call, machine.calls())
                if wanted_mode is None:
                    self.assertFalse(ini.exists(), "configure made a settings file the administrator had deleted")
                else:
                    self.assertEqual(ini.stat().st_mode & 0o777, wanted_mode)

    def test_interrupted_move_is_put_back(self):
        """preinst stops half way through a move; the abandoned installation
        (postrm abort-install) leaves the program's folder as it was and the
        settings folder gone."""
        for name, failing, kind in INTERRUPTED_MOVE_CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                machine = Machine(folder)
                shared = machine.folder / "shared-sys.txt"
                shared.write_text("127.0.0.1\n")
                if kind == "link":
                    (machine.old / "sys.txt").symlink_to(shared)
                else:
                    (machine.old / "sys.txt").write_text("127.0.0.1\n")
                result = machine.run("preinst", "install", STUB_FAIL=failing)
                self.assertNotEqual(result.returncode, 0, "the stub did not fail: the case proves nothing")
                moved = machine.etc / ".moved-by-preinst"
                self.assertIn("sys.txt", moved.read_text() if moved.exists() else "",
                              "preinst started a move it had not noted")
                result = machine.run("postrm", "abort-install")
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual((machine.old / "sys.txt").read_text(), "127.0.0.1\n")
                self.assertEqual((machine.old / "sys.txt").is_symlink(), kind == "link")
                if machine.etc.exists():
                    self.fail(f"left behind: {sorted(os.listdir(machine.etc))}")

    def test_note_that_cannot_be_written_moves_nothing(self):
        """A full disk refuses the note: the files stay where 1.0.0 reads them."""
        with tempfile.TemporaryDirectory() as folder:
            machine = Machine(folder)
            (machine.old / "banco.txt").write_text("beleza\n")
            (machine.etc / ".moved-by-preinst").mkdir(parents=True)  # no file can be written there
            result = machine.run("preinst", "install")
            self.assertNotEqual(result.returncode, 0)
            self.assertTrue((machine.old / "banco.txt").exists(), "banco.txt moved without a note")
            self.assertFalse((machine.etc / "banco.txt").exists())


if __name__ == "__main__":
    unittest.main()
