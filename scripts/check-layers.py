#!/usr/bin/env python3
"""Checks the include rules of src/: layers reach down only, and no units
include each other in a circle.

A unit is a file pair (UPontoPartida.h/.cpp) with its form
(UPontoPartida.ui). Its layer is its folder's: platform < data < session <
screens/base < stations, monitoring, registers, reports < shell. A file may
include headers of its own layer and of the layers below it. The screens of
that one layer's folders open one another through the session: none includes
a screen unit (U*.h) of another folder.

Includes are resolved as the compiler resolves them, so that no spelling
hides one: "quoted" first beside the including file, then in the src
folder; <angled> in the src folder only; ".." and links followed. A form's
promoted widgets (<customwidget><header>) and <includes> count as includes
of its unit: uic writes them into the generated ui_*.h, which finds them in
the src folder. Includes that resolve outside the src folder (Qt, the standard
library, generated files) are not checked.

Usage: check-layers.py [src folder]; exits 1 and names every offending
include or circle.
"""

import os
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

LAYERS = [
    ("platform", 0),
    ("data", 1),
    ("session", 2),
    ("screens", 3),
    ("stations", 4),
    ("monitoring", 4),
    ("registers", 4),
    ("reports", 4),
    ("shell", 5),
]
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"\n]+)"|<([^>\n]+)>)', re.MULTILINE)
SCREEN_UNIT = re.compile(r"^U[A-Z]\w*\.h$")
WORKING_SCREENS = 4


def top_folder(relative):
    return relative.split("/", 1)[0]


def layer_of(relative):
    top = relative.split("/", 1)[0]
    for folder, rank in LAYERS:
        if top == folder:
            return rank
    return None


def unit_of(relative):
    return relative.rsplit(".", 1)[0]


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the groups of units that reach each other."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for root in sorted(graph):
        if root in index:
            continue
        work = [(root, iter(sorted(graph[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter
                    counter += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == node:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))
    return groups


def resolve(source, including_folder, name, quoted):
    """The file of src/ an include names, relative to src/, or None."""
    folders = ([including_folder] if quoted else []) + [source]
    for folder in folders:
        candidate = pathlib.Path(os.path.realpath(folder / name))
        if candidate.is_file():
            try:
                return candidate.relative_to(source).as_posix()
            except ValueError:
                return None  # outside src/
    return None


def included_names(path):
    """(name, quoted) of each #include of a source file, or of each header a
    form names, promoted widgets' and <includes> alike (the generated
    ui_*.h finds them through the include path only)."""
    if path.suffix == ".ui":
        names = []
        for element in ElementTree.parse(path).getroot().iter():
            if element.tag in ("header", "include") and element.text and element.text.strip():
                names.append((element.text.strip(), False))
        return names
    return [(quoted or angled, bool(quoted)) for quoted, angled in INCLUDE.findall(path.read_text(encoding="utf-8"))]


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    source = pathlib.Path(os.path.realpath(source))
    problems = []
    graph = {}
    files = sorted(p for p in source.rglob("*") if p.suffix in (".h", ".cpp", ".ui"))
    for path in files:
        relative = path.relative_to(source).as_posix()
        own_layer = layer_of(relative)
        if own_layer is None:
            problems.append(f"{relative}: folder belongs to no layer")
            continue
        unit = unit_of(relative)
        graph.setdefault(unit, set())
        for name, quoted in included_names(path):
            included = resolve(source, path.parent, name, quoted)
            if included is None:
                continue  # generated or outside src/
            shown = included if included == name else f"{included} (as {name})"
            included_layer = layer_of(included)
            if included_layer is not None and included_layer > own_layer:
                problems.append(f"{relative}: includes {shown}, a layer above its own")
            elif (
                own_layer == WORKING_SCREENS
                and included_layer == WORKING_SCREENS
                and top_folder(included) != top_folder(relative)
                and SCREEN_UNIT.match(included.rsplit("/", 1)[-1])
            ):
                problems.append(f"{relative}: includes {shown}, a screen of another folder: open it through the session")
            target = unit_of(included)
            if target != unit:
                graph[unit].add(target)
    for group in strongly_connected(graph):
        problems.append("units include each other in a circle: " + ", ".join(group))
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{len(files)} files: every include reaches down or sideways, no screen of another folder, no circles")
    return 0


if __name__ == "__main__":
    sys.exit(main())
