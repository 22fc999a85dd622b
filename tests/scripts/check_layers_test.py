#!/usr/bin/env python3
"""scripts/check-layers.py on small source trees: every way of spelling an
include the compiler follows is checked, and a form's promoted widgets count
as includes of its unit."""

import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECK = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check-layers.py"


def form(*headers, includes=()):
    widgets = "".join(f"<customwidget><class>W{i}</class><extends>QPushButton</extends><header>{header}</header>"
                      "</customwidget>" for i, header in enumerate(headers))
    included = "".join(f'<include location="local">{header}</include>' for header in includes)
    return (f'<?xml version="1.0"?><ui version="4.0"><class>Tela</class><customwidgets>{widgets}</customwidgets>'
            f"<includes>{included}</includes></ui>")


# A tree whose every include is allowed, in all the spellings the others
# below turn against it.
CLEAN = {
    "platform/widgets/Botao.h": "#pragma once\n#include <QPushButton>\n",
    "platform/widgets/Botao.cpp": '#include "Botao.h"\n',
    "screens/base/UModelo.h": '#include "platform/widgets/Botao.h"\n',
    "stations/UPontoPartida.h": '#include "screens/base/UModelo.h"\n#include <memory>\n',
    "stations/UPontoPartida.cpp": '#include "UPontoPartida.h"\n#include "../platform/widgets/Botao.h"\n'
                                  "#include <platform/widgets/Botao.h>\n#include \"ui_UPontoPartida.h\"\n",
    "stations/UPontoPartida.ui": form("platform/widgets/Botao.h", "QtCharts/QChartView",
                                      includes=["screens/base/UModelo.h"]),
    "stations/UEncaminhamento.h": '#include "UPontoPartida.h"\n',
    "shell/UOrdemProducao.h": '#include "stations/UPontoPartida.h"\n',
    "shell/frmLogin.h": "#pragma once\n",
    "shell/BotaoComFigura.h": '#include "platform/widgets/Botao.h"\n',
}

# name, files changed or added, a text the check must print (None: passes).
UPWARD = "stations/UPontoPartida.cpp: includes shell/frmLogin.h"
CASES = [
    ("clean tree", {}, None),
    ("a layer above through ..", {"stations/UPontoPartida.cpp": '#include "../shell/UOrdemProducao.h"\n'},
     "stations/UPontoPartida.cpp: includes shell/UOrdemProducao.h (as ../shell/UOrdemProducao.h)"),
    ("a layer above in angle brackets", {"stations/UPontoPartida.h": "#include <shell/frmLogin.h>\n"},
     "stations/UPontoPartida.h: includes shell/frmLogin.h"),
    ("a layer above through a lower folder and ..",
     {"stations/UPontoPartida.cpp": '#include "platform/../shell/BotaoComFigura.h"\n'},
     "includes shell/BotaoComFigura.h (as platform/../shell/BotaoComFigura.h)"),
    ("a widget of a layer above promoted in a form",
     {"stations/UPontoPartida.ui": form("platform/widgets/Botao.h", "shell/BotaoComFigura.h")},
     "stations/UPontoPartida.ui: includes shell/BotaoComFigura.h"),
    ("a header of a layer above among a form's includes",
     {"stations/UPontoPartida.ui": form("platform/widgets/Botao.h", includes=["shell/frmLogin.h"])},
     "stations/UPontoPartida.ui: includes shell/frmLogin.h"),
    ("a header of a layer above among a form's include hints",
     {"stations/UPontoPartida.ui": form("platform/widgets/Botao.h").replace(
         "<includes>", "<includehints><includehint>shell/frmLogin.h</includehint></includehints><includes>")},
     "stations/UPontoPartida.ui: includes shell/frmLogin.h"),
    ("a circle closed by an include beside the file",
     {"stations/UPontoPartida.cpp": '#include "UEncaminhamento.h"\n'},
     "units include each other in a circle: stations/UEncaminhamento, stations/UPontoPartida"),
    # The spellings the preprocessor reads as an include, by its first phases.
    ("a directive continued on the next line", {"stations/UPontoPartida.cpp": '#include \\\n"shell/frmLogin.h"\n'},
     UPWARD),
    ("a comment in place of the space", {"stations/UPontoPartida.cpp": '#/**/include "shell/frmLogin.h"\n'}, UPWARD),
    ("a comment before the name", {"stations/UPontoPartida.cpp": '# include /* x */ "shell/frmLogin.h"\n'}, UPWARD),
    ("#import", {"stations/UPontoPartida.cpp": '#import "shell/frmLogin.h"\n'}, UPWARD),
    ("#include_next", {"stations/UPontoPartida.cpp": '#include_next "shell/frmLogin.h"\n'}, UPWARD),
    ("%: for #", {"stations/UPontoPartida.cpp": '%:include "shell/frmLogin.h"\n'}, UPWARD),
    ("a header unit imported", {"stations/UPontoPartida.cpp": 'export import <shell/frmLogin.h>;\n'}, UPWARD),
    ("a macro for the name", {"stations/UPontoPartida.cpp": '#define UP "shell/frmLogin.h"\n#include UP\n'},
     "stations/UPontoPartida.cpp: #include UP cannot be checked: write the file's name"),
    # Comments go, literals stay: what looks like a comment inside one opens none.
    ("includes inside comments are none", {"stations/UPontoPartida.cpp": '/* #include "shell/frmLogin.h" */\n'
                                                                         '// #include "shell/frmLogin.h"\n'}, None),
    ("a comment's opening inside a string", {"stations/UPontoPartida.cpp": 'auto s = "/*";\n'
                                                                           '#include "shell/frmLogin.h"\n'}, UPWARD),
    ("a raw string with a quote", {"stations/UPontoPartida.cpp": 'auto s = R"x(" /*)x";\n'
                                                                 '#include "shell/frmLogin.h"\n'}, UPWARD),
    ("digit separators are no characters", {"stations/UPontoPartida.cpp": "int n = 1'000'000; // '/*'\n"
                                                                          '#include "shell/frmLogin.h"\n'}, UPWARD),
    ("a file that is not UTF-8", {"stations/UPontoPartida.cpp": b'// Produ\xe7\xe3o\n#include "shell/frmLogin.h"\n'},
     UPWARD),
    ("a file that is not UTF-8 is named", {"stations/UPontoPartida.cpp": b'// Produ\xe7\xe3o\n'},
     "stations/UPontoPartida.cpp: not UTF-8"),
    ("a binary file among the sources", {"shell/logo.png": b"\x89PNG\r\n\x1a\n\x00\x00#include \"x\"\xff\n"}, None),
] + [
    # Files of any other name the compiler includes.
    (f"a {extension} file included by a unit",
     {f"stations/detalhe{extension}": '#include "shell/frmLogin.h"\n',
      "stations/UPontoPartida.cpp": f'#include "detalhe{extension}"\n'},
     f"stations/detalhe{extension}: includes shell/frmLogin.h")
    for extension in (".inl", ".hpp", ".cc", ".cxx", ".ipp", ".tpp")
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                source = pathlib.Path(folder) / "src"
                for relative, text in {**CLEAN, **changes}.items():
                    (source / relative).parent.mkdir(parents=True, exist_ok=True)
                    if isinstance(text, bytes):
                        (source / relative).write_bytes(text)
                    else:
                        (source / relative).write_text(text)
                result = subprocess.run([sys.executable, str(CHECK), str(source)], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertNotIn("Traceback", result.stderr)
                    self.assertIn(expected, result.stdout)


if __name__ == "__main__":
    unittest.main()
