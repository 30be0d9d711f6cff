// The program's one pseudo-random stream. It starts from seed 1 and is shared by the window
// placement and every pattern, so a run's windows and pictures are reproducible.
#pragma once

// Advances the stream by one step and returns a value in 0 ... 32767.
int NextRandom();

// Puts the stream back to its start, as at program start. The viewer never calls it; tests and
// tintflux-render do, to replay the viewer's stream from its beginning.
void ResetRandom();
