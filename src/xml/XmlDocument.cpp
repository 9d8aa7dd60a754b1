#include "xml/XmlDocument.h"

#include <sys/stat.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "files/AtomicFile.h"

namespace {

enum class FileRead { NotOpened, Read, Failed, NotARegularFile };

FileRead ReadWholeFile(const std::string& fileName, std::string& bytes) {
    // A device or a pipe would be read without end (or block the open).
    struct stat status {};
    if (::stat(fileName.c_str(), &status) != 0) return FileRead::NotOpened;
    if (!S_ISREG(status.st_mode)) return FileRead::NotARegularFile;
    std::FILE* file = std::fopen(fileName.c_str(), "rb");
    if (!file) return FileRead::NotOpened;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok ? FileRead::Read : FileRead::Failed;
}

}  // namespace

XmlDocument::XmlDocument() : root_(std::make_unique<XmlNode>("root", nullptr)) {}

XmlDocument::XmlDocument(const std::string& fileName)
    : fileName_(fileName), hasFileName_(true), root_(std::make_unique<XmlNode>("root", nullptr)) {}

XmlDocument XmlDocument::Open(const std::string& fileName) {
    XmlDocument document(fileName);
    std::string bytes;
    switch (ReadWholeFile(fileName, bytes)) {
        case FileRead::Read: document.Read(bytes); break;
        case FileRead::NotOpened: break;
        // A file that opened but could not be read whole must not be
        // replaced by a save of the little that was read.
        case FileRead::Failed: document.hasFileName_ = false; break;
        case FileRead::NotARegularFile:
            document.hasFileName_ = false;
            document.status_ = XmlReadStatus::Damaged;
            document.readError_ = {fileName, 1, "not a regular file (a folder, a device or a pipe)"};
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
