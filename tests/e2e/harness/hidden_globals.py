"""A client's environment in which the viewer does not see some of the compositor's globals, as
on a compositor that does not offer them: tests/e2e/hidden_globals.c, preloaded."""


def hiding(env, shim, everywhere=(), from_program=()):
    """`env` with the preloaded `shim` hiding the interfaces `everywhere` from every registry in
    the process, and `from_program` from the program's own alone (SDL and the graphics driver
    still see them)."""
    # A sanitized viewer wants its run-time loaded first; the shim has none of its own.
    asan = ":".join(option for option in (env.get("ASAN_OPTIONS"), "verify_asan_link_order=0")
                    if option)
    return dict(env, LD_PRELOAD=shim, ASAN_OPTIONS=asan,
                TINTFLUX_HIDDEN_GLOBALS=",".join(everywhere),
                TINTFLUX_HIDDEN_FROM_PROGRAM_GLOBALS=",".join(from_program))
