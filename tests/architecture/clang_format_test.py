#!/usr/bin/env python3
"""Every C++ file of the tree (src/, tests/, bench/) follows the .clang-format at its top: names
each file that does not, with the command that mends it. --source names the tree, --clang-format
the program (the version the tree is formatted with, clang-format 14)."""

import argparse
import os
import subprocess
import sys

FOLDERS = ("src", "tests", "bench")
CPP = (".cpp", ".h", ".cpp.in", ".h.in")
SKIPPED = {"node_modules"}


def cpp_files(root):
    for top in FOLDERS:
        for folder, subfolders, names in os.walk(os.path.join(root, top)):
            subfolders[:] = sorted(d for d in subfolders if d not in SKIPPED)
            yield from (os.path.join(folder, n) for n in sorted(names) if n.endswith(CPP))


def off_format(clang_format, root, path):
    """Whether clang-format would change the file. A .in template is read as the C++ it becomes."""
    with open(path, "rb") as f:
        text = f.read()
    name = path[: -len(".in")] if path.endswith(".in") else path
    result = subprocess.run(
        [clang_format, "--style=file", f"--assume-filename={name}"],
        input=text, capture_output=True, cwd=root, check=True)
    return result.stdout != text


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--source", required=True, help="the top of the tree")
    parser.add_argument("--clang-format", required=True, help="the clang-format program")
    options = parser.parse_args()
    files = list(cpp_files(options.source))
    if not files:
        print(f"no C++ files under {options.source}", file=sys.stderr)
        return 1
    off = [p for p in files if off_format(options.clang_format, options.source, p)]
    for path in off:
        print(f"off .clang-format: {os.path.relpath(path, options.source)}"
              f" (clang-format -i {os.path.relpath(path, options.source)})", file=sys.stderr)
    print(f"{len(files) - len(off)} of {len(files)} C++ files follow .clang-format")
    return 1 if off else 0


if __name__ == "__main__":
    sys.exit(main())
