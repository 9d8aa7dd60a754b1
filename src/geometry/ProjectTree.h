#pragma once

#include <ostream>
#include <string>

#include "geometry/RFO.h"

class ObjectTree;

// The values shown beside the object tree when a node is selected.
struct SelectionFields {
    float TranslateX = 0;
    float TranslateY = 0;
    float TranslateZ = 0;
    std::string ObjectNameInput;
    std::string FileLocationInput;
    std::string FileTypeInput;
    std::string FileMaterialInput;
};

// The inputs beside the tree.  Showing the values must not run the inputs'
// own callbacks: a selection changes nothing in the project.
class SelectionInputs {
public:
    virtual ~SelectionInputs() = default;
    virtual void Show(const SelectionFields& fields) = 0;
};

// What the inputs show for the project's current selection.
SelectionFields FieldsOfSelection(RFO& rfo);

// The tree's event handler: reads the event code and node from the tree; on
// a selection fills the inputs (when given) from the project's selection; writes
// the event's line to out; asks the observer (when given) to redraw the view.
void OnTreeEvent(ObjectTree& tree, RFO& rfo, SelectionInputs* inputs, ProjectObserver* observer,
                 std::ostream& out);

// Installs OnTreeEvent as the tree's callback.  Everything passed must outlive
// the callback (until the tree's next SetCallback or its end).
void InstallTreeHandler(ObjectTree& tree, RFO& rfo, SelectionInputs* inputs, ProjectObserver* observer,
                        std::ostream& out);
