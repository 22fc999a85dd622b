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
    ("a circle closed by an include beside the file",
     {"stations/UPontoPartida.cpp": '#include "UEncaminhamento.h"\n'},
     "units include each other in a circle: stations/UEncaminhamento, stations/UPontoPartida"),
]


class CheckLayersTest(unittest.TestCase):
    def test_cases(self):
        for name, changes, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                source = pathlib.Path(folder) / "src"
                for relative, text in {**CLEAN, **changes}.items():
                    (source / relative).parent.mkdir(parents=True, exist_ok=True)
                    (source / relative).write_text(text)
                result = subprocess.run([sys.executable, str(CHECK), str(source)], capture_output=True, text=True)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                else:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(expected, result.stdout)


if __name__ == "__main__":
    unittest.main()
