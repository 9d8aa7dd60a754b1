/*
 * Checks the box that UpdateProjectBounds computes from the models in a project under their file
 * and object transforms. The box is not kept up to date by adding files, so each test calls the
 * update before reading it. The minimum starts at 500 and the maximum at -500, and models then
 * pull them apart.
 */
#include <gtest/gtest.h>

#include "geometry/Project.h"
#include "support/MeshFactory.h"

namespace {

// Adds to the last object and creates one only if there is none, so a caller appends an object
// first to start a new group. The offset goes into the file's own transform, not the object's.
void AddFile(Project& project, const STLModel& model, Vector3f at = {}) {
    if (project.rfo.Objects.empty()) project.rfo.Objects.emplace_back();
    RFO_File file;
    file.model = model;
    file.transform.transform.setTranslation(at);
    project.rfo.Objects.back().files.push_back(file);
}

}  // namespace

TEST(ProjectBounds, StartAtTheConstructorsBox) {
    Project project;
    EXPECT_EQ(project.projectMin, Vector3f(0, 0, 0));
    EXPECT_EQ(project.projectMax, Vector3f(200, 200, 200));
}

TEST(ProjectBounds, EmptyProjectRunsFrom500DownToMinus500) {
    Project project;
    project.rfo.Objects.emplace_back();  // an object without files adds nothing
    project.UpdateProjectBounds();
    // With nothing to measure, the minimum stays above the maximum; code that takes a size from
    // this box gets negative extents.
    EXPECT_EQ(project.projectMin, Vector3f(500, 500, 500));
    EXPECT_EQ(project.projectMax, Vector3f(-500, -500, -500));
}

TEST(ProjectBounds, FollowTheModelWhereverItStands) {
    struct Case {
        Vector3f at;
        Vector3f min;
        Vector3f max;
    };
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, 0}, {20, 10, 5}}, Case{{100, 0, 0}, {100, 0, 0}, {120, 10, 5}}}) {
        Project project;
        AddFile(project, SpanningModel({0, 0, 0}, {20, 10, 5}), c.at);
        project.UpdateProjectBounds();
        EXPECT_EQ(project.projectMin, c.min);
        EXPECT_EQ(project.projectMax, c.max);
    }
}

TEST(ProjectBounds, CoversAllFilesUnderTheirWorldTransforms) {
    Project project;
    AddFile(project, SpanningModel({0, 0, 0}, {20, 10, 5}));
    project.rfo.Objects.emplace_back();
    AddFile(project, SpanningModel({0, 0, 0}, {10, 10, 30}), {-5, 40, 0});
    // Both offsets add up: the second model spans (-5, 40, 2) to (5, 50, 32), and joined with the
    // first this gives the box below.
    project.rfo.Objects[1].transform.transform.setTranslation({0, 0, 2});
    project.UpdateProjectBounds();
    EXPECT_EQ(project.projectMin, Vector3f(-5, 0, 0));
    EXPECT_EQ(project.projectMax, Vector3f(20, 50, 32));
}

TEST(ProjectBounds, OnlyTheTwoCornersAreTransformed) {
    Project project;
    AddFile(project, SpanningModel({0, 0, 0}, {20, 10, 5}));
    // A half turn about z maps Max to (-20, -10, 5): the "box" turns inside out.
    Matrix4f& m = project.rfo.Objects[0].files[0].transform.transform;
    m.at(0, 0) = -1;
    m.at(1, 1) = -1;
    project.UpdateProjectBounds();
    EXPECT_EQ(project.projectMin, Vector3f(0, 0, 0));
    // The maximum sees only the transformed Max corner. Had the Min corner at the origin counted
    // too, it would be (0, 0, 5).
    EXPECT_EQ(project.projectMax, Vector3f(-20, -10, 5));
}

TEST(ProjectBounds, MinAndMaxFollowDifferentFiles) {
    Project project;
    AddFile(project, SpanningModel({500, 500, 500}, {-500, -500, -500}));
    AddFile(project, SpanningModel({-500, -500, -500}, {500, 500, 500}));
    project.UpdateProjectBounds();
    EXPECT_EQ(project.projectMin, Vector3f(-500, -500, -500));
    EXPECT_EQ(project.projectMax, Vector3f(500, 500, 500));
}
