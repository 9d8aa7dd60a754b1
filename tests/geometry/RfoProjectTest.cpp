/*
 * Exercises editing a project in memory: composing transforms, adding, duplicating, deleting and
 * turning models, changing fields, and asking what is selected. Tests that need a selection build
 * a Project, which joins an RFO to an in-memory tree and to recorders for events, inputs and
 * redraws. They select tree nodes, call an editing method and then look at the object lists, the
 * tree and what was recorded. Selection works through the nodes stored in objects and files, so a
 * test that fills the lists directly calls RebuildTree before selecting from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/ProjectTree.h"
#include "geometry/RFO.h"
#include "ports/MemoryObjectTree.h"
#include "support/MeshFactory.h"
#include "support/ProjectRecorders.h"

namespace {

// A project wired to an in-memory tree, the event handler and recorders.
struct Project {
    // The RFO and the handler are given the addresses of this struct's own members, so a Project
    // has to stay where it was built; a copy would still point into the original.
    Project() {
        rfo.tree = &tree;
        rfo.observer = &observer;
        InstallTreeHandler(tree, rfo, &inputs, &observer, events);
    }
    // The old selection goes first, because SetSelected adds to a selection and does not replace
    // it. Tests pass nullptr to end up with nothing selected.
    void SelectOnly(TreeNode* node) {
        ClearSelection(tree.Root());
        tree.SetSelected(node, true);
    }
    // Walks the whole subtree, starting with the node itself, so the root is deselected too.
    void ClearSelection(TreeNode* node) {
        tree.SetSelected(node, false);
        for (auto& child : node->children) ClearSelection(child.get());
    }
    MemoryObjectTree tree;
    RFO rfo;
    CountingObserver observer;
    RecordingInputs inputs;
    std::ostringstream events;
};

Matrix4f Translation(float x, float y, float z) {
    Matrix4f m;
    m.setTranslation({x, y, z});
    return m;
}

// Allows for rounding in the multiplied matrices; where values are merely copied the tests compare
// exactly.
void ExpectNear(const Vector3f& actual, const Vector3f& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

}  // namespace

TEST(RfoWorldTransform, ComposesProjectObjectFileWithFileFirst) {
    RFO rfo;
    Matrix4f scale;
    // Element (3, 3) stays 1, so this doubles x, y and z without touching the homogeneous
    // coordinate.
    scale.at(0, 0) = scale.at(1, 1) = scale.at(2, 2) = 2;
    rfo.transform.transform = scale;
    rfo.Objects.emplace_back();
    rfo.Objects[0].transform.transform = Translation(1, 0, 0);
    rfo.Objects[0].files.emplace_back();
    Matrix4f quarterTurn;  // about z: x -> y
    // Indices are row, then column: the 1 at (1, 0) sends x to y, and the -1 at (0, 1) sends y to
    // -x.
    quarterTurn.at(0, 0) = 0;
    quarterTurn.at(0, 1) = -1;
    quarterTurn.at(1, 0) = 1;
    quarterTurn.at(1, 1) = 0;
    rfo.Objects[0].files[0].transform.transform = quarterTurn;

    const Vector3f p(1, 0, 0);
    // file: (0,1,0); object: (1,1,0); project: (2,2,0)
    ExpectNear(rfo.WorldTransform(0, 0).transformPoint(p), {2, 2, 0});
    // Without a file the turn drops out: the object moves (1,0,0) to (2,0,0) and the project
    // doubles it to (4,0,0). With object index -1 the file index no longer matters and only the
    // doubling is left, giving (2,0,0).
    ExpectNear(rfo.WorldTransform(0, -1).transformPoint(p), {4, 0, 0});
    ExpectNear(rfo.WorldTransform(-1, 0).transformPoint(p), {2, 0, 0});
    // Indices outside the lists fall back like -1.
    ExpectNear(rfo.WorldTransform(5, 0).transformPoint(p), {2, 0, 0});
    ExpectNear(rfo.WorldTransform(0, 7).transformPoint(p), {4, 0, 0});
}

TEST(RfoAddModel, IntoEmptyProjectCreatesUnnamedObjectAndSelectsTheLeaf) {
    Project project;
    // The path mixes both kinds of separators, and the location keeps only what follows the last
    // one, whichever kind it is.
    project.rfo.AddModel(SpanningModel({0, 0, 0}, {20, 10, 5}), "C:\\models/parts\\cube.stl");
    ASSERT_EQ(project.rfo.Objects.size(), 1u);
    const RFO_Object& object = project.rfo.Objects[0];
    EXPECT_EQ(object.name, "Unnamed object");
    ASSERT_EQ(object.files.size(), 1u);
    const RFO_File& file = object.files[0];
    EXPECT_EQ(file.location, "cube.stl");
    EXPECT_EQ(file.filetype, "");
    EXPECT_EQ(file.material, "");
    EXPECT_EQ(file.model.triangles.size(), 1u);
    // Counting starts at 1. The new leaf is the one selected node, and the handler must have
    // reported it exactly once.
    EXPECT_EQ(project.tree.NthSelected(1), file.node);
    EXPECT_EQ(project.tree.NthSelected(2), nullptr);
    EXPECT_EQ(project.events.str(), "cube.stl selected\n");
    EXPECT_EQ(project.inputs.fields.ObjectNameInput, "Unnamed object");
    EXPECT_EQ(project.inputs.fields.FileLocationInput, "cube.stl");
    EXPECT_EQ(project.observer.boundsUpdates, 1);
    EXPECT_GE(project.observer.redraws, 1);
}

TEST(RfoAddModel, GoesIntoTheObjectOfTheSelectedNode) {
    struct Case {
        const char* selected;  // "file1", "branch1", "root", "none"
        size_t expectedObject;
    };
    // Each case gets a fresh project, since adding a model changes the selection. With the root or
    // nothing selected the model goes into the first object.
    for (const Case& c : {Case{"file1", 1}, Case{"branch1", 1}, Case{"root", 0}, Case{"none", 0}}) {
        Project project;
        project.rfo.NewObject();
        project.rfo.NewObject();
        project.rfo.Objects[1].files.emplace_back();
        project.rfo.Objects[1].files[0].location = "a.stl";
        // The file was put into the list by hand, so it gets a node only through this rebuild.
        project.rfo.RebuildTree();
        std::string which = c.selected;
        if (which == "file1") project.SelectOnly(project.rfo.Objects[1].files[0].node);
        if (which == "branch1") project.SelectOnly(project.rfo.Objects[1].node);
        if (which == "root") project.SelectOnly(project.tree.Root());
        project.rfo.AddModel(STLModel(), "b.stl");
        EXPECT_EQ(project.rfo.Objects[c.expectedObject].files.back().location, "b.stl") << which;
        // One file existed before, so a total of 2 rules out that the model was added to both
        // objects.
        EXPECT_EQ(project.rfo.Objects[0].files.size() + project.rfo.Objects[1].files.size(), 2u) << which;
    }
}

TEST(RfoAddModel, WithTheRootSelectedTheRootStaysFirstSelected) {
    Project project;
    // The new leaf joins the existing selection instead of replacing it, so the root remains first
    // and the leaf comes second.
    project.tree.SetSelected(project.tree.Root(), true);
    project.rfo.AddModel(STLModel(), "a.stl");
    EXPECT_EQ(project.tree.NthSelected(1), project.tree.Root());
    EXPECT_EQ(project.tree.NthSelected(2), project.rfo.Objects[0].files[0].node);
}

TEST(RfoAddModel, WorksWithoutTreeOrObserver) {
    RFO rfo;
    rfo.AddModel(STLModel(), "x/first.stl");
    // With no tree there is no selection, so the second model falls back to the first object
    // instead of opening a new one.
    rfo.AddModel(STLModel(), "second.stl");
    ASSERT_EQ(rfo.Objects.size(), 1u);
    ASSERT_EQ(rfo.Objects[0].files.size(), 2u);
    EXPECT_EQ(rfo.Objects[0].files[1].location, "second.stl");
    EXPECT_EQ(rfo.Objects[0].files[0].node, nullptr);
    EXPECT_TRUE(rfo.SelectedTransforms().empty());
    // Compares addresses: the fallback is the project's own transform and not a copy, so writing
    // through the reference changes the project.
    EXPECT_EQ(&rfo.SelectedTransform(), &rfo.transform);
}

TEST(RfoDuplicate, PlacesCopyBesideSourceAndReportsSelectedThenHighlighted) {
    Project project;
    project.rfo.AddModel(SpanningModel({0, 0, 0}, {20, 10, 5}), "cube.stl");
    project.rfo.Objects[0].files[0].transform.transform = Translation(10, 3, 4);
    // Drops the "selected" line left by AddModel, so that the events below come from the
    // duplication alone.
    project.events.str("");
    project.rfo.DuplicateSelectedFile();

    ASSERT_EQ(project.rfo.Objects.size(), 1u);
    ASSERT_EQ(project.rfo.Objects[0].files.size(), 2u);
    const RFO_File& copy = project.rfo.Objects[0].files[1];
    // The source stands at x = 10 and its model is 20 wide, and the copy leaves a gap of 5: 10 +
    // 20 + 5 = 35. Y and z are taken over unchanged.
    Matrix4f expected = Translation(35, 3, 4);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copy.transform.transform.m[i], expected.m[i]) << i;
    EXPECT_EQ(copy.location, "cube.stl");
    EXPECT_EQ(copy.model.triangles.size(), 1u);
    EXPECT_EQ(copy.model.Max, Vector3f(20, 10, 5));
    EXPECT_EQ(project.events.str(), "cube.stl selected\ncube.stl hilighted\n");
    EXPECT_EQ(project.tree.Highlighted(), copy.node);
    // The selection was reported before the copy moved.
    EXPECT_EQ(project.inputs.fields.TranslateX, 0);
}

TEST(RfoDuplicate, DoesNothingWithoutSelectedFile) {
    Project project;
    project.rfo.AddModel(SpanningModel({0, 0, 0}, {20, 10, 5}), "cube.stl");
    // The cast gives all three list entries the same type, which the loop needs to deduce the
    // list. They stand for no selection, an object branch and the root, none of which names a
    // file.
    for (TreeNode* node : {static_cast<TreeNode*>(nullptr), project.rfo.Objects[0].node, project.tree.Root()}) {
        project.SelectOnly(node);
        project.rfo.DuplicateSelectedFile();
        EXPECT_EQ(project.rfo.Objects[0].files.size(), 1u);
    }
}

TEST(RfoDelete, NothingSelectedChangesNothing) {
    Project project;
    project.rfo.AddModel(STLModel(), "a.stl");
    project.SelectOnly(nullptr);
    // Counted after the selection was cleared, so that just a redraw caused by the delete itself
    // would show.
    int redraws = project.observer.redraws;
    project.rfo.DeleteSelected();
    EXPECT_EQ(project.rfo.Objects.size(), 1u);
    EXPECT_EQ(project.rfo.Objects[0].files.size(), 1u);
    EXPECT_EQ(project.observer.redraws, redraws);
}

TEST(RfoDelete, SelectedObjectGoesWithAllItsFiles) {
    Project project;
    project.rfo.NewObject();
    project.rfo.NewObject();
    project.rfo.Objects[0].name = "keep";
    project.rfo.Objects[1].files.resize(3);
    project.rfo.RebuildTree();
    project.SelectOnly(project.rfo.Objects[1].node);
    // Emptied after the selection, which reports events of its own. The delete must add none, and
    // nothing may be selected afterwards.
    project.events.str("");
    project.rfo.DeleteSelected();
    ASSERT_EQ(project.rfo.Objects.size(), 1u);
    EXPECT_EQ(project.rfo.Objects[0].name, "keep");
    EXPECT_EQ(project.tree.Root()->children.size(), 1u);
    EXPECT_EQ(project.tree.NthSelected(1), nullptr);
    EXPECT_EQ(project.events.str(), "");
}

TEST(RfoDelete, SelectedFileGoesAlone) {
    Project project;
    project.rfo.AddModel(STLModel(), "a.stl");
    project.rfo.AddModel(STLModel(), "b.stl");
    project.SelectOnly(project.rfo.Objects[0].files[0].node);
    project.rfo.DeleteSelected();
    ASSERT_EQ(project.rfo.Objects.size(), 1u);
    ASSERT_EQ(project.rfo.Objects[0].files.size(), 1u);
    EXPECT_EQ(project.rfo.Objects[0].files[0].location, "b.stl");
    // Deleting rebuilds the tree, so the remaining file must hold its new leaf and not the one it
    // had before. Its branch is found under the object's name plus index 0.
    EXPECT_EQ(project.tree.Find({"Unnamed object0", "b.stl"}), project.rfo.Objects[0].files[0].node);
}

TEST(RfoFieldEdits, ApplyToTheSelectionWithoutRebuild) {
    Project project;
    // Leaves the new leaf selected, so the edits below reach both this file and the object that
    // holds it.
    project.rfo.AddModel(STLModel(), "a.stl");
    project.rfo.SetObjectName("bracket");
    project.rfo.SetFileLocation("b.stl");
    project.rfo.SetFileType("stl");
    project.rfo.SetFileMaterial("PLA");
    const RFO_File& file = project.rfo.Objects[0].files[0];
    EXPECT_EQ(project.rfo.Objects[0].name, "bracket");
    EXPECT_EQ(file.location, "b.stl");
    EXPECT_EQ(file.filetype, "stl");
    EXPECT_EQ(file.material, "PLA");
    // The labels keep the old texts until the next rebuild.
    EXPECT_EQ(project.tree.Label(file.node), "a.stl");
    EXPECT_EQ(project.tree.Label(project.rfo.Objects[0].node), "Unnamed object0");

    // An object branch: the name changes, no file field does.
    project.SelectOnly(project.rfo.Objects[0].node);
    project.rfo.SetObjectName("frame");
    project.rfo.SetFileMaterial("ABS");
    EXPECT_EQ(project.rfo.Objects[0].name, "frame");
    EXPECT_EQ(file.material, "PLA");
}

TEST(RfoFieldEdits, EmptyProjectIgnoresThem) {
    Project project;
    // With no object to edit, the setters must neither fail nor create one.
    project.rfo.SetObjectName("x");
    project.rfo.SetFileLocation("x");
    EXPECT_TRUE(project.rfo.Objects.empty());
}

TEST(RfoSetTranslation, SetsTheAxisOfEverySelectedTransform) {
    Project project;
    project.rfo.NewObject();
    project.rfo.NewObject();
    project.rfo.Objects[0].files.resize(1);
    project.rfo.Objects[1].files.resize(1);
    project.rfo.RebuildTree();
    // Selects an object and a file of a different object, so the checks can tell a selected entry
    // from its unselected parent or child.
    project.tree.SetSelected(project.rfo.Objects[0].node, true);
    project.tree.SetSelected(project.rfo.Objects[1].files[0].node, true);
    project.tree.SetSelected(project.tree.Root(), true);  // the root moves nothing

    project.rfo.SetTranslation("Y", 7.5f);
    // "W" names no axis, so 99 must not turn up anywhere; element 15, the homogeneous one, is
    // checked to stay 1.
    project.rfo.SetTranslation("W", 99);
    EXPECT_EQ(project.rfo.Objects[0].transform.transform.m[13], 7.5f);
    EXPECT_EQ(project.rfo.Objects[1].files[0].transform.transform.m[13], 7.5f);
    EXPECT_EQ(project.rfo.Objects[1].transform.transform.m[13], 0);
    // A file inside a selected object moves along through the object's transform in
    // WorldTransform. Its own transform must stay as it was, or the shift would count twice.
    EXPECT_EQ(project.rfo.Objects[0].files[0].transform.transform.m[13], 0);
    EXPECT_EQ(project.rfo.transform.transform.m[13], 0);
    for (int i : {12, 14, 15}) EXPECT_EQ(project.rfo.Objects[0].transform.transform.m[i], i == 15 ? 1 : 0);
    EXPECT_EQ(project.observer.boundsUpdates, 2);
}

TEST(RfoSelectionQueries, FallBackWhenNothingMatches) {
    Project project;
    EXPECT_EQ(project.rfo.SelectedObject(), nullptr);
    EXPECT_EQ(project.rfo.SelectedObjectAndFile().object, nullptr);
    EXPECT_EQ(&project.rfo.SelectedTransform(), &project.rfo.transform);

    project.rfo.NewObject();
    project.rfo.NewObject();
    project.rfo.Objects[1].files.resize(2);
    project.rfo.RebuildTree();
    // Without a selection the first object stands in, but no file does: field edits then have an
    // object to work on while the file part is null.
    EXPECT_EQ(project.rfo.SelectedObject(), &project.rfo.Objects[0]);
    RFO_Selection selection = project.rfo.SelectedObjectAndFile();
    EXPECT_EQ(selection.object, &project.rfo.Objects[0]);
    EXPECT_EQ(selection.file, nullptr);

    project.SelectOnly(project.rfo.Objects[1].files[1].node);
    selection = project.rfo.SelectedObjectAndFile();
    EXPECT_EQ(selection.object, &project.rfo.Objects[1]);
    EXPECT_EQ(selection.file, &project.rfo.Objects[1].files[1]);
    EXPECT_EQ(project.rfo.SelectedObject(), &project.rfo.Objects[1]);
    // A selected leaf yields the file's transform and not that of its object.
    EXPECT_EQ(&project.rfo.SelectedTransform(), &project.rfo.Objects[1].files[1].transform);
}

TEST(RfoRotateSelectedFile, TurnsTheModelNotTheTransform) {
    Project project;
    project.rfo.AddModel(SpanningModel({0, 0, 0}, {20, 10, 5}), "cube.stl");
    const RFO_File& file = project.rfo.Objects[0].files[0];
    // A real copy of the triangles, because file refers to the live entry and changes with the
    // rotation.
    std::vector<Triangle> before = file.model.triangles;
    int redraws = project.observer.redraws;
    project.rfo.RotateSelectedFile({0, 0, 1}, static_cast<float>(M_PI / 2));
    EXPECT_EQ(project.observer.redraws, redraws + 1);
    ASSERT_EQ(file.model.triangles.size(), 1u);
    EXPECT_NE(file.model.triangles[0].B, before[0].B);
    // The rotation goes into the vertices, so the file's transform is still the identity.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(file.transform.transform.m[i], Matrix4f::Identity().m[i]);

    project.SelectOnly(project.rfo.Objects[0].node);
    Triangle turned = file.model.triangles[0];
    // With an object branch selected there is no file to turn, so the vertices must stay as the
    // first rotation left them.
    project.rfo.RotateSelectedFile({0, 0, 1}, 1);
    EXPECT_EQ(file.model.triangles[0].B, turned.B);
}

TEST(RfoClear, EmptiesTheProjectAndTheTree) {
    Project project;
    project.rfo.AddModel(STLModel(), "a.stl");
    project.rfo.transform.transform = Translation(1, 2, 3);
    // Set to something other than the default so that the return to 0.1 can be seen; the
    // translation above serves the same purpose for the transform.
    project.rfo.version = 2;
    project.rfo.Clear();
    EXPECT_TRUE(project.rfo.Objects.empty());
    EXPECT_EQ(project.rfo.transform.transform.m[12], 0);
    EXPECT_EQ(project.rfo.version, 0.1f);
    EXPECT_EQ(project.rfo.m_filename, "");
    EXPECT_TRUE(project.tree.Root()->children.empty());
}
