#pragma once

#include <memory>
#include <string>

#include "xml/XmlDeclaration.h"
#include "xml/XmlNode.h"

// How the last read went.
enum class XmlReadStatus {
    Ok,          // declaration and element found, or no file to read
    NoMarkup,    // no "?>" or no "<": the document forgot its file name
    Unbalanced,  // an element lacked its end tag; what could be read remains
};

// A whole XML file as a tree, written back in a fixed layout: one tab per
// level, CR LF line ends, empty elements closed with "/>".
class XmlDocument {
public:
    // A new document: standard declaration, an empty root named "root".
    // With a file name it can be saved there; the file is not read.
    XmlDocument();
    explicit XmlDocument(const std::string& fileName);

    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&&) noexcept = default;

    // Reads the file when it can be opened; otherwise a new document that
    // keeps the file name, so that Save creates the file.
    static XmlDocument Open(const std::string& fileName);
    // Reads bytes already in memory; the document has no file name.
    static XmlDocument Parse(const std::string& content);

    XmlNode* Root() const { return root_.get(); }
    XmlReadStatus Status() const { return status_; }
    bool HasFileName() const { return hasFileName_; }
    const std::string& FileName() const { return fileName_; }
    XmlDeclaration& Declaration() { return declaration_; }
    const XmlDeclaration& Declaration() const { return declaration_; }

    // A declaration and a root are present.
    bool IsIntact() const;

    // The bytes Save writes (the current declaration first).
    std::string Render() const;

    // Sets the standard declaration and writes the document; the file is
    // replaced only once the new content is completely written.  False when
    // there is no file name or the file cannot be written (the old file is
    // then left as it was).
    bool Save();

private:
    void Read(const std::string& content);

    std::string fileName_;
    bool hasFileName_ = false;
    XmlDeclaration declaration_;
    std::unique_ptr<XmlNode> root_;
    XmlReadStatus status_ = XmlReadStatus::Ok;
};
