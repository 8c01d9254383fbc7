#version 450 core
// Paper material "Rich": the standard paper with stronger gloss and occlusion in the grooves.
#define PAPER_RICH 1
#include "paper_surface.glsl"
