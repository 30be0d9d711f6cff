"""What an installation of tintflux holds, and where the source tree is."""

import os

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(
    os.path.abspath(__file__)))))
ICON_SIZES = (16, 32, 48, 64, 128, 256)

# What every installation holds, relative to its prefix.
INSTALLED = {
    "bin/tintflux",
    "bin/tintflux-render",
    "share/applications/tintflux.desktop",
    "share/metainfo/org.tintflux.Tintflux.metainfo.xml",
    "share/man/man1/tintflux.1.gz",
    "share/man/man1/tintflux-render.1.gz",
    "share/doc/tintflux/README.md",
    "share/doc/tintflux/CONTRIBUTING.md",
    "libexec/xscreensaver/tintflux",
    "share/xscreensaver/config/tintflux.xml",
    *(f"share/icons/hicolor/{n}x{n}/apps/tintflux.png" for n in ICON_SIZES),
}
# The pages the README links to, and their pictures.
INSTALLED |= {os.path.join("share/doc/tintflux", os.path.relpath(os.path.join(folder, name), SOURCE))
              for folder, _, names in os.walk(os.path.join(SOURCE, "docs")) for name in names}
# The Debian package has the licence in its copyright file, beside Debian's changelog.
INSTALLED_BY_CMAKE = INSTALLED | {"share/doc/tintflux/LICENSE"}
INSTALLED_BY_DEB = INSTALLED | {"share/doc/tintflux/copyright", "share/doc/tintflux/changelog.gz"}


def files_under(root):
    return {os.path.relpath(os.path.join(folder, name), root)
            for folder, _, names in os.walk(root) for name in names}
