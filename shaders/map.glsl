#version 450 core
// Paper material "Standard".
#define PAPER_RICH 0
#include "paper_surface.glsl"
