/*
 * Checks how FrameProject turns a project's bounds into a zoom and a view centre, by running a
 * table of boxes through it and comparing both results exactly.
 */
#include <gtest/gtest.h>

#include "app/view/ViewFraming.h"
#include "geometry/Project.h"

namespace {

Project ProjectBetween(Vector3f min, Vector3f max) {
    Project project;
    project.projectMin = min;
    project.projectMax = max;
    return project;
}

}  // namespace

TEST(ViewFraming, ZoomIsTheLargestExtentAndTheCentreHalfOfIt) {
    struct Case {
        const char* what;
        Vector3f min, max;
        float zoom;
        Vector3f centre;
    };
    // The extent is max minus min: 100 to 120 gives 20 in x, so zoom 20 and centre 10. The single
    // point has no extent and gets zoom 100.
    const Case cases[] = {
        {"a model at the origin", {0, 0, 0}, {20, 10, 5}, 20, {10, 5, 2.5f}},
        {"the same model moved: the centre is half the extent, not the midpoint", {100, 0, 0}, {120, 10, 5}, 20,
         {10, 5, 2.5f}},
        {"an empty project", {500, 500, 500}, {-500, -500, -500}, 0, {-500, -500, -500}},
        {"a box turned inside out: the largest of 0 and the components", {0, 0, 0}, {-20, -10, 5}, 5,
         {-10, -5, 2.5f}},
        {"a project 1000 across", {-500, -500, -500}, {500, 500, 500}, 1000, {500, 500, 500}},
        {"a single point", {1, 2, 3}, {1, 2, 3}, 100, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // Odd starting values show up if FrameProject leaves an output unwritten.
        float zoom = 7;
        Vector3f centre{9, 9, 9};
        FrameProject(ProjectBetween(c.min, c.max), zoom, centre);
        EXPECT_EQ(zoom, c.zoom) << c.what;
        EXPECT_EQ(centre, c.centre) << c.what;
    }
}
