"""What a running process has mapped, from /proc: for the checks that our own shared-memory
buffers carry the picture, that no OpenGL, EGL or Mesa driver library came into it (nor the LLVM
that Mesa's drivers bring, which no library lets go of), and how much of it is resident."""
import re

_GRAPHICS = re.compile(r"/lib(EGL|GL|GLX|GLESv2|GLdispatch)[._]|_dri\.so|/libLLVM")


def mapped(pid):
    """The names of what the process has mapped (a file's path, "/memfd:NAME (deleted)")."""
    with open(f"/proc/{pid}/maps") as f:
        return [(line.split(maxsplit=5)[5:] or [""])[0].strip() for line in f]


def graphics_libraries(pid):
    """The OpenGL, EGL and Mesa driver libraries the process has mapped."""
    return {name for name in mapped(pid) if _GRAPHICS.search(name)}


def resident_kib(pid):
    """The process's resident memory now, in KiB."""
    with open(f"/proc/{pid}/status") as f:
        return next(int(line.split()[1]) for line in f if line.startswith("VmRSS:"))


def sanitized(pid):
    """Whether the process runs with AddressSanitizer, whose shadow memory is resident too."""
    return any("libasan" in name for name in mapped(pid))
