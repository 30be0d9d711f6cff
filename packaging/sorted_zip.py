#!/usr/bin/env python3
"""Rewrites a zip file with its members in name order, and without the owner's user and group
ids that CPack records beside each: CPack packs the members in the order the file system lists
them, which differs from one machine to another, as the builder's ids do. Each member keeps its
name, time, permissions and contents.

usage: sorted_zip.py ZIP"""

import os
import sys
import zipfile


def main(path):
    with zipfile.ZipFile(path) as packed:
        members = [(info, packed.read(info))
                   for info in sorted(packed.infolist(), key=lambda info: info.filename)]
    rewritten = path + ".sorting"
    with zipfile.ZipFile(rewritten, "w") as output:
        for info, data in members:
            info.extra = b""  # the owner's ids, and the time again
            output.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9)
    os.replace(rewritten, path)


if __name__ == "__main__":
    main(sys.argv[1])
