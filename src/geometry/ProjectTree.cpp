/*
 * Mirrors the project into the object tree and turns tree events into field values, log lines and
 * redraws. RebuildTree stores each new node's pointer in its object or file, and the selection
 * queries in RFO find things by comparing those pointers. It therefore has to run after the object
 * or file lists change. Events come in through the callback that InstallTreeHandler sets.
 */
#include "geometry/ProjectTree.h"

#include <string>

#include "ports/ObjectTree.h"

void RFO::RebuildTree() {
    // This changes the project itself, not just the label, and does so even without a tree.
    if (m_filename.empty()) m_filename = "Unsaved file";
    if (!tree) {
        // Without a tree no node exists, so pointers left from an earlier tree are dropped.
        for (RFO_Object& object : Objects) {
            object.node = nullptr;
            for (RFO_File& file : object.files) file.node = nullptr;
        }
        return;
    }
    tree->Clear();
    tree->SetRootLabel(FileNamePart(m_filename));
    tree->ApplyRebuildSettings();
    for (size_t i = 0; i < Objects.size(); ++i) {
        RFO_Object& object = Objects[i];
        // The index tells equally named objects apart: two called "Unnamed object" show as
        // "Unnamed object0" and "Unnamed object1".
        object.node = tree->AddBranch(object.name + std::to_string(i), tree->Root());
        for (RFO_File& file : object.files) {
            file.node = tree->AddLeaf(file.location, object.node);
            tree->SetLeafPicture(file.node, file.model.triangles.empty() ? TreePicture::EmptyModel : TreePicture::Model);
        }
    }
    tree->Redraw();
}

SelectionFields FieldsOfSelection(RFO& rfo) {
    SelectionFields fields;
    // With the root selected this is the project's own transform, while the name below falls back
    // to the first object's.
    const Matrix4f& selected = rfo.SelectedTransform().transform;
    fields.TranslateX = selected.m[12];
    fields.TranslateY = selected.m[13];
    fields.TranslateZ = selected.m[14];
    RFO_Selection selection = rfo.SelectedObjectAndFile();
    fields.ObjectNameInput = selection.object ? selection.object->name : "no selection";
    if (selection.file) {
        fields.FileLocationInput = selection.file->location;
        fields.FileTypeInput = selection.file->filetype;
        fields.FileMaterialInput = selection.file->material;
    } else {
        fields.FileLocationInput = fields.FileTypeInput = fields.FileMaterialInput = "no file selected";
    }
    return fields;
}

namespace {

// The line for an event; empty for codes that write none.
std::string EventLine(int code, const std::string& label) {
    switch (code) {
    case TreeEventHighlighted: return label + " hilighted\n";
    case TreeEventUnhighlighted: return label + " unhilighted\n";
    case TreeEventSelected: return label + " selected\n";
    case TreeEventUnselected: return label + " unselected\n";
    case TreeEventOpened: return label + " opened\n";
    case TreeEventClosed: return label + " closed\n";
    case TreeEventDoubleClicked: return label + " double-clicked\n";
    case TreeEventWidgetCallback: return label + " widget callback\n";
    case TreeEventMoved: return label + " moved\n";
    case TreeEventAdded: return "node '" + label + "' added to the tree\n";
    // The empty text writes nothing, but the event still leads to a redraw.
    default: return std::string();
    }
}

}  // namespace

void OnTreeEvent(ObjectTree& tree, RFO& rfo, SelectionInputs* inputs, ProjectObserver* observer, std::ostream& out) {
    int code = tree.EventCode();
    std::string label = tree.Label(tree.EventNode());
    // Other events, unselecting included, leave the inputs as they were.
    if (code == TreeEventSelected && inputs) inputs->Show(FieldsOfSelection(rfo));
    out << EventLine(code, label);
    out.flush();
    if (observer) observer->RedrawView();
}

void InstallTreeHandler(ObjectTree& tree, RFO& rfo, SelectionInputs* inputs, ProjectObserver* observer,
                        std::ostream& out) {
    // The callback takes no arguments, so OnTreeEvent asks the tree for the code and node while
    // the event is being handled.
    tree.SetCallback([&tree, &rfo, inputs, observer, &out] { OnTreeEvent(tree, rfo, inputs, observer, out); });
}
