// The map of a run of many traits: each peak shown as a point at its genome position against its trait, or against the trait's own position.
#pragma once

#include <string>

#include "report/plot_geometry.h"
#include "report/scene.h"
#include "report/study.h"

namespace lodscan::report_tool {

// The chromosomes side by side along x as the profile lays them out (role "panel"; ticks at
// their boundaries, role "boundary", and their names below, "caption"). Along y the traits
// in the run's order, the first at the bottom: with room for a line each, their names
// ("trait-name"), else values at even steps naming the trait's data file column
// ("trait-tick"). With trait positions, y is the trait's own position, the chromosomes
// stacked upwards as along x, so that the plot is a grid of chromosome pairs and a peak
// near its trait's own position lies on the diagonal (role "diagonal") of its chromosome's
// block; peaks of traits without a position on the study's chromosomes are left out.
// Every peak shown is a small circle (role "peak"), coloured by its LOD, the strongest
// drawn last; the colour key on the right ("key" strips, "key-value" texts). Points get
// smaller as the traits grow many; no text lies on another.
Scene DrawStudyPlot(const Study& study, const Page& page);

// The picture's size without --size: a square 180 mm wide at 300 dpi.
inline constexpr int STUDY_WIDTH = 2126, STUDY_HEIGHT = 2126;

}  // namespace lodscan::report_tool
