"""The number of patterns, read from its one definition in the code, so that a new pattern changes
no driver: press PATTERN_COUNT shows pattern 0 again with its fresh palette."""
import os
import re

_DEFINITION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "src",
                           "patterns", "pattern_generator.h")

with open(_DEFINITION, encoding="utf-8") as _header:
    PATTERN_COUNT = int(re.search(r"constexpr int PATTERN_COUNT = (\d+);", _header.read())[1])
