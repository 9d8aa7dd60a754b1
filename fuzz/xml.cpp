// The XML library on arbitrary bytes: reading never fails hard, every node
// and attribute can be asked for its values, and what the document writes
// reads back into a document that writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "xml/Utf16.h"
#include "xml/XmlDocument.h"
#include "xml/XmlEscape.h"

namespace {

// Visits the tree without recursion (documents nest as deep as they like)
// and returns how many elements it holds.
size_t VisitAll(const XmlNode* root) {
    size_t elements = 0;
    std::vector<const XmlNode*> pending{root};
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        ++elements;
        (void)node->Name();
        for (int i = 0; i < node->AttributeCount(); ++i) {
            const XmlAttribute* attribute = node->Attribute(i);
            FUZZ_CHECK(attribute != nullptr, "attribute %d of %d missing", i, node->AttributeCount());
            FUZZ_CHECK(node->FindAttribute(attribute->Name()) != nullptr, "attribute \"%s\" not found by its name",
                       attribute->Name().c_str());
            (void)attribute->Text();
            (void)attribute->Int();
            (void)attribute->Float();
        }
        for (int i = 0; i < node->ChildCount(); ++i) {
            const XmlNode* child = node->Child(i);
            FUZZ_CHECK(child != nullptr && child->Parent() == node, "child %d of %d has another parent", i,
                       node->ChildCount());
            pending.push_back(child);
        }
    }
    return elements;
}

// Code points up to U+10FFFF, no surrogates, shortest forms only.
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = code << 6 | (next & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))) return false;
        if (code >= 0xD800 && code < 0xE000) return false;
        i += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);

    XmlDocument document = XmlDocument::Parse(content);
    FUZZ_CHECK(document.Root() != nullptr, "no root after reading %zu bytes", size);
    size_t elements = VisitAll(document.Root());
    FUZZ_CHECK(elements <= size + 1, "%zu elements from %zu bytes", elements, size);

    const std::string written = document.Render();
    XmlDocument again = XmlDocument::Parse(written);
    const std::string rewritten = again.Render();
    FUZZ_CHECK(rewritten == written, "writing what was read changes it:\n--- first\n%s\n--- second\n%s",
               written.c_str(), rewritten.c_str());

    FUZZ_CHECK(IsUtf8(Utf16LeToUtf8(content)), "UTF-16 of %zu bytes gave malformed UTF-8", size);
    (void)XmlUnescape(content);
    FUZZ_CHECK(XmlEscape(content).find('<') == std::string::npos, "escaped text keeps a \"<\"");
    return 0;
}
