// Reading a document's text into its tree (XmlDocument::Read).
#include <algorithm>
#include <memory>
#include <vector>

#include "xml/Utf16.h"
#include "xml/XmlCharacters.h"
#include "xml/XmlConstructs.h"
#include "xml/XmlDocument.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where and why reading stopped on a fault that makes the text damaged.
struct Damage {
    size_t offset = 0;
    std::string reason;

    bool Found() const { return !reason.empty(); }
};

// First numeric reference in text[begin, end) to a character a document may
// not hold, or end.
size_t FindForbiddenReference(const std::string& text, size_t begin, size_t end) {
    // Bounded to the range: a search through the rest of the text for
    // every tag would make reading quadratic.
    for (size_t at = begin; at + 1 < end; ++at) {
        if (text[at] != '&' || text[at + 1] != '#') continue;
        NumericReference reference = ReadNumericReference(text, at);
        if (reference.found && !reference.Allowed()) return at;
    }
    return end;
}

// Walks the constructs of the text with an explicit stack of open elements,
// so that nesting depth is bounded by memory, not by the call stack.
class ContentReader {
public:
    ContentReader(const std::string& text, size_t from, XmlDeclaration& declaration)
        : text_(text), cursor_(from), constructs_(ScanConstructs(text, from)), declaration_(declaration) {}

    void Run();

    bool unbalanced = false;
    Damage damage;
    std::unique_ptr<XmlNode> lastStartElement;  // top level
    std::unique_ptr<XmlNode> firstEmptyElement;  // top level

private:
    struct Frame {
        XmlNode* node;
        size_t endIndex;    // construct index of its end tag; constructs_.size() when it has none
        size_t contentEnd;  // byte index where its content ends
    };

    void AddTextRun(XmlNode* parent, size_t begin, size_t end);
    void AddComment(XmlNode* parent, const XmlConstruct& construct);
    void AddCData(XmlNode* parent, const XmlConstruct& construct);
    void AddEmptyElement(XmlNode* parent, const XmlConstruct& construct);
    bool OpenElement(XmlNode* parent, const XmlConstruct& construct, size_t limitIndex);
    XmlNode* MakeElement(XmlNode* parent, const XmlConstruct& construct);
    void CloseElement();
    bool HoldsOnlyAllowedReferences(size_t begin, size_t end);

    const std::string& text_;
    size_t cursor_;
    size_t index_ = 0;
    std::vector<XmlConstruct> constructs_;
    std::vector<Frame> open_;
    XmlDeclaration& declaration_;
    bool topLevelElementSeen_ = false;
};

void ContentReader::Run() {
    while (!damage.Found()) {
        XmlNode* parent = open_.empty() ? nullptr : open_.back().node;
        size_t limitIndex = open_.empty() ? constructs_.size() : open_.back().endIndex;
        if (index_ >= limitIndex) {
            AddTextRun(parent, cursor_, open_.empty() ? text_.size() : open_.back().contentEnd);
            if (open_.empty()) return;
            CloseElement();
            continue;
        }
        const XmlConstruct& construct = constructs_[index_];
        AddTextRun(parent, cursor_, construct.begin);
        switch (construct.kind) {
        case XmlConstructKind::Unterminated: return;
        case XmlConstructKind::Comment: AddComment(parent, construct); break;
        case XmlConstructKind::CData: AddCData(parent, construct); break;
        case XmlConstructKind::EmptyTag: AddEmptyElement(parent, construct); break;
        case XmlConstructKind::StartTag:
            if (OpenElement(parent, construct, limitIndex)) continue;
            if (damage.Found()) return;
            if (open_.empty()) return;
            // The rest of this parent's content is dropped; reading goes on
            // after the parent's own end tag.
            index_ = limitIndex;
            cursor_ = open_.back().contentEnd;
            continue;
        case XmlConstructKind::EndTag:
        case XmlConstructKind::Skipped: break;
        }
        cursor_ = construct.end;
        ++index_;
    }
}

