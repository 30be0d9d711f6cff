// The number of patterns, read from its one definition in the code, so that a new pattern changes
// no test: press PATTERN_COUNT shows pattern 0 again with its fresh palette.
import { readFileSync } from 'node:fs';

const DEFINITION = new URL('../../src/patterns/pattern_generator.h', import.meta.url);

export const PATTERN_COUNT = Number(
  /constexpr int PATTERN_COUNT = (\d+);/.exec(readFileSync(DEFINITION, 'utf8'))[1]);
