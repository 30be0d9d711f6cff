#!/usr/bin/env python3
"""Every include goes downward: the folders of src/ (each platform/ door header on its own), linked
by their sources' #include lines as the Linux build compiles them, must form no cycle. Prints the
layers, the lowest first, a folder one above the highest it includes; --source names the tree."""

import argparse
import collections
import os
import re
import sys

BRANCH = re.compile(r"\s*#\s*(ifdef|ifndef|if|elif|else|endif)\b(.*)")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def node(path):
    """The folder of a path below src/; the headers of src/platform/ are nodes of their own."""
    folder = os.path.dirname(path)
    return path if folder == "platform" else folder


def included(source_path):
    """The quoted includes that a Linux build of the file reads: not those of the Windows or the
    Emscripten branch of an #if."""
    compiled = []  # for each open #if: whether its branch counts
    with open(source_path, errors="replace") as f:
        for line in f:
            branch = BRANCH.match(line)
            if branch:
                kind, condition = branch.groups()
                if kind in ("if", "ifdef"):
                    compiled.append(not ("_WIN32" in condition or "EMSCRIPTEN" in condition))
                elif kind == "ifndef":
                    compiled.append(True)
                elif kind == "else" and compiled:
                    compiled[-1] = not compiled[-1]
                elif kind == "endif" and compiled:
                    compiled.pop()
                continue
            found = INCLUDE.match(line)
            if found and all(compiled):
                yield found.group(1)


def include_graph(src):
    edges = collections.defaultdict(set)
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            here = node(os.path.relpath(path, src))
            edges[here]
            for include in included(path):
                for base in (src, folder):
                    if os.path.exists(os.path.join(base, include)):
                        there = node(os.path.relpath(os.path.join(base, include), src))
                        if there != here:
                            edges[here].add(there)
                        break
    return edges


def layers(edges):
    """{node: layer}, or raises ValueError naming a cycle."""
    layer, visiting = {}, []

    def visit(here):
        if here in visiting:
            raise ValueError(" -> ".join(visiting[visiting.index(here):] + [here]))
        if here not in layer:
            visiting.append(here)
            layer[here] = max((visit(there) + 1 for there in edges[here]), default=0)
            visiting.pop()
        return layer[here]

    for here in sorted(edges):
        visit(here)
    return layer


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the src/ folder")
    src = parser.parse_args().source
    try:
        found = layers(include_graph(src))
    except ValueError as cycle:
        print(f"an include goes upward: {cycle}", file=sys.stderr)
        return 1
    for number in sorted(set(found.values())):
        print(number, " ".join(sorted(n for n, at in found.items() if at == number)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
