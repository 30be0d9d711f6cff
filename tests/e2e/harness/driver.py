"""The command line of every end-to-end driver: its options by name, then unittest's own (test
names, -k PATTERN, -v); and one line, with a non-zero exit, where it cannot run."""

import argparse
import os
import sys
import unittest

# CTest counts this exit code as "skipped" where a test is registered with SKIP_RETURN_CODE 77:
# only for what a CI machine may lack (root, a mount namespace), never for a missing package.
CANNOT_RUN_HERE = 77


class _Parser(argparse.ArgumentParser):
    def error(self, message):
        self.exit(2, f"{self.prog}: {message} (--help lists the options)\n")


def parser(doc):
    """An argument parser whose help is the driver's docstring, and whose complaint about the
    command line is one line."""
    return _Parser(description=doc, formatter_class=argparse.RawDescriptionHelpFormatter)


def add_programs(argument_parser, viewer="the tintflux program",
                 render="the tintflux-render program"):
    """--viewer and --render, which most drivers take."""
    argument_parser.add_argument("--viewer", required=True, help=viewer)
    argument_parser.add_argument("--render", required=True, help=render)


# The options that name a file the driver runs or reads: one that is not there is said in one line,
# before any test starts and fails on it.
FILE_OPTIONS = ("viewer", "render", "exe", "render_exe", "scr", "probe", "preview_host",
                "seat_module", "deb", "zip")


def parse(argument_parser):
    """(the driver's options, what is left for unittest)."""
    options, rest = argument_parser.parse_known_args()
    for name in FILE_OPTIONS:
        path = getattr(options, name, None)
        if path is not None and not os.path.isfile(path):
            argument_parser.exit(2, f"{argument_parser.prog}: --{name.replace('_', '-')} {path}: "
                                    "no such file\n")
    return options, rest


def program():
    return os.path.basename(sys.argv[0])


def fail_without(missing):
    """Ends the run with one line when tools it needs are missing: scripts/setup.sh installs
    them all, so their absence is a failure, not a skip."""
    if missing:
        print(f"{program()}: needs {', '.join(missing)} (scripts/setup.sh installs them)",
              file=sys.stderr)
        sys.exit(1)


def cannot_run_here(reason):
    print(f"{program()}: skipped: {reason}", file=sys.stderr)
    sys.exit(CANNOT_RUN_HERE)


def run_tests(unittest_args, verbosity=1):
    """Runs the tests of the __main__ module and exits 0 only if all of them passed."""
    result = unittest.main(argv=[sys.argv[0], *unittest_args], exit=False,
                           verbosity=verbosity).result
    sys.exit(0 if result.wasSuccessful() else 1)
