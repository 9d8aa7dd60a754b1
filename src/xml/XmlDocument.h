#pragma once

#include <memory>
#include <string>

#include "xml/XmlDeclaration.h"
#include "xml/XmlNode.h"
#include "xml/XmlReadError.h"

// How the last read went.
enum class XmlReadStatus {
    Ok,          // declaration and element found, or no file to read
    NoMarkup,    // no "?>" or no "<": the document forgot its file name
    Unbalanced,  // an element lacked its end tag; what could be read remains
    Damaged,     // refused (see ReadError): the document is new and forgot its file name
};

// A whole XML file as a tree, written back in a fixed layout: one tab per
// level, CR LF line ends, empty elements closed with "/>".
class XmlDocument {
public:
    // Elements nested deeper than this (the root being level 1) make a text
    // damaged; a deeper tree is not saved.  Settings and project files use
    // a handful of levels.
    static constexpr int kMaxNestingDepth = 256;

    // A new document: standard declaration, an empty root named "root".
    // With a file name it can be saved there; the file is not read.
    XmlDocument();
    explicit XmlDocument(const std::string& fileName);

    XmlDocument(XmlDocument&&) noexcept = default;
    XmlDocument& operator=(XmlDocument&&) noexcept = default;

    // Reads the file when it can be opened; otherwise a new document that
    // keeps the file name, so that Save creates the file.  A file that is
    // not well formed in the ways ReadError names is refused: status
    // Damaged, a new empty document without file name, so that the file is
    // never saved over.
    static XmlDocument Open(const std::string& fileName);
    // Reads bytes already in memory; the document has no file name.
    static XmlDocument Parse(const std::string& content);

    XmlNode* Root() const { return root_.get(); }
    XmlReadStatus Status() const { return status_; }
    // Why the read was refused (status Damaged): invalid UTF-8, a numeric
    // reference to a character a document may not hold, or elements nested
    // deeper than kMaxNestingDepth.  Not set otherwise.
    const XmlReadError& ReadError() const { return readError_; }
    bool HasFileName() const { return hasFileName_; }
    const std::string& FileName() const { return fileName_; }
    XmlDeclaration& Declaration() { return declaration_; }
    const XmlDeclaration& Declaration() const { return declaration_; }

    // A declaration and a root are present.
    bool IsIntact() const;

    // The bytes Save writes (the current declaration first).  Indentation
    // stops growing at kMaxNestingDepth tabs, so the size stays in
    // proportion to the tree.
    std::string Render() const;

    // Sets the standard declaration and writes the document; the file is
    // replaced only once the new content is completely written.  False when
    // there is no file name, the tree is nested deeper than
    // kMaxNestingDepth, or the file cannot be written (the old file is then
    // left as it was).
    bool Save();

private:
    void Read(const std::string& content);
    void Refuse(const std::string& text, size_t offset, const std::string& reason);
    bool IsNestedTooDeeply() const;

    std::string fileName_;
    bool hasFileName_ = false;
    XmlDeclaration declaration_;
    std::unique_ptr<XmlNode> root_;
    XmlReadStatus status_ = XmlReadStatus::Ok;
    XmlReadError readError_;
};
