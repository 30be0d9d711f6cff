// Fills a paletted image with one of the numbered patterns: per pixel an integer value from the
// pixel's offset to the image centre (for the noise patterns also from the random stream), of which
// the low byte is stored as the pixel's palette index.
#pragma once

class Graph;

// The viewer shows the patterns 0 ... PATTERN_COUNT - 1 in turn.
constexpr int PATTERN_COUNT = 44;

// Draws pattern number `pattern` into `image` through its GetWidth, GetHeight and index SetPixel.
// -1 is a blank image; numbers outside -1 ... 43 give noise. Always returns 0.
int GeneratePattern(int pattern, Graph* image);
