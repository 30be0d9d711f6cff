"""What the end-to-end drivers in tests/e2e/ share: the sessions they run the programs in (an X
server, a window manager, Weston, a Wine prefix, headless Chromium), a private /tmp, waiting with
a deadline, and independent readers of what the programs show and write."""
