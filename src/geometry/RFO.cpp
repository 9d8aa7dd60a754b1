/*
 * Combines the transforms of the three levels and works out what the tree's selection refers to.
 * The queries start from SelectedNode and compare it with the node pointers stored by RebuildTree.
 * Their results point into the object and file vectors, so they hold only until those vectors
 * change. When no object or file matches, the object queries fall back to the first object,
 * SelectedFile to null and SelectedTransform to the project's transform.
 */
#include "geometry/RFO.h"

#include "ports/ObjectTree.h"

std::string FileNamePart(const std::string& path) {
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string ProjectFolder(const std::string& path) {
    // For "/a.rfo" this gives an empty folder, which becomes the root again once "/" and a
    // location are appended.
    size_t separator = path.find_last_of("/\\");
    // A bare file name lies in the current folder.
    return separator == std::string::npos ? std::string(".") : path.substr(0, separator);
}

Matrix4f RFO::WorldTransform(int objectIndex, int fileIndex) const {
    // Each further level is multiplied on the right, so a point goes through the file's transform
    // first, then the object's, then the project's.
    Matrix4f world = transform.transform;
    if (objectIndex < 0 || objectIndex >= static_cast<int>(Objects.size())) return world;
    const RFO_Object& object = Objects[objectIndex];
    world.multiply(object.transform.transform);
    if (fileIndex < 0 || fileIndex >= static_cast<int>(object.files.size())) return world;
    world.multiply(object.files[fileIndex].transform.transform);
    return world;
}

TreeNode* RFO::SelectedNode() {
    if (!tree) return nullptr;
    TreeNode* node = tree->NthSelected(1);
    return node ? node : tree->Root();
}

RFO_File* RFO::SelectedFile() {
    TreeNode* node = SelectedNode();
    // Without this check a null node would match files whose own node is null.
    if (!node) return nullptr;
    for (RFO_Object& object : Objects)
        for (RFO_File& file : object.files)
            if (file.node == node) return &file;
    return nullptr;
}

RFO_Object* RFO::SelectedObject() {
    if (TreeNode* node = SelectedNode()) {
        for (RFO_Object& object : Objects)
            if (object.node == node) return &object;
        // A selected leaf counts as selecting the object that holds the file.
        for (RFO_Object& object : Objects)
            for (RFO_File& file : object.files)
                if (file.node == node) return &object;
    }
    return Objects.empty() ? nullptr : &Objects.front();
}

RFO_Selection RFO::SelectedObjectAndFile() {
    if (TreeNode* node = SelectedNode()) {
        for (RFO_Object& object : Objects)
            for (RFO_File& file : object.files)
                if (file.node == node) return {&object, &file};
        for (RFO_Object& object : Objects)
            if (object.node == node) return {&object, nullptr};
    }
    if (Objects.empty()) return {};
    return {&Objects.front(), nullptr};
}

std::vector<RFO_Transform3D*> RFO::SelectedTransforms() {
    std::vector<RFO_Transform3D*> transforms;
    if (!tree) return transforms;
    // Selected nodes are numbered from 1 and end at the first null. The root matches no object or
    // file, so the project's transform is not added.
    for (int n = 1;; ++n) {
        TreeNode* node = tree->NthSelected(n);
        if (!node) break;
        for (RFO_Object& object : Objects) {
            if (object.node == node) transforms.push_back(&object.transform);
            for (RFO_File& file : object.files)
                if (file.node == node) transforms.push_back(&file.transform);
        }
    }
    return transforms;
}

RFO_Transform3D& RFO::SelectedTransform() {
    if (TreeNode* node = SelectedNode()) {
        for (RFO_Object& object : Objects)
            if (object.node == node) return object.transform;
        if (RFO_File* file = SelectedFile()) return file->transform;
    }
    // The caller gets the stored transform itself, so writing to the result changes the project.
    return transform;
}
