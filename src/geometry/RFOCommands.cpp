/*
 * Carries out the user's edits on the project. Commands find their target through the selection
 * queries; those that add or remove objects or files then rebuild the tree, which renews the node
 * pointers the next query depends on. Where the view is affected, the observer is told last, once
 * the data is in its new state.
 */
#include "geometry/RFO.h"

#include <utility>

#include "ports/ObjectTree.h"

namespace {

void UpdateBoundsAndRedraw(ProjectObserver* observer) {
    if (!observer) return;
    // Bounds come first so that the redraw can use the new box.
    observer->UpdateProjectBounds();
    observer->RedrawView();
}

void Redraw(ProjectObserver* observer) {
    if (observer) observer->RedrawView();
}

}  // namespace

void RFO::NewObject() {
    Objects.emplace_back();
    RebuildTree();
}

RFO_File& RFO::AddModel(STLModel model, const std::string& fileName) {
    RFO_Object* target = SelectedObject();
    // Null means the project has no objects; after NewObject the query falls back to the one just
    // added, so target is set from here on.
    if (!target) {
        NewObject();
        target = SelectedObject();
    }
    RFO_File file;
    file.model = std::move(model);
    file.location = FileNamePart(fileName);
    target->files.push_back(std::move(file));
    // The rebuild and the selection event below leave the object list alone,
    // so the object's address stays valid.
    RebuildTree();
    // The new file is still the last one, and the rebuild has just given it the node that is
    // selected next.
    RFO_File& added = target->files.back();
    if (tree) tree->Select(added.node);
    UpdateBoundsAndRedraw(observer);
    return added;
}

void RFO::DuplicateSelectedFile() {
    const RFO_File* source = SelectedFile();
    if (!source) return;
    // Copies first: adding to the source's object moves its files.
    STLModel model = source->model;
    std::string location = source->location;
    Vector3f at = source->transform.transform.translation();
    // The source's leaf is still selected, so AddModel puts the copy into the same object.
    RFO_File& copy = AddModel(model, location);
    // Moves the copy along x by the model's own width plus a gap of 5: a model 20 wide at x = 10
    // gets its copy at 35.
    copy.transform.transform.setTranslation({at.x + (model.Max.x - model.Min.x) + 5, at.y, at.z});
    if (tree) tree->Highlight(copy.node);
    // AddModel updated the bounds before the copy was moved, so they are computed again.
    UpdateBoundsAndRedraw(observer);
}

void RFO::DeleteSelected() {
    TreeNode* node = SelectedNode();
    if (!node) return;
    for (auto object = Objects.begin(); object != Objects.end(); ++object) {
        if (object->node == node) {
            // The object's files go with it. The loop must end here, since erasing invalidates its
            // iterators and the rebuild replaces the node it compares with.
            Objects.erase(object);
            RebuildTree();
            Redraw(observer);
            return;
        }
        for (auto file = object->files.begin(); file != object->files.end(); ++file)
            if (file->node == node) {
                object->files.erase(file);
                RebuildTree();
                Redraw(observer);
                return;
            }
    }
}

void RFO::SetObjectName(const std::string& name) {
    // A selected file leads to its object, and with nothing selected the first object is renamed.
    if (RFO_Object* object = SelectedObjectAndFile().object) object->name = name;
}

void RFO::SetFileLocation(const std::string& location) {
    if (RFO_File* file = SelectedObjectAndFile().file) file->location = location;
}

void RFO::SetFileType(const std::string& filetype) {
    if (RFO_File* file = SelectedObjectAndFile().file) file->filetype = filetype;
}

void RFO::SetFileMaterial(const std::string& material) {
    if (RFO_File* file = SelectedObjectAndFile().file) file->material = material;
}

void RFO::SetTranslation(const std::string& axis, float value) {
    // These are the translation's places in the column-major matrix; -1 skips the move, though
    // bounds and view are still updated.
    int element = axis == "X" ? 12 : axis == "Y" ? 13 : axis == "Z" ? 14 : -1;
    if (element >= 0)
        for (RFO_Transform3D* selected : SelectedTransforms()) selected->transform.m[element] = value;
    UpdateBoundsAndRedraw(observer);
}

void RFO::RotateSelectedFile(const Vector3f& axis, float angle) {
    RFO_File* file = SelectedFile();
    if (!file) return;
    // The turn is applied to the model, so the file's transform stays as it is.
    file->model.Rotate(axis, angle);
    Redraw(observer);
}

void RFO::Clear() {
    // Nodes and the objects pointing at them are dropped together; the tree, observer and alerts
    // stay attached.
    if (tree) tree->Clear();
    Objects.clear();
    transform = RFO_Transform3D();
    m_filename.clear();
    version = 0.1f;
}
