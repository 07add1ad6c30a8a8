#!/usr/bin/env python3
"""Checks the include direction between modules.

Reads every #include "..." of src/ and game/ and fails, naming file and line,
on an include of a module that the table in layout.txt does not allow, on an
include that names no module, and on a cycle in the table or between modules.
A module may be a sub-folder ("game/core/entities"); the longest name in the
table wins. An allowed name also allows its sub-folders. An allowed name
marked "^" is an include upwards that the table permits by name; it is left
out of the cycle checks.
Usage: check_layout.py [repository root]
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Headers generated into the build folder.
GENERATED = {"BuildInfo.h"}


def read_table(path):
    """{module: {allowed module: True when it is an upward include}}."""
    table = {}
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        name, _, allowed = line.partition(":")
        table[name.strip()] = {a.lstrip("^"): a.startswith("^") for a in allowed.split()}
    return table


def game_module(parts, table):
    """The longest game module naming the folders of `parts` (file name last)."""
    for depth in range(len(parts) - 1, 1, -1):
        name = "/".join(parts[:depth])
        if name in table:
            return name
    return None


def module_of(path, table):
    """The module a repository path ("src/gui/TWindow.h") belongs to."""
    parts = path.split("/")
    if parts[0] == "src" and len(parts) > 2:
        return parts[1] if parts[1] in table else None
    if parts[0] == "game" and len(parts) > 2:
        return game_module(parts, table)
    return None


def target_of(include, table):
    """The module an include names ("gui/TWindow.h" -> gui)."""
    parts = include.split("/")
    if parts[0] == "game" and len(parts) > 2:
        found = game_module(parts, table)
        if found:
            return found
    if len(parts) > 1 and parts[0] in table:
        return parts[0]
    return None


def allowance(allowed, target):
    """None when `allowed` does not allow `target`, else whether it is upward."""
    for name, upward in allowed.items():
        if target == name or target.startswith(name + "/"):
            return upward
    return None


def one_way(graph):
    """The graph without its upward edges."""
    return {node: {n for n, up in edges.items() if not up} for node, edges in graph.items()}


def find_cycle(graph):
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    table = read_table(os.path.join(root, "tools", "layout.txt"))
    errors = []
    for name, allowed in table.items():
        for other in allowed:
            if other not in table and not any(m.startswith(other + "/") for m in table):
                errors.append(f"layout.txt: {name} allows the unknown module {other}")
    cycle = find_cycle(one_way(table))
    if cycle:
        errors.append("layout.txt: the table has a cycle: " + " -> ".join(cycle))

    used = {}
    for top in ("src", "game"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in sorted(files):
                if not file.endswith((".h", ".hpp", ".c", ".cpp", ".cc")):
                    continue
                path = os.path.relpath(os.path.join(folder, file), root).replace(os.sep, "/")
                module = module_of(path, table)
                if module is None:
                    errors.append(f"{path}: in no module of layout.txt")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        include = match.group(1)
                        if include in GENERATED:
                            continue
                        target = target_of(include, table)
                        if target is None:
                            errors.append(f"{path}:{number}: \"{include}\" names no module")
                        elif target != module:
                            upward = allowance(table[module], target)
                            if upward is None:
                                errors.append(f"{path}:{number}: {module} may not include {target} (\"{include}\")")
                            else:
                                used.setdefault(module, {})[target] = upward
    cycle = find_cycle(one_way(used))
    if cycle:
        errors.append("modules include each other: " + " -> ".join(cycle))
    for error in errors:
        print(error)
    if errors:
        print(f"{len(errors)} layout error(s)")
        return 1
    print(f"layout ok: {len(table)} modules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
