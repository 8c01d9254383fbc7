// Dabs per second of libmypaint 1.6 on one thread, the peer that paint_bench is compared with by
// scripts/bench-peer.sh. Paints straight horizontal lines of dabs of one radius and spacing on a
// fixed-size tiled surface, in segments of 24 pixels as paint_bench moves its pen, and prints one
// line: dabs, wall seconds, process CPU seconds and dabs per second.
//
//   mypaint_dabs RADIUS SPACING [SECONDS [WIDTH HEIGHT]]
//
// Set OMP_NUM_THREADS=1 for one thread (the tiled surface renders its tiles with OpenMP).
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <mypaint-brush.h>
#include <mypaint-fixed-tiled-surface.h>

static long long g_dabs = 0;
static MyPaintSurfaceDrawDabFunction g_draw_dab = NULL;

// Counts every dab the brush places and passes it on to the tiled surface.
static int counting_draw_dab(MyPaintSurface* self, float x, float y, float radius, float r, float g, float b,
                             float opaque, float hardness, float alpha_eraser, float aspect_ratio, float angle,
                             float lock_alpha, float colorize) {
    ++g_dabs;
    return g_draw_dab(self, x, y, radius, r, g, b, opaque, hardness, alpha_eraser, aspect_ratio, angle, lock_alpha,
                      colorize);
}

static double seconds_of(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static int parse_positive(const char* text, double* out) {
    char* end = NULL;
    const double v = strtod(text, &end);
    if (end == text || *end != '\0' || !(v > 0) || v > 1e6) return 0;
    *out = v;
    return 1;
}

int main(int argc, char** argv) {
    double radius = 0, spacing = 0, duration = 3, width = 2000, height = 1050;
    if (argc < 3 || argc > 6 || argc == 5 || !parse_positive(argv[1], &radius) || !parse_positive(argv[2], &spacing) ||
        (argc >= 4 && !parse_positive(argv[3], &duration)) ||
        (argc == 6 && (!parse_positive(argv[4], &width) || !parse_positive(argv[5], &height)))) {
        fprintf(stderr, "usage: mypaint_dabs RADIUS SPACING [SECONDS [WIDTH HEIGHT]]\n");
        return 2;
    }
    if (4 * radius > height || 4 * radius > width) {
        fprintf(stderr, "mypaint_dabs: the radius does not fit the surface\n");
        return 2;
    }

    // The library prints a note on stdout whenever rounding leaves a dab's time step a hair below
    // zero (about once a segment): the figures go to the original stdout,
    // the notes nowhere.
    FILE* report = fdopen(dup(STDOUT_FILENO), "w");
    if (!report || !freopen("/dev/null", "w", stdout)) {
        fprintf(stderr, "mypaint_dabs: cannot set up the output\n");
        return 1;
    }

    MyPaintFixedTiledSurface* fixed = mypaint_fixed_tiled_surface_new((int)width, (int)height);
    if (!fixed) {
        fprintf(stderr, "mypaint_dabs: no surface of %.0f x %.0f\n", width, height);
        return 1;
    }
    MyPaintSurface* surface = mypaint_fixed_tiled_surface_interface(fixed);
    g_draw_dab = surface->draw_dab;
    surface->draw_dab = counting_draw_dab;

    MyPaintBrush* brush = mypaint_brush_new();
    mypaint_brush_from_defaults(brush);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_RADIUS_LOGARITHMIC, (float)log(radius));
    // Spacing in pixels: one dab every `spacing` pixels whatever the pressure or the speed.
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_ACTUAL_RADIUS, (float)(radius / spacing));
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_BASIC_RADIUS, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_DABS_PER_SECOND, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_OPAQUE, 1.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_HARDNESS, 0.8f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_SLOW_TRACKING, 0.0f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_H, 0.05f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_S, 0.8f);
    mypaint_brush_set_base_value(brush, MYPAINT_BRUSH_SETTING_COLOR_V, 0.7f);

    const double left = 0.2 * width, right = 0.8 * width, step = 24, dtime = 0.01;
    double x = left, y = 2 * radius;
    const double wall0 = seconds_of(CLOCK_MONOTONIC), cpu0 = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    double wall = 0;
    int stroke_open = 0;
    while (wall < duration) {
        if (!stroke_open) {
            // A new line: the pen lands at the left end, as a painter lifts the brush.
            mypaint_brush_reset(brush);
            mypaint_brush_new_stroke(brush);
            mypaint_surface_begin_atomic(surface);
            mypaint_brush_stroke_to(brush, surface, (float)x, (float)y, 0.0f, 0, 0, dtime);
            mypaint_brush_stroke_to(brush, surface, (float)x, (float)y, 1.0f, 0, 0, dtime);
            mypaint_surface_end_atomic(surface, NULL);
            stroke_open = 1;
        }
        x += step;
        mypaint_surface_begin_atomic(surface);
        mypaint_brush_stroke_to(brush, surface, (float)x, (float)y, 1.0f, 0, 0, dtime);
        mypaint_surface_end_atomic(surface, NULL);
        if (x > right) {
            x = left;
            y += radius;
            if (y > height - 2 * radius) y = 2 * radius;
            stroke_open = 0;
        }
        wall = seconds_of(CLOCK_MONOTONIC) - wall0;
    }
    const double cpu = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
    fprintf(report, "radius %g spacing %g dabs %lld wall_s %.4f cpu_s %.4f dabs_per_s %.1f dabs_per_cpu_s %.1f\n",
            radius, spacing, g_dabs, wall, cpu, (double)g_dabs / wall, (double)g_dabs / cpu);
    fclose(report);

    mypaint_brush_unref(brush);
    mypaint_surface_unref(surface);
    return g_dabs > 0 ? 0 : 1;
}
