#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xml/XmlAttribute.h"
#include "xml/XmlPositionedText.h"

// One element: its name, attributes, child elements and the comments, text
// runs and CDATA sections found among them, all in document order.  Names
// and values are held in stored (escaped) form; the accessors unescape.
// Pointers to nodes and attributes stay valid while the tree lives, even
// as more are added.
class XmlNode {
public:
    // An element made from tag text: the name runs from the first byte that
    // is not "<" up to a space, tab, "/", ">" or double quote; attributes
    // name="value" follow.  The name and the attributes are taken as written.
    XmlNode(const std::string& tagText, XmlNode* parent);
    ~XmlNode();  // frees the subtree without deep recursion

    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    std::string Name() const;
    void SetName(const std::string& name);  // stored escaped
    XmlNode* Parent() const { return parent; }

    int ChildCount() const { return static_cast<int>(children.size()); }
    XmlNode* Child(int index) const;             // none when out of range
    XmlNode* FindChild(const std::string& name) const;  // first by unescaped name, or none
    XmlNode* FindOrAddChild(const std::string& name);
    XmlNode* AddChild(const std::string& name);

    int AttributeCount() const { return static_cast<int>(attributes.size()); }
    XmlAttribute* Attribute(int index) const;    // none when out of range
    XmlAttribute* FindAttribute(const std::string& name) const;
    XmlAttribute* FindOrAddAttribute(const std::string& name, const std::string& defaultValue = "");
    XmlAttribute* AddAttribute(const std::string& name, const std::string& value);

    bool HasContent() const {
        return !children.empty() || !comments.empty() || !texts.empty() || !cdata.empty();
    }

    std::string storedName;
    XmlNode* parent;  // not owned; none for the root
    std::vector<std::unique_ptr<XmlAttribute>> attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    std::vector<XmlPositionedText> comments;
    std::vector<XmlPositionedText> texts;
    std::vector<XmlPositionedText> cdata;
};