void ContentReader::AddTextRun(XmlNode* parent, size_t begin, size_t end) {
    if (!parent) return;
    while (begin < end && IsBlank(text_[begin])) ++begin;
    while (end > begin && IsBlank(text_[end - 1])) --end;
    if (!HoldsOnlyAllowedReferences(begin, end)) return;
    if (begin < end) parent->texts.push_back({parent, text_.substr(begin, end - begin), parent->ChildCount()});
}

void ContentReader::AddComment(XmlNode* parent, const XmlConstruct& construct) {
    std::string body = text_.substr(construct.begin + 4, construct.end - 3 - (construct.begin + 4));
    if (parent)
        parent->comments.push_back({parent, std::move(body), parent->ChildCount()});
    else
        declaration_.comments.push_back({nullptr, std::move(body), topLevelElementSeen_ ? 1 : 0});
}

void ContentReader::AddCData(XmlNode* parent, const XmlConstruct& construct) {
    if (!parent) return;  // outside the root element: dropped
    std::string body = text_.substr(construct.begin + 9, construct.end - 3 - (construct.begin + 9));
    parent->cdata.push_back({parent, std::move(body), parent->ChildCount()});
}

bool ContentReader::HoldsOnlyAllowedReferences(size_t begin, size_t end) {
    size_t forbidden = FindForbiddenReference(text_, begin, end);
    if (forbidden == end) return true;
    NumericReference reference = ReadNumericReference(text_, forbidden);
    const size_t shown = std::min<size_t>(reference.end - forbidden, 24);
    damage = {forbidden, "character reference " + text_.substr(forbidden, shown) + " to a character XML does not allow"};
    return false;
}

// Whether a name, written into a tag, reads back as the same element's name
// (not as a processing instruction, a declaration, an end tag or nothing).
bool ReadsBackAsName(const std::string& name) {
    if (name.empty()) return false;
    static const std::string kCannotStart = "!?/\"'=<>-.0123456789";
    if (kCannotStart.find(name[0]) != std::string::npos) return false;
    return name.find_first_of(" \t\r\n") == std::string::npos;
}

// Whether an attribute name, written as name="value", reads back as the
// same attribute of the same tag.
bool ReadsBackAsAttributeName(const std::string& name) {
    return !name.empty() && name.find_first_of("\"'/<>= \t\r\n") == std::string::npos;
}

// The element of a tag, appended to its parent; none when the tag makes the
// text damaged.
XmlNode* ContentReader::MakeElement(XmlNode* parent, const XmlConstruct& construct) {
    if (static_cast<int>(open_.size()) >= XmlDocument::kMaxNestingDepth) {
        damage = {construct.begin,
                  "nested too deeply (more than " + std::to_string(XmlDocument::kMaxNestingDepth) + " levels)"};
        return nullptr;
    }
    if (!HoldsOnlyAllowedReferences(construct.begin, construct.end)) return nullptr;
    auto node = std::make_unique<XmlNode>(text_.substr(construct.begin, construct.end - construct.begin), parent);
    if (!ReadsBackAsName(node->Name())) {
        damage = {construct.begin, node->Name().empty() ? std::string("an element without a name")
                                                        : "an element name that cannot start a tag: \"" +
                                                              node->Name().substr(0, 24) + "\""};
        return nullptr;
    }
    for (int i = 0; i < node->AttributeCount(); ++i) {
        const std::string name = node->Attribute(i)->Name();
        if (!ReadsBackAsAttributeName(name)) {
            damage = {construct.begin, "an attribute name that cannot be written back: \"" + name.substr(0, 24) + "\""};
            return nullptr;
        }
    }
    XmlNode* made = node.get();
    if (parent) {
        parent->children.push_back(std::move(node));
    } else {
        topLevelElementSeen_ = true;
        bool isStart = construct.kind == XmlConstructKind::StartTag;
        if (isStart)
            lastStartElement = std::move(node);
        else if (!firstEmptyElement)
            firstEmptyElement = std::move(node);
    }
    return made;
}

