#include "xml/XmlConstructs.h"

namespace {

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

XmlConstruct NextConstruct(const std::string& text, size_t begin) {
    auto ending = [&](XmlConstructKind kind, const char* opener, const char* closer, size_t closerLength) {
        size_t close = text.find(closer, begin + std::char_traits<char>::length(opener));
        if (close == std::string::npos)
            return XmlConstruct{XmlConstructKind::Unterminated, begin, text.size(), XmlConstruct::kNoMatch};
        return XmlConstruct{kind, begin, close + closerLength, XmlConstruct::kNoMatch};
    };
    if (StartsWith(text, begin, "<!--")) return ending(XmlConstructKind::Comment, "<!--", "-->", 3);
    if (StartsWith(text, begin, "<![CDATA[")) return ending(XmlConstructKind::CData, "<![CDATA[", "]]>", 3);
    XmlConstruct tag = ending(XmlConstructKind::StartTag, "<", ">", 1);
    if (tag.kind == XmlConstructKind::Unterminated) return tag;
    char second = begin + 1 < text.size() ? text[begin + 1] : '\0';
    if (second == '/')
        tag.kind = XmlConstructKind::EndTag;
    else if (second == '?' || second == '!')
        tag.kind = XmlConstructKind::Skipped;
    else if (tag.end - begin >= 3 && text[tag.end - 2] == '/')
        tag.kind = XmlConstructKind::EmptyTag;
    return tag;
}

// For each tag listed (in increasing order of position): +1 when the first
// "/" or ">" after its "<" that lies outside double quotes is ">", else 0.
// One sweep resolves all tags together, so unbalanced quotes cannot make
// the scanning quadratic.
std::vector<int> QuoteAwareTagDepths(const std::string& text, const std::vector<size_t>& tagBegins) {
    std::vector<int> depth(tagBegins.size(), 0);
    std::vector<size_t> pending[2];  // waiting tags, by quote parity at their start
    size_t nextTag = 0;
    int parity = 0;
    for (size_t x = tagBegins.empty() ? text.size() : tagBegins[0] + 1; x < text.size(); ++x) {
        while (nextTag < tagBegins.size() && tagBegins[nextTag] + 1 == x) pending[parity].push_back(nextTag++);
        char c = text[x];
        if (c == '/' || c == '>') {
            for (size_t tag : pending[parity]) depth[tag] = c == '>' ? 1 : 0;
            pending[parity].clear();
            if (nextTag == tagBegins.size() && pending[parity ^ 1].empty()) break;
        } else if (c == '"') {
            parity ^= 1;
        }
    }
    return depth;
}

int EffectOn(XmlConstructKind kind) { return kind == XmlConstructKind::EndTag ? -1 : 0; }

// Matches every start tag with the first later end tag at which the running
// depth, counted from the start tag, is 1.  With prefix depths P, that is
// the first end tag m after k with P(m) = P(k) + 1, found in one backward
// pass that remembers the nearest end tag for each depth value.
void MatchStartTags(std::vector<XmlConstruct>& constructs, const std::vector<int>& effect) {
    const size_t count = constructs.size();
    std::vector<long> prefix(count + 1, 0);
    for (size_t i = 0; i < count; ++i) prefix[i + 1] = prefix[i] + effect[i];
    const long offset = static_cast<long>(count) + 1;
    std::vector<size_t> nearestEnd(2 * count + 3, XmlConstruct::kNoMatch);
    for (size_t i = count; i-- > 0;) {
        if (constructs[i].kind == XmlConstructKind::StartTag)
            constructs[i].match = nearestEnd[static_cast<size_t>(prefix[i] + 1 + offset)];
        else if (constructs[i].kind == XmlConstructKind::EndTag)
            nearestEnd[static_cast<size_t>(prefix[i] + offset)] = i;
    }
}

}  // namespace

std::vector<XmlConstruct> ScanConstructs(const std::string& text, size_t from) {
    std::vector<XmlConstruct> constructs;
    for (size_t at = text.find('<', from); at != std::string::npos; at = text.find('<', constructs.back().end)) {
        constructs.push_back(NextConstruct(text, at));
        if (constructs.back().kind == XmlConstructKind::Unterminated) break;
    }

    std::vector<size_t> tagBegins;
    std::vector<size_t> tagIndex;
    for (size_t i = 0; i < constructs.size(); ++i) {
        XmlConstructKind kind = constructs[i].kind;
        if (kind == XmlConstructKind::StartTag || kind == XmlConstructKind::EmptyTag) {
            tagBegins.push_back(constructs[i].begin);
            tagIndex.push_back(i);
        }
    }
    std::vector<int> tagDepth = QuoteAwareTagDepths(text, tagBegins);

    std::vector<int> effect(constructs.size());
    for (size_t i = 0; i < constructs.size(); ++i) effect[i] = EffectOn(constructs[i].kind);
    for (size_t t = 0; t < tagIndex.size(); ++t) effect[tagIndex[t]] = tagDepth[t];

    MatchStartTags(constructs, effect);
    return constructs;
}
