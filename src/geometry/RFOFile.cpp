/*
 * Saves the project as XML and loads it back in two stages: LoadFile restores the objects, files
 * and transforms, then LoadModels reads the STL file each location names. LoadProject runs both
 * and updates the bounds. Problems while loading are turned into text, and a failed LoadFile keeps
 * the objects finished before the failure, whose models are then still loaded. Locations come from
 * the project file, so each is checked as text and again with links followed before its model is
 * read.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/ReadableFile.h"
#include "geometry/RFO.h"
#include "ports/Alerts.h"
#include "ports/ObjectTree.h"
#include "xml/XmlDocument.h"

// The project file: an XML document whose root "reprap-fab-at-home-build"
// holds objects of files, each level with a "transform3D" of four "row"
// elements.  Row element i holds storage elements 4i..4i+3 of the matrix.

namespace {

const char* const RootName = "reprap-fab-at-home-build";

// General notation, six significant digits: 0.1, 1, 12.3457, 1e+07.
std::string FormatFloat(float value) {
    // Ample room: the longest results, such as "-1.17549e-38", take 12 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string RowAttributeName(int row, int column) {
    // Row 3, column 0 gives "m30", which stands for m[12], the x translation.
    return "m" + std::to_string(row) + std::to_string(column);
}

void WriteTransform(XmlNode* parent, const RFO_Transform3D& transform) {
    XmlNode* element = parent->FindOrAddChild("transform3D");
    for (int row = 0; row < 4; ++row) {
        // Being four storage elements in a run, each "row" in the file is a column of the matrix.
        // ReadTransform uses the same index, so both sides must change together.
        XmlNode* rowElement = element->AddChild("row");
        for (int column = 0; column < 4; ++column)
            rowElement->AddAttribute(RowAttributeName(row, column), FormatFloat(transform.transform.m[4 * row + column]));
    }
}

// The loading steps, each announcing itself on the output as it goes.
class ProjectReader {
public:
    // Keeps a reference, so the stream must outlive the reader.
    explicit ProjectReader(std::ostream& out) : out_(out) {}

    void ReadVersion0x1(const XmlNode& root, RFO& rfo) {
        Announce("RFO::ReadVersion0x1", root);
        for (int i = 0; i < root.ChildCount(); ++i) {
            const XmlNode& child = *root.Child(i);
            DescribeChild(i, child);
            std::string name = child.Name();
            if (name == "object") {
                // The object is filled apart and added only when whole: an exception inside it
                // drops this object but keeps the earlier ones. Without a "name" attribute it
                // stays "Unnamed object".
                RFO_Object object;
                if (const XmlAttribute* objectName = child.FindAttribute("name")) object.name = objectName->Text();
                ReadObject(child, object);
                rfo.Objects.push_back(std::move(object));
            } else if (name == "transform3D") {
                ReadTransform(child, rfo.transform);
            }
        }
    }

private:
    void ReadObject(const XmlNode& element, RFO_Object& object) {
        Announce("RFO_Object::Read", element);
        for (int i = 0; i < element.ChildCount(); ++i) {
            const XmlNode& child = *element.Child(i);
            DescribeChild(i, child);
            std::string name = child.Name();
            if (name == "files")
                ReadFiles(child, object);
            else if (name == "transform3D")
                ReadTransform(child, object.transform);
        }
    }

    void ReadFiles(const XmlNode& element, RFO_Object& object) {
        Announce("RFO_Object::ReadFiles", element);
        for (int i = 0; i < element.ChildCount(); ++i) {
            const XmlNode& child = *element.Child(i);
            DescribeChild(i, child);
            RFO_File file;
            // A child with another name still adds a file, with an empty location, which
            // LoadModels later counts as not loaded.
            if (child.Name() == "file") ReadFile(child, file);
            object.files.push_back(std::move(file));
        }
    }

    void ReadFile(const XmlNode& element, RFO_File& file) {
        out_ << "RFO_File::Read";
        if (const XmlAttribute* location = element.FindAttribute("location")) file.location = location->Text();
        if (const XmlAttribute* filetype = element.FindAttribute("filetype")) file.filetype = filetype->Text();
        if (const XmlAttribute* material = element.FindAttribute("material")) file.material = material->Text();
        // The first child is taken as the transform whatever its name, so SaveFile has to write
        // the transform first.
        if (element.ChildCount() > 0) ReadTransform(*element.Child(0), file.transform);
    }

    // Rows after the fourth must still be named "row" but are not read.
    void ReadTransform(const XmlNode& element, RFO_Transform3D& transform) {
        Announce("RFO_Transform3D::Read", element);
        for (int row = 0; row < element.ChildCount(); ++row) {
            const XmlNode& rowElement = *element.Child(row);
            if (rowElement.Name() != "row")
                throw std::runtime_error("Malformed xml:Transform3D children not named \"row\" ");
            if (row >= 4) continue;
            // A missing attribute leaves its element alone, so in a new transform it keeps the
            // identity's value.
            for (int column = 0; column < 4; ++column)
                if (const XmlAttribute* value = rowElement.FindAttribute(RowAttributeName(row, column)))
                    transform.transform.m[4 * row + column] = value->Float();
        }
    }

    void Announce(const char* step, const XmlNode& element) {
        out_ << step << "Root element has " << static_cast<unsigned>(element.ChildCount()) << " children.\r\n";
    }

    void DescribeChild(int index, const XmlNode& child) {
        out_ << "\t Child " << static_cast<unsigned>(index) << ": Variables: "
             << static_cast<unsigned>(child.AttributeCount()) << " , Name: " << child.Name() << "\r\n";
    }

    std::ostream& out_;
};

// Why a location does not stay inside the project's folder: empty, absolute
// (or a drive name), or with a ".." component with either separator.
// Empty when it stays inside.
std::string WhyOutsideFolder(const std::string& location) {
    if (location.empty()) return "no location given";
    // A colon in second place is taken as a drive, which covers "C:model.stl" as well as
    // "C:\model.stl".
    if (location[0] == '/' || location[0] == '\\' || (location.size() >= 2 && location[1] == ':'))
        return "an absolute path, outside the project's folder";
    size_t start = 0;
    // Whole components are compared, so "a/../b" is refused at its second one while "a..b" passes.
    // A trailing separator leaves start equal to the size, which compare still accepts; going past
    // it would throw.
    while (start <= location.size()) {
        size_t end = location.find_first_of("/\\", start);
        if (end == std::string::npos) end = location.size();
        if (location.compare(start, end - start, "..") == 0) return "leads outside the project's folder";
        start = end + 1;
    }
    return "";
}

// Why the model file a location names lies outside the project's folder
// once symbolic links (of the file or of folders on its way) are followed;
// empty when it stays inside, or when it cannot be found (reading it then
// says why).
std::string WhyLinkLeadsOutside(const std::string& folder, const std::string& location) {
    namespace fs = std::filesystem;
    std::error_code error;
    // ProjectFolder gives an empty folder for a project lying directly in the root.
    fs::path named = folder.empty() ? "/" : folder;
    // Resolves links in the part of the path that exists and tidies the rest, so a missing file is
    // no error in itself.
    fs::path base = fs::weakly_canonical(named, error);
    if (error) return "";
    // The empty last component of "/p/" would not match "a.stl" in "/p/a.stl", and a file inside
    // would look like one outside.
    if (!base.has_filename()) base = base.parent_path();  // no trailing separator
    fs::path target = fs::weakly_canonical(named / location, error);
    if (error) return "";
    // The target is inside when all of base's components are used up. Comparing components rather
    // than characters keeps "/proj" from matching "/project/a.stl".
    if (std::mismatch(base.begin(), base.end(), target.begin(), target.end()).first == base.end()) return "";
    return "a symbolic link leads outside the project's folder (to " + target.string() + ")";
}

// Keeps what the STL reader alerts about a file, to be told with its location
// when the model is not read, or passed on when it is.  Its diagnostics
// pass on at once, read or not.
class ReaderMessages : public Alerts {
public:
    explicit ReaderMessages(Alerts* passedOn) : passedOn_(passedOn) {}
    // Held back because it is not yet known whether the text belongs to a loaded model or to the
    // reason for a refusal.
    void Alert(const std::string& text) override { texts.push_back(text); }
    void Diagnostic(const std::string& text) override {
        if (passedOn_) passedOn_->Diagnostic(text);
    }
    void ErrorDiagnostic(const std::string& text) override {
        if (passedOn_) passedOn_->ErrorDiagnostic(text);
    }
    std::string Joined() const {
        std::string joined;
        for (const std::string& text : texts) joined += (joined.empty() ? "" : "; ") + text;
        return joined;
    }
    std::vector<std::string> texts;

private:
    Alerts* passedOn_;
};

// Why the model at path could not be read into model; empty when it was.
std::string ReadModel(const std::string& path, STLModel& model, Alerts* alerts) {
    std::string unreadable = WhyCannotRead(path);
    // Stops before the STL reader runs, so the reason names the file problem rather than a bad
    // model.
    if (!unreadable.empty()) return path + ": " + unreadable;
    ReaderMessages messages(alerts);
    try {
        if (model.Read(path, &messages)) {
            // The model was read, so the alerts held back are now passed on one by one.
            if (alerts)
                for (const std::string& text : messages.texts) alerts->Alert(text);
            return "";
        }
    } catch (const std::exception& error) {
        // Joins whatever the reader had already alerted, so the reason carries both.
        messages.Alert(error.what());
    } catch (...) {
        messages.Alert("unknown error");
    }
    return "not a readable STL model" + (messages.texts.empty() ? std::string() : " (" + messages.Joined() + ")");
}

// The model a missing file leaves behind: no triangles, bounds that widen nothing.
void MakeEmpty(STLModel& model) {
    model.triangles.clear();
    model.Min = Vector3f(500, 500, 500);
    model.Max = Vector3f(-500, -500, -500);
}

}  // namespace

void RFO::SaveFile(const std::string& fileName) const {
    XmlDocument document(fileName);
    XmlNode* root = document.Root();
    root->SetName(RootName);
    root->AddAttribute("version", FormatFloat(version));
    for (const RFO_Object& object : Objects) {
        XmlNode* objectElement = root->AddChild("object");
        objectElement->AddAttribute("name", object.name);
        XmlNode* filesElement = objectElement->AddChild("files");
        for (const RFO_File& file : object.files) {
            XmlNode* fileElement = filesElement->AddChild("file");
            fileElement->AddAttribute("location", file.location);
            fileElement->AddAttribute("filetype", file.filetype);
            fileElement->AddAttribute("material", file.material);
            // Has to remain the file element's first child, because ReadFile takes child 0 as the
            // transform. For objects and the project the order is free, as their children are
            // found by name.
            WriteTransform(fileElement, file.transform);
        }
        WriteTransform(objectElement, object.transform);
    }
    WriteTransform(root, transform);
    if (document.IsIntact()) document.Save();
}

std::string RFO::LoadFile(const std::string& fileName, std::ostream& out) {
    // The old project is dropped before the file is opened, so a failed load does not bring it
    // back. The tree is cleared along with the objects that point at its nodes.
    if (tree) tree->Clear();
    Objects.clear();
    version = 0;
    transform = RFO_Transform3D();
    m_filename = fileName;
    std::string failure;
    try {
        XmlDocument document = XmlDocument::Open(fileName);
        const XmlNode* root = document.Root();
        // A document without a root ends in the same message as one without a version.
        const XmlAttribute* versionAttribute = root ? root->FindAttribute("version") : nullptr;
        if (!versionAttribute) throw std::runtime_error("Malformed xml file, version nr missing");
        version = versionAttribute->Float();
        // The comparison is exact: the attribute must convert to the very float 0.1f. FormatFloat
        // writes that value as "0.1". A refused version number stays in the project.
        if (version != 0.1f) throw std::runtime_error("Unknown RFO version number, canceling load.");
        // Fills this project directly, which is why objects read before an exception remain.
        ProjectReader(out).ReadVersion0x1(*root, *this);
    } catch (const std::exception& error) {
        failure = error.what();
        // An empty text would tell the caller that the load succeeded, so an exception without a
        // message gets one here.
        if (failure.empty()) failure = " unknown-bad";
    } catch (...) {
        failure = " unknown-bad";
    }
    if (!failure.empty()) out << failure << "\n";
    out.flush();
    return failure;
}

int RFO::LoadModels(const std::string& folder) {
    std::string notLoaded;
    int count = 0;
    for (RFO_Object& object : Objects)
        for (RFO_File& file : object.files) {
            // Clears any earlier model first, so a location refused below does not keep old
            // triangles.
            MakeEmpty(file.model);
            // The checks go from cheap to costly and the first reason found ends the chain. The
            // text check needs no disk access, and the model is opened only when both location
            // checks found nothing.
            std::string why = WhyOutsideFolder(file.location);
            if (why.empty()) why = WhyLinkLeadsOutside(folder, file.location);
            if (why.empty()) why = ReadModel(folder + "/" + file.location, file.model, alerts);
            if (why.empty()) continue;
            // A read that failed midway may have left triangles or bounds behind.
            MakeEmpty(file.model);
            notLoaded += "\n\"" + file.location + "\": " + why;
            ++count;
        }
    // Comes after the reading because a leaf's picture depends on whether its model has triangles.
    RebuildTree();
    // All refusals go into one message after the loop; without alerts the count is still returned.
    if (count > 0 && alerts) {
        std::string project = m_filename.empty() ? folder : m_filename;
        alerts->Alert("Models of the project " + project + " that were not loaded:" + notLoaded);
    }
    return count;
}

ProjectLoad RFO::LoadProject(const std::string& path, std::ostream& out) {
    ProjectLoad load;
    load.failure = LoadFile(path, out);
    std::string folder = ProjectFolder(path);
    out << "Splitting: " << path << "\n";
    out << " folder: " << folder << "\n";
    out << " file: " << FileNamePart(path) << "\n";
    out.flush();
    // Runs even when LoadFile failed, so that the objects it did finish get their models.
    load.modelsNotLoaded = LoadModels(folder);
    // The bounds come from the models' corners, so they can be computed only now.
    if (observer) observer->UpdateProjectBounds();
    return load;
}
