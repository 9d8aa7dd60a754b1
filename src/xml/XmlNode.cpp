/*
 * Builds elements from tag text, looks up and adds children and attributes, and frees whole
 * subtrees. The constructor cuts out the name and leaves the rest to ReadAttributes, both keeping
 * the bytes as written, while SetName and AddAttribute escape what they are given. Lookups go
 * through the vectors in order, so the first of several equal names wins. The vectors own their
 * elements through unique_ptr: growth moves the pointers, not the objects they point to.
 */
#include "xml/XmlNode.h"

#include <cstring>

#include "xml/XmlEscape.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Compares a stored name with a plain one without unescaping when the stored
// form holds no reference.
bool StoredNameEquals(const std::string& stored, const std::string& plain) {
    if (stored.find('&') == std::string::npos) return stored == plain;
    return XmlUnescape(stored) == plain;
}

// Reads name="value" pairs from `i` on; pairs are stored as written.
void ReadAttributes(const std::string& tag, size_t i, XmlNode* node) {
    // One pair per round; a missing "=" or quote ends the reading and keeps the pairs found so
    // far.
    for (;;) {
        while (i < tag.size() && IsBlank(tag[i])) ++i;
        if (i >= tag.size() || tag[i] == '>' || tag[i] == '/') return;
        // Everything before the "=" counts as the name: b c="1" gives the name "b c", which the
        // document reader then refuses for its blank.
        size_t equals = tag.find('=', i);
        if (equals == std::string::npos) return;
        size_t nameEnd = equals;
        while (nameEnd > i && IsBlank(tag[nameEnd - 1])) --nameEnd;
        // Only double quotes delimit a value; bytes between "=" and the opening quote are skipped.
        size_t open = tag.find('"', equals + 1);
        if (open == std::string::npos) return;
        size_t close = tag.find('"', open + 1);
        if (close == std::string::npos) return;
        node->attributes.push_back(std::make_unique<XmlAttribute>(
            node, tag.substr(i, nameEnd - i), tag.substr(open + 1, close - open - 1)));
        i = close + 1;
    }
}

}  // namespace

XmlNode::XmlNode(const std::string& tagText, XmlNode* parent) : parent(parent) {
    size_t i = 0;
    while (i < tagText.size() && tagText[i] == '<') ++i;
    size_t nameEnd = tagText.find_first_of(" \t/>\"", i);
    // A bare name, as AddChild may pass, holds no delimiter and is taken whole, leaving no
    // attributes to read.
    if (nameEnd == std::string::npos) nameEnd = tagText.size();
    storedName = tagText.substr(i, nameEnd - i);
    ReadAttributes(tagText, nameEnd, this);
}

XmlNode::~XmlNode() {
    // Deep trees would overflow the stack if each node freed its children
    // recursively: detach every grandchild before its parent goes.
    std::vector<std::unique_ptr<XmlNode>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->children) pending.push_back(std::move(child));
        // The node now dies childless, so its own destructor has nothing to walk and the call
        // depth stays constant.
        node->children.clear();
    }
}

std::string XmlNode::Name() const { return XmlUnescape(storedName); }

void XmlNode::SetName(const std::string& name) { storedName = XmlEscape(name); }

XmlNode* XmlNode::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children[static_cast<size_t>(index)].get();
}

XmlNode* XmlNode::FindChild(const std::string& name) const {
    for (const auto& child : children)
        if (StoredNameEquals(child->storedName, name)) return child.get();
    return nullptr;
}

XmlNode* XmlNode::FindOrAddChild(const std::string& name) {
    if (XmlNode* found = FindChild(name)) return found;
    return AddChild(name);
}

XmlNode* XmlNode::AddChild(const std::string& name) {
    auto child = std::make_unique<XmlNode>(name, this);
    // The constructor read the name as tag text, cut at the first delimiter and unescaped, so it
    // is escaped here: "R&D" is stored as "R&amp;D".
    child->storedName = XmlEscape(child->storedName);
    children.push_back(std::move(child));
    return children.back().get();
}

XmlAttribute* XmlNode::Attribute(int index) const {
    if (index < 0 || index >= AttributeCount()) return nullptr;
    return attributes[static_cast<size_t>(index)].get();
}

XmlAttribute* XmlNode::FindAttribute(const std::string& name) const {
    for (const auto& attribute : attributes)
        if (StoredNameEquals(attribute->storedName, name)) return attribute.get();
    return nullptr;
}

// The default is used only for a new attribute; an existing value is left alone.
XmlAttribute* XmlNode::FindOrAddAttribute(const std::string& name, const std::string& defaultValue) {
    if (XmlAttribute* found = FindAttribute(name)) return found;
    return AddAttribute(name, defaultValue);
}

// Does not look for an equal name first; FindAttribute keeps returning the earlier one.
XmlAttribute* XmlNode::AddAttribute(const std::string& name, const std::string& value) {
    attributes.push_back(std::make_unique<XmlAttribute>(this, XmlEscape(name), XmlEscape(value)));
    return attributes.back().get();
}
