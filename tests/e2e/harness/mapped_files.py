"""What a running process has mapped, from /proc: for the checks that our own shared-memory
buffers carry the picture and that no OpenGL, EGL or Mesa driver library came into it."""
import re

_GRAPHICS = re.compile(r"/lib(EGL|GL|GLX|GLESv2|GLdispatch)[._]|_dri\.so")


def mapped(pid):
    """The names of what the process has mapped (a file's path, "/memfd:NAME (deleted)")."""
    with open(f"/proc/{pid}/maps") as f:
        return [(line.split(maxsplit=5)[5:] or [""])[0].strip() for line in f]


def graphics_libraries(pid):
    """The OpenGL, EGL and Mesa driver libraries the process has mapped."""
    return {name for name in mapped(pid) if _GRAPHICS.search(name)}
