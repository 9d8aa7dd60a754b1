// The fixed write layout (XmlDocument::Render): one tab per level, CR LF
// line ends, empty elements closed with "/>".
#include <algorithm>
#include <vector>

#include "xml/XmlDocument.h"

namespace {

const char* const kLineEnd = "\r\n";

// The items of one list in the order the writer emits them: by the child
// index they precede (positions below 0 count as 0, positions from the child
// count on as "after the last child"), keeping list order among equals.
class PlacedItems {
public:
    PlacedItems(const std::vector<XmlPositionedText>& items, int childCount) : items_(items) {
        order_.resize(items.size());
        for (size_t i = 0; i < items.size(); ++i) order_[i] = i;
        auto slot = [childCount](const XmlPositionedText& item) {
            return std::clamp(item.position, 0, childCount);
        };
        std::stable_sort(order_.begin(), order_.end(),
                         [&](size_t a, size_t b) { return slot(items[a]) < slot(items[b]); });
    }

    // Next unwritten item placed at or before child `index`, or none.
    const XmlPositionedText* NextUpTo(int index) {
        if (next_ >= order_.size() || items_[order_[next_]].position > index) return nullptr;
        return &items_[order_[next_++]];
    }
    const XmlPositionedText* NextRemaining() {
        return next_ < order_.size() ? &items_[order_[next_++]] : nullptr;
    }

private:
    const std::vector<XmlPositionedText>& items_;
    std::vector<size_t> order_;
    size_t next_ = 0;
};

struct OpenElement {
    const XmlNode* node;
    int depth;
    int nextChild;
    PlacedItems comments, texts, cdata;
};

void Indent(std::string& out, int depth) {
    out.append(static_cast<size_t>(std::min(depth, XmlDocument::kMaxNestingDepth)), '\t');
}

void WriteComment(std::string& out, int depth, const XmlPositionedText& item) {
    Indent(out, depth);
    out += "<!--" + item.text + "-->" + kLineEnd;
}

void WriteText(std::string& out, int depth, const XmlPositionedText& item) {
    Indent(out, depth);
    out += item.text + kLineEnd;
}

void WriteCData(std::string& out, int depth, const XmlPositionedText& item) {
    Indent(out, depth);
    out += "<![CDATA[" + item.text + "]]>" + kLineEnd;
}

// Start tag (or whole empty element); true when content follows.
bool WriteStartTag(std::string& out, const XmlNode& node, int depth) {
    Indent(out, depth);
    out += '<';
    out += node.storedName;
    for (const auto& attribute : node.attributes) {
        out += ' ';
        out += attribute->storedName;
        out += "=\"";
        out += attribute->storedValue;
        out += '"';
    }
    if (!node.HasContent()) {
        out += "/>";
        out += kLineEnd;
        return false;
    }
    out += '>';
    out += kLineEnd;
    return true;
}

void WriteItemsBefore(std::string& out, OpenElement& element, int child) {
    const int depth = element.depth + 1;
    while (const XmlPositionedText* item = element.comments.NextUpTo(child)) WriteComment(out, depth, *item);
    while (const XmlPositionedText* item = element.texts.NextUpTo(child)) WriteText(out, depth, *item);
    while (const XmlPositionedText* item = element.cdata.NextUpTo(child)) WriteCData(out, depth, *item);
}

void WriteRemainingAndEndTag(std::string& out, OpenElement& element) {
    const int depth = element.depth + 1;
    while (const XmlPositionedText* item = element.comments.NextRemaining()) WriteComment(out, depth, *item);
    while (const XmlPositionedText* item = element.cdata.NextRemaining()) WriteCData(out, depth, *item);
    while (const XmlPositionedText* item = element.texts.NextRemaining()) WriteText(out, depth, *item);
    Indent(out, element.depth);
    // The stored name, as in the start tag: the pair stays well formed
    // whatever the name holds.
    out += "</" + element.node->storedName + ">" + kLineEnd;
}

OpenElement Opened(const XmlNode& node, int depth) {
    int count = node.ChildCount();
    return OpenElement{&node, depth, 0, PlacedItems(node.comments, count), PlacedItems(node.texts, count),
                       PlacedItems(node.cdata, count)};
}

// Writes an element and its subtree with an explicit stack, so that deep
// nesting cannot exhaust the call stack.
void WriteElement(std::string& out, const XmlNode& root) {
    if (!WriteStartTag(out, root, 0)) return;
    std::vector<OpenElement> open;
    open.push_back(Opened(root, 0));
    while (!open.empty()) {
        OpenElement& element = open.back();
        if (element.nextChild >= element.node->ChildCount()) {
            WriteRemainingAndEndTag(out, element);
            open.pop_back();
            continue;
        }
        int index = element.nextChild++;
        WriteItemsBefore(out, element, index);
        const XmlNode& child = *element.node->children[static_cast<size_t>(index)];
        int depth = element.depth + 1;
        if (WriteStartTag(out, child, depth)) open.push_back(Opened(child, depth));
    }
}

}  // namespace

std::string XmlDocument::Render() const {
    std::string out = declaration_.text + kLineEnd;
    for (const XmlPositionedText& comment : declaration_.comments)
        if (comment.position == 0) WriteComment(out, 0, comment);
    if (root_) WriteElement(out, *root_);
    for (const XmlPositionedText& comment : declaration_.comments)
        if (comment.position != 0) WriteComment(out, 0, comment);
    return out;
}
