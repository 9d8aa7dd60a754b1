/*
 * Checks the box that UpdateProjectBounds puts around a project's models. Each test fills
 * rfo.Objects, mostly through AddFile, then calls the method and reads projectMin, projectMax,
 * viewCentre and the zoom written through the pointer. The expected viewCentre is half of max
 * minus min, not a position in the project.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "settings/ProcessController.h"
#include "support/MeshFactory.h"

namespace {

void AddFile(ProcessController& process, const STLModel& model, Vector3f at = {}) {
    // Files go into the last object, made here only if there is none; a test that wants a second
    // object appends it before the next call.
    if (process.rfo.Objects.empty()) process.rfo.Objects.emplace_back();
    RFO_File file;
    file.model = model;
    file.transform.transform.setTranslation(at);
    process.rfo.Objects.back().files.push_back(file);
}

}  // namespace

// With nothing added, min 500 lies above max -500, so half the extent is (-500 - 500) / 2 = -500
// on each axis.
TEST(ProjectBounds, EmptyProjectGivesZeroZoomAndNegativeCentre) {
    ProcessController process;
    process.rfo.Objects.emplace_back();  // an object without files adds nothing
    float zoom = 100;
    process.UpdateProjectBounds(&zoom);
    EXPECT_EQ(zoom, 0);
    EXPECT_EQ(process.projectMin, Vector3f(500, 500, 500));
    EXPECT_EQ(process.projectMax, Vector3f(-500, -500, -500));
    EXPECT_EQ(process.viewCentre, Vector3f(-500, -500, -500));
}

TEST(ProjectBounds, CentreIsHalfTheExtentWhereverTheModelStands) {
    struct Case {
        Vector3f at;
        Vector3f min;
        Vector3f max;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, {20, 10, 5}}, Case{{100, 0, 0}, {100, 0, 0}, {120, 10, 5}}}) {
        ProcessController process;
        AddFile(process, SpanningModel({0, 0, 0}, {20, 10, 5}), c.at);
        float zoom = 1;
        process.UpdateProjectBounds(&zoom);
        EXPECT_EQ(zoom, 20);
        EXPECT_EQ(process.projectMin, c.min);
        EXPECT_EQ(process.projectMax, c.max);
        EXPECT_EQ(process.viewCentre, Vector3f(10, 5, 2.5f));
    }
}

TEST(ProjectBounds, CoversAllFilesUnderTheirWorldTransforms) {
    ProcessController process;
    AddFile(process, SpanningModel({0, 0, 0}, {20, 10, 5}));
    process.rfo.Objects.emplace_back();
    // The object's z shift of 2 adds to the file's own shift, so this model spans (-5, 40, 2) to
    // (5, 50, 32). Together with the first, the extent is 25, 50 and 32.
    AddFile(process, SpanningModel({0, 0, 0}, {10, 10, 30}), {-5, 40, 0});
    process.rfo.Objects[1].transform.transform.setTranslation({0, 0, 2});
    process.UpdateProjectBounds(nullptr);
    EXPECT_EQ(process.projectMin, Vector3f(-5, 0, 0));
    EXPECT_EQ(process.projectMax, Vector3f(20, 50, 32));
    EXPECT_EQ(process.viewCentre, Vector3f(12.5f, 25, 16));
}

TEST(ProjectBounds, OnlyTheTwoCornersAreTransformed) {
    ProcessController process;
    AddFile(process, SpanningModel({0, 0, 0}, {20, 10, 5}));
    // A half turn about z maps Max to (-20, -10, 5): the "box" turns inside out.
    Matrix4f& m = process.rfo.Objects[0].files[0].transform.transform;
    m.at(0, 0) = -1;
    m.at(1, 1) = -1;
    float zoom = 7;
    process.UpdateProjectBounds(&zoom);
    EXPECT_EQ(process.projectMin, Vector3f(0, 0, 0));
    // -20 is greater than the -500 an empty project reports, so it becomes max although it lies
    // below min 0.
    EXPECT_EQ(process.projectMax, Vector3f(-20, -10, 5));
    EXPECT_EQ(zoom, 5);  // the largest of 0, -20, -10 and 5
}

TEST(ProjectBounds, MinAndMaxFollowDifferentFiles) {
    ProcessController process;
    AddFile(process, SpanningModel({500, 500, 500}, {-500, -500, -500}));
    AddFile(process, SpanningModel({-500, -500, -500}, {500, 500, 500}));
    float zoom = 3;
    process.UpdateProjectBounds(&zoom);
    EXPECT_EQ(process.projectMin, Vector3f(-500, -500, -500));
    EXPECT_EQ(process.projectMax, Vector3f(500, 500, 500));
    EXPECT_EQ(zoom, 1000);
}

TEST(ProjectBounds, ZeroExtentGivesZoom100AndNullZoomIsLeftAlone) {
    float zoom = 3;
    ProcessController point;
    AddFile(point, SpanningModel({1, 2, 3}, {1, 2, 3}));
    point.UpdateProjectBounds(&zoom);
    EXPECT_EQ(zoom, 100);
    // Half of a zero extent is 0, although the point itself stands at (1, 2, 3).
    EXPECT_EQ(point.viewCentre, Vector3f(0, 0, 0));
    zoom = 42;
    point.UpdateProjectBounds(nullptr);
    EXPECT_EQ(zoom, 42);
}
