#include "xml/XmlDocument.h"

#include <cstdio>
#include <new>
#include <utility>
#include <vector>

#include "files/AtomicFile.h"
#include "files/InputFile.h"

namespace {

enum class FileRead { NotOpened, Read, Refused };

// A device or a pipe would be read without end (or block the open): only
// regular files are read.  why says why a file that is there was refused.
FileRead ReadXmlFile(const std::string& fileName, std::string& bytes, std::string& why) {
    InputFile input(fileName);
    if (!input.file() && !input.refused()) return FileRead::NotOpened;
    why = input.ReadAll(bytes);
    return why.empty() ? FileRead::Read : FileRead::Refused;
}

}  // namespace

XmlDocument::XmlDocument() : root_(std::make_unique<XmlNode>("root", nullptr)) {}

XmlDocument::XmlDocument(const std::string& fileName)
    : fileName_(fileName), hasFileName_(true), root_(std::make_unique<XmlNode>("root", nullptr)) {}

XmlDocument XmlDocument::Open(const std::string& fileName) {
    XmlDocument document(fileName);
    std::string bytes;
    std::string why;
    FileRead read = ReadXmlFile(fileName, bytes, why);
    if (read == FileRead::Read) {
        try {
            document.Read(bytes);
        } catch (const std::bad_alloc&) {
            document = XmlDocument(fileName);
            why = OutOfMemoryWhileReading(bytes.size());
            read = FileRead::Refused;
        }
    }
    switch (read) {
        case FileRead::Read:
        case FileRead::NotOpened: break;
        // A file that is there but could not be read whole must not be
        // replaced by a save of the little that was read.
        case FileRead::Refused:
            document.hasFileName_ = false;
            document.status_ = XmlReadStatus::Damaged;
            document.readError_ = {fileName, 1, why};
            break;
    }
    return document;
}

XmlDocument XmlDocument::Parse(const std::string& content) {
    XmlDocument document;
    document.Read(content);
    return document;
}

bool XmlDocument::IsIntact() const {
    // Every name, value and text is held by value, so the tree cannot lack
    // one; what can be missing is the declaration or the root.
    return root_ != nullptr && !declaration_.text.empty();
}

// A tree deeper than a read accepts would be saved into a file that the
// next read refuses.
bool XmlDocument::IsNestedTooDeeply() const {
    if (!root_) return false;
    std::vector<std::pair<const XmlNode*, int>> pending{{root_.get(), 1}};
    while (!pending.empty()) {
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxNestingDepth) return true;
        for (const auto& child : node->children) pending.push_back({child.get(), depth + 1});
    }
    return false;
}

bool XmlDocument::Save() {
    if (!hasFileName_ || IsNestedTooDeeply()) return false;
    declaration_.text = XmlDeclaration::Standard();
    return ReplaceFileContent(fileName_, Render()) == ReplaceResult::Replaced;
}
