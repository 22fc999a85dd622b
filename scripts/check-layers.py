#!/usr/bin/env python3
"""Checks the include rules of src/: layers reach down only, and no units
include each other in a circle.

A unit is a file pair (UPontoPartida.h/.cpp) with its form
(UPontoPartida.ui). Its layer is its folder's: platform < data < session <
screens/base < stations, monitoring, registers, reports < shell. A file may
include headers of its own layer and of the layers below it. The screens of
that one layer's folders open one another through the session: none includes
a screen unit (U*.h) of another folder.

Every file under the src folder is read, whatever its name (an .inl or .cc
included by a unit holds includes too), except binary ones. Its text is read
as the preprocessor's first phases read it, so that no spelling hides an
include: continued lines are joined, comments dropped (string and character
literals kept whole), "%:" taken for "#"; #include, #include_next, #import
and an imported header unit all count. An include whose operand is a macro
cannot be checked and is refused: write the file's name. Conditional
compilation is not evaluated: an include inside "#if 0" is checked all the
same. A file that is not UTF-8 is named (the compiler reads sources as
UTF-8) and read byte by byte all the same.

Includes are resolved as the compiler resolves them: "quoted" first beside
the including file, then in the src folder; <angled> in the src folder
only; ".." and links followed. A form's (.ui) promoted widgets
(<customwidget><header>), <includes> and <includehints> count as includes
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
# On a line of text already freed of comments and continuations.
DIRECTIVE = re.compile(r"^[ \t\f\v]*(?:#|%:)[ \t\f\v]*(?:include_next|include|import)\b[ \t\f\v]*(.*)$",
                       re.MULTILINE)
HEADER_UNIT = re.compile(r'^[ \t\f\v]*(?:export[ \t\f\v]+)?import[ \t\f\v]*([<"].*)$', re.MULTILINE)
HEADER_NAME = re.compile(r'"([^"\n]+)"|<([^>\n]+)>')
RAW_STRING = re.compile(r'"([^()\\ \t\n]{0,16})\(')
RAW_PREFIX = re.compile(r"(?<![\w])(?:u8|u|U|L)?R$")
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


def without_comments(text):
    """The text with continued lines joined and each comment made one space;
    string and character literals (raw strings too) are kept whole, so that
    a "/*" inside one opens no comment."""
    text = re.sub(r"\\[ \t]*\r?\n", "", text)
    kept, position, length = [], 0, len(text)
    while position < length:
        character = text[position]
        following = text[position:position + 2]
        if following == "//":
            end = text.find("\n", position)
            position = length if end < 0 else end
            kept.append(" ")
        elif following == "/*":
            end = text.find("*/", position + 2)
            position = length if end < 0 else end + 2
            kept.append(" ")
        elif character in "\"'":
            raw = None
            if character == '"' and RAW_PREFIX.search(text, max(0, position - 3), position):
                raw = RAW_STRING.match(text, position)
            start = position
            if raw:
                end = text.find(")" + raw.group(1) + '"', raw.end())
                position = length if end < 0 else end + len(raw.group(1)) + 2
            elif character == "'" and digit_separator(text, position):
                position += 1
            else:
                position += 1
                while position < length and text[position] not in (character, "\n"):
                    position += 2 if text[position] == "\\" else 1
                position += 1
            kept.append(text[start:position])
        else:
            kept.append(character)
            position += 1
    return "".join(kept)


def digit_separator(text, position):
    """Whether the ' at position separates digits (1'000) rather than opens a character."""
    start = position
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] in "_."):
        start -= 1
    return start < position and (text[start].isdigit() or text[start] == ".")


def source_text(path, relative, problems):
    """The file's text, or None for a binary file. One that is not UTF-8 is a
    problem (the compiler reads sources as UTF-8), and is read byte by byte."""
    data = path.read_bytes()
    if b"\0" in data[:8192]:
        return None
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        problems.append(f"{relative}: not UTF-8, as the compiler reads it: save it as UTF-8")
        return data.decode("latin-1")


def included_names(path, relative, problems):
    """(name, quoted) of each include of a source file, or of each header a
    form names, promoted widgets', <includes> and <includehints> alike (the
    generated ui_*.h finds them through the include path only); a name of
    None for an include whose operand is a macro, with the operand."""
    if path.suffix == ".ui":
        names = []
        for element in ElementTree.parse(path).getroot().iter():
            if element.tag in ("header", "include", "includehint") and element.text and element.text.strip():
                names.append((element.text.strip(), False))
        return names
    text = source_text(path, relative, problems)
    if text is None:
        return []
    text = without_comments(text)
    names = []
    for operand in DIRECTIVE.findall(text) + HEADER_UNIT.findall(text):
        header = HEADER_NAME.match(operand)
        if header:
            names.append((header.group(1) or header.group(2), header.group(1) is not None))
        else:
            names.append((None, operand.strip()))
    return names


def main():
    source = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent / "src")
    source = pathlib.Path(os.path.realpath(source))
    problems = []
    graph = {}
    files = sorted(p for p in source.rglob("*") if p.is_file())
    for path in files:
        relative = path.relative_to(source).as_posix()
        own_layer = layer_of(relative)
        if own_layer is None:
            problems.append(f"{relative}: folder belongs to no layer")
            continue
        unit = unit_of(relative)
        graph.setdefault(unit, set())
        try:
            names = included_names(path, relative, problems)
        except (OSError, ElementTree.ParseError) as error:
            problems.append(f"{relative}: cannot be read: {error}")
            continue
        for name, quoted in names:
            if name is None:
                operand = quoted
                problems.append(f"{relative}: #include {operand} cannot be checked: write the file's name")
                continue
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