void ContentReader::AddEmptyElement(XmlNode* parent, const XmlConstruct& construct) {
    MakeElement(parent, construct);
}

// Makes the element of a start tag and starts reading its content; false
// when its end tag is missing and it is not made.
bool ContentReader::OpenElement(XmlNode* parent, const XmlConstruct& construct, size_t limitIndex) {
    bool matched = construct.match != XmlConstruct::kNoMatch && construct.match < limitIndex;
    if (!matched) {
        unbalanced = true;
        // A top-level element without end tag, when nothing else could be
        // read, still becomes the root with all that follows as content:
        // a truncated file keeps what it holds.
        bool nothingElse = !parent && !lastStartElement && !firstEmptyElement;
        if (!nothingElse) return false;
    }
    XmlNode* node = MakeElement(parent, construct);
    if (!node) return false;
    if (matched)
        open_.push_back({node, construct.match, constructs_[construct.match].begin});
    else
        open_.push_back({node, constructs_.size(), text_.size()});
    cursor_ = construct.end;
    ++index_;
    return true;
}

void ContentReader::CloseElement() {
    Frame frame = open_.back();
    open_.pop_back();
    if (frame.endIndex < constructs_.size()) {
        cursor_ = constructs_[frame.endIndex].end;
        index_ = frame.endIndex + 1;
    } else {
        cursor_ = text_.size();
        index_ = constructs_.size();
    }
}

bool StartsWithUtf16LeMark(const std::string& bytes) {
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

}  // namespace

void XmlDocument::Read(const std::string& bytes) {
    std::string converted;
    if (StartsWithUtf16LeMark(bytes)) converted = Utf16LeToUtf8(bytes);
    const std::string& text = StartsWithUtf16LeMark(bytes) ? converted : bytes;

    status_ = XmlReadStatus::Ok;
    readError_ = XmlReadError();
    declaration_.comments.clear();
    size_t invalidByte = FindInvalidUtf8(text);
    if (invalidByte != std::string::npos) return Refuse(text, invalidByte, "not valid UTF-8");
    size_t markupFrom = 0;
    size_t declarationEnd = text.find("?>");
    if (declarationEnd == std::string::npos) {
        status_ = XmlReadStatus::NoMarkup;
        hasFileName_ = false;
        declaration_.text = XmlDeclaration::Standard();
    } else {
        markupFrom = declarationEnd + 2;
        declaration_.text = text.substr(0, markupFrom);
    }

    if (text.find('<', markupFrom) == std::string::npos) {
        status_ = XmlReadStatus::NoMarkup;
        hasFileName_ = false;
        root_ = std::make_unique<XmlNode>("root", nullptr);
        return;
    }

    ContentReader reader(text, markupFrom, declaration_);
    reader.Run();
    if (reader.damage.Found()) return Refuse(text, reader.damage.offset, reader.damage.reason);
    if (reader.lastStartElement)
        root_ = std::move(reader.lastStartElement);
    else if (reader.firstEmptyElement)
        root_ = std::move(reader.firstEmptyElement);
    else
        root_ = std::make_unique<XmlNode>("root", nullptr);
    if (reader.unbalanced && status_ == XmlReadStatus::Ok) status_ = XmlReadStatus::Unbalanced;
}

void XmlDocument::Refuse(const std::string& text, size_t offset, const std::string& reason) {
    readError_.fileName = fileName_;
    readError_.line = 1 + static_cast<size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    readError_.reason = reason;
    status_ = XmlReadStatus::Damaged;
    hasFileName_ = false;
    declaration_ = XmlDeclaration();
    root_ = std::make_unique<XmlNode>("root", nullptr);
}
