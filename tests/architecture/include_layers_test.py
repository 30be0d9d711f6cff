#!/usr/bin/env python3
"""Every include goes downward: each folder of src/ (each platform/ door header on its own)
includes, in the sources the Linux build compiles, only folders of layers below its own in LAYERS.
Prints the layers with what each folder includes; --source names the tree."""

import argparse
import collections
import os
import re
import sys

BRANCH = re.compile(r"\s*#\s*(ifdef|ifndef|if|elif|else|endif)\b(.*)")
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')

# The layers of src/, the lowest first. A folder includes only folders of the layers below its
# own: those of one layer are peers and include none of each other. A new folder takes its place
# here, and an include that would go against the order fails, however unrelated the folders were.
LAYERS = [
    # What every part may use: the command line's parsing, our layer's Win32 types.
    ["command_line", "platform/portable"],
    ["platform/dib_layout.h"],
    # Our Win32-style layer, from the bottom up.
    ["platform/portable/gdi"],
    ["platform/portable/display"],
    ["platform/portable/user"],
    # The door to the display services, and what the system offers beside them.
    ["platform/win32.h"],
    ["platform/portable/system"],
    ["platform/portable/posix"],
    # The display drivers, peers behind the display interface, and what some of them share.
    ["platform/portable/drivers/presenting"],
    ["platform/portable/drivers/x11", "platform/portable/drivers/wayland"],
    ["platform/portable/drivers/canvas", "platform/portable/drivers/headless",
     "platform/portable/drivers/sdl"],
    # How a program's main starts it on a display.
    ["platform/portable/startup"],
    # The program, above the platform.
    ["imaging"],
    ["patterns", "pictures"],
    ["window"],
    ["app"],
    # The front ends, peers.
    ["render", "screensaver", "web"],
    ["viewer"],
]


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


def against_the_order(edges, layer_of):
    """Every include of the graph that does not go to a lower layer, and every folder the layers
    do not name, as messages."""
    faults = [f"{here} is in none of the LAYERS of {os.path.basename(__file__)}"
              for here in sorted(edges) if here not in layer_of]
    for here in sorted(set(edges) & set(layer_of)):
        for there in sorted(edges[here]):
            if there in layer_of and layer_of[there] >= layer_of[here]:
                kind = "a peer" if layer_of[there] == layer_of[here] else "a higher layer"
                faults.append(f"{here} includes {there}, {kind}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the src/ folder")
    edges = include_graph(parser.parse_args().source)
    layer_of = {folder: number for number, layer in enumerate(LAYERS) for folder in layer}
    for number, layer in enumerate(LAYERS):
        for folder in layer:
            if folder in edges:
                print(number, folder, "->", " ".join(sorted(edges[folder])))
    absent = sorted(set(layer_of) - set(edges))
    if absent:
        print("declared, not in the tree:", " ".join(absent))
    faults = against_the_order(edges, layer_of)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
