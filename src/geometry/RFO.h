#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "geometry/Matrix4f.h"
#include "geometry/STLModel.h"
#include "geometry/Vector3f.h"

class Alerts;
class ObjectTree;
struct TreeNode;

// What the project commands ask of their owner after a change: recompute the
// project bounds, redraw the view.  Null means nobody to tell.
class ProjectObserver {
public:
    virtual ~ProjectObserver() = default;
    virtual void UpdateProjectBounds() = 0;
    virtual void RedrawView() = 0;
};

struct RFO_Transform3D {
    Matrix4f transform = Matrix4f::Identity();
};

struct RFO_File {
    RFO_Transform3D transform;
    std::string location;
    std::string filetype;
    std::string material;
    STLModel model;
    TreeNode* node = nullptr;
};

struct RFO_Object {
    std::string name = "Unnamed object";
    RFO_Transform3D transform;
    std::vector<RFO_File> files;
    TreeNode* node = nullptr;
};

// What SelectedObjectAndFile finds: both null, an object alone, or a file
// with the object that holds it.
struct RFO_Selection {
    RFO_Object* object = nullptr;
    RFO_File* file = nullptr;
};

// How loading a project went.
struct ProjectLoad {
    // Why the project file was not read whole; empty when it was.
    std::string failure;
    // Models that were refused or could not be read (told to the alerts).
    int modelsNotLoaded = 0;
    bool Complete() const { return failure.empty() && modelsNotLoaded == 0; }
};

// The project: objects of files of STL models, each level with a transform.
class RFO {
public:
    std::vector<RFO_Object> Objects;
    RFO_Transform3D transform;
    float version = 0.1f;
    std::string m_filename;

    // The window's object tree, or the in-memory one; null means no tree.
    ObjectTree* tree = nullptr;
    ProjectObserver* observer = nullptr;
    // Where the STL reader reports files it cannot read; may be null.
    Alerts* alerts = nullptr;

    // project * object * file.  An object index of -1 (or one outside the
    // list) gives the project transform alone; a file index of -1 (or one
    // outside the object's files) gives project * object.
    Matrix4f WorldTransform(int objectIndex, int fileIndex) const;

    // Selection queries, all starting from the tree's first selected node
    // (the root when nothing is selected, nothing at all without a tree).
    RFO_Object* SelectedObject();
    RFO_Selection SelectedObjectAndFile();
    std::vector<RFO_Transform3D*> SelectedTransforms();
    RFO_Transform3D& SelectedTransform();
    // The first file (objects in order, files in order) whose leaf is the
    // selected node, or null.
    RFO_File* SelectedFile();

    // Project commands (RFOCommands.cpp).
    void NewObject();
    // Returns the new file; valid until the object list changes.
    RFO_File& AddModel(STLModel model, const std::string& fileName);
    void DuplicateSelectedFile();
    void DeleteSelected();
    void SetObjectName(const std::string& name);
    void SetFileLocation(const std::string& location);
    void SetFileType(const std::string& filetype);
    void SetFileMaterial(const std::string& material);
    // axis "X", "Y" or "Z"; any other name moves nothing.
    void SetTranslation(const std::string& axis, float value);
    void RotateSelectedFile(const Vector3f& axis, float angle);
    // An empty project: no objects, identity transform, version 0.1, no
    // file name, the tree cleared.
    void Clear();

    // Clears and refills the tree from the project (ProjectTree.cpp).
    void RebuildTree();

    // The project file (RFOFile.cpp).  Loading writes its steps and its
    // failure to out and returns the failure (empty when the whole file was
    // read); it never throws.
    std::string LoadFile(const std::string& fileName, std::ostream& out);
    // Reads each file's model from folder + "/" + location; a location
    // outside the folder is not read.  The models that could not be loaded
    // are told to the alerts in one message, each with its location and
    // why; returns how many they are.
    int LoadModels(const std::string& folder);
    void SaveFile(const std::string& fileName) const;
    // The "Load RFO" command: LoadFile, the "Splitting: " lines, the models
    // from the project file's folder, then the observer's bounds update.
    ProjectLoad LoadProject(const std::string& path, std::ostream& out);

private:
    TreeNode* SelectedNode();
};

// The part of a path after its last "/" or "\" (the whole text without one).
std::string FileNamePart(const std::string& path);
// The part before it: the folder a project's models are read from ("."
// for a bare file name).
std::string ProjectFolder(const std::string& path);
