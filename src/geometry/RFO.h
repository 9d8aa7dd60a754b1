#pragma once

#include <string>
#include <vector>

#include "geometry/Matrix4f.h"
#include "geometry/STLModel.h"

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
};
