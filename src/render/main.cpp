// tintflux-render: writes the pictures the viewer saves after each key press, without a window.
#include "render/renderer.h"

int main(int argc, char** argv) { return RunRenderer(argc, argv); }
