#include "fs/TXmlNode.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/DebugLog.h"
#include "fs/TFile.h"
#include "fs/Zxml.h"

// ---- byte sources ----

TGetCharFile::TGetCharFile(const TString& path) : mFile(OpenFile(path.CStr(), kFileReadBinary)), mPath(path) {}

TGetCharFile::~TGetCharFile() { CloseFile(mFile); }

int TGetCharFile::Unget(int c) {
    if (!mFile) return -1;
    mFile->Seek(-1, kSeekCurrent);
    return c;
}

int TGetCharFile::Get() { return FileGetc(mFile); }

void TGetCharFile::Rewind() {
    if (mFile) mFile->Seek(0, kSeekStart);
}

void TGetCharFile::Reopen() {
    if (!mFile) return;
    CloseFile(mFile);
    mFile = OpenFile(mPath.CStr(), kFileReadBinary);
}

// ---- entities ----

namespace {

struct NamedEntity {
    const char* name;  // after the "&"
    int length;
    char value;
};
constexpr NamedEntity kEntities[] = {
    {"amp;", 4, '&'}, {"lt;", 3, '<'}, {"gt;", 3, '>'}, {"quot;", 5, '"'}, {"apos;", 5, '\''},
};

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

int UnescapeXml(char* t, int length, bool* escapedStart) {
    if (escapedStart) *escapedStart = false;
    int out = 0;
    int i = 0;
    while (i < length) {
        if (t[i] != '&') {
            t[out++] = t[i++];
            continue;
        }
        const int rest = length - i - 1;
        bool decoded = false;
        for (const NamedEntity& e : kEntities) {
            if (rest >= e.length && memcmp(t + i + 1, e.name, static_cast<size_t>(e.length)) == 0) {
                if (i == 0 && escapedStart) *escapedStart = true;
                t[out++] = e.value;
                i += 1 + e.length;
                decoded = true;
                break;
            }
        }
        if (decoded) continue;
        if (rest >= 2 && t[i + 1] == '#' && t[i + 2] >= '0' && t[i + 2] <= '9') {
            const void* semi = memchr(t + i + 2, ';', static_cast<size_t>(length - i - 2));
            if (semi) {
                unsigned value = 0;
                for (int j = i + 2; j < length && t[j] >= '0' && t[j] <= '9'; ++j) value = value * 10 + static_cast<unsigned>(t[j] - '0');
                if (i == 0 && escapedStart) *escapedStart = true;
                t[out++] = static_cast<char>(value & 0xFF);
                i = static_cast<int>(static_cast<const char*>(semi) - t) + 1;
                continue;
            }
        }
        t[out++] = t[i++];
    }
    return out;
}

TString EscapeXml(const TString& text) {
    std::string out;
    const char* s = text.CStr();
    out.reserve(strlen(s) + 16);
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        switch (*p) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default:
                if (*p < 32 || *p >= 128) {
                    char ref[8];
                    snprintf(ref, sizeof ref, "&#%d;", *p);
                    out += ref;
                } else {
                    out += static_cast<char>(*p);
                }
        }
    }
    return TString(out.c_str(), static_cast<int>(out.size()));
}

// ---- the reader ----

namespace {

// A buffer read without a virtual call per byte.
struct BufferSource {
    const unsigned char* data;
    size_t size;
    size_t position = 0;
    int Get() { return position < size ? data[position++] : -1; }
    void Unget() {
        if (position > 0) --position;
    }
};

struct VirtualSource {
    TGetChar& source;
    int Get() { return source.Get(); }
    void Unget() { source.Unget(0); }
};

}  // namespace

// Tokenizer and recursive element parser over one source.
class XmlReader {
public:
    template <class Source>
    static bool Run(TXmlNode& root, Source& source, const char* what);
};

namespace {

// Bytes as the tokenizer sees them: plain, ending an unquoted token, the
// double quote, an ampersand (the token needs decoding), or a UTF-8 lead
// byte with one to three more bytes that are taken whatever they are.
enum ByteKind : unsigned char { kPlain, kEnds, kQuote, kAmpersand, kLead1, kLead2, kLead3 };

constexpr std::array<ByteKind, 256> MakeByteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (int b = 0; b < 256; ++b) {
        kinds[b] = b >= 240 ? kLead3 : b >= 224 ? kLead2 : b >= 192 ? kLead1 : kPlain;
    }
    for (int b : {' ', '\t', '\n', '\v', '\f', '\r', '<', '>', '='}) kinds[b] = kEnds;
    kinds['"'] = kQuote;
    kinds['&'] = kAmpersand;
    return kinds;
}
constexpr std::array<ByteKind, 256> kByteKinds = MakeByteKinds();

// The strings made for short tokens, so that a name, a closing tag or a
// value met again shares the first one's buffer. Open addressing over the
// strings, which stay where they are for the whole parse; at most kLimit
// different tokens are kept.
class TokenCache {
public:
    // The string for the token: the one made before, or a new one, kept when
    // there is room; else made in `scratch`.
    const TString& Get(std::string_view token, TString& scratch) {
        if (token.size() > kMaxLength) return scratch = Make(token);
        const uint32_t hash = Hash(token);
        const bool keep = 2 * (mTexts.size() + 1) <= mSlots.size() || Grow();
        const size_t mask = mSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = mSlots[i];
            if (slot.text == 0) {
                if (!keep) return scratch = Make(token);
                slot = {hash, static_cast<uint32_t>(token.size()), static_cast<uint32_t>(mTexts.size() + 1)};
                return mTexts.emplace_back(Make(token));
            }
            if (slot.hash == hash && slot.length == token.size()) {
                const TString& text = mTexts[slot.text - 1];
                if (memcmp(text.CStr(), token.data(), token.size()) == 0) return text;
            }
        }
    }

private:
    static constexpr size_t kMaxLength = 64;
    static constexpr size_t kLimit = 4096;

    struct Slot {
        uint32_t hash;
        uint32_t length;
        uint32_t text;  // index in mTexts + 1; 0 for an empty slot
    };

    static TString Make(std::string_view token) { return TString(token.data(), static_cast<int>(token.size())); }

    static uint32_t Hash(std::string_view token) {
        uint32_t h = 2166136261u;
        for (unsigned char c : token) h = (h ^ c) * 16777619u;
        return h;
    }

    // False when the cache is full.
    bool Grow() {
        if (mTexts.size() >= kLimit) return false;
        std::vector<Slot> old(mSlots.empty() ? 64 : 2 * mSlots.size(), Slot{0, 0, 0});
        old.swap(mSlots);
        const size_t mask = mSlots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.text == 0) continue;
            size_t i = slot.hash & mask;
            while (mSlots[i].text != 0) i = (i + 1) & mask;
            mSlots[i] = slot;
        }
        return true;
    }

    std::vector<Slot> mSlots;
    std::deque<TString> mTexts;
};

template <class Source>
class Reader {
public:
    explicit Reader(Source& source) : mSource(source) { mToken.reserve(256); }

    bool refused = false;

    // Content of an element, until its closing tag or the end of input.
    void ParseContent(TXmlNode* node, int depth) {
        if (depth > TXmlNode::kMaxDepth) {
            refused = true;
            return;
        }
        while (ReadToken()) {
            if (mTok.empty()) continue;  // an empty quoted string carries no text
            if (IsMarkup() && mTok[0] == '<') {
                bool closed = false;
                const size_t children = node->Children().size();
                TXmlNode* child = ParseTag(node, closed);
                // An empty element past the limit counts as well: written
                // back it would have a closing tag and be refused.
                if (depth >= TXmlNode::kMaxDepth && node->Children().size() > children) {
                    refused = true;
                    return;
                }
                if (child) ParseContent(child, depth + 1);
                if (refused || closed) return;
            } else {
                node->AddText(mTok.data(), static_cast<int>(mTok.size()));
            }
        }
    }

private:
    // A token is markup only when it is neither quoted nor begins with an
    // entity: a quoted ">" is a value, not the end of the tag.
    bool IsMarkup() const { return !mQuoted && !mEscaped; }
    bool TokenIs(char c) const { return mTok.size() == 1 && mTok[0] == c && IsMarkup(); }

    // One tag after its "<": returns the element whose content follows, or
    // null (closing tags, empty elements, declarations, comments).
    TXmlNode* ParseTag(TXmlNode* node, bool& closed) {
        TXmlNode* element = nullptr;
        int state = 0;
        bool special = false;
        char lastNameStart = 0;
        static const TString kNoName;
        const TString* pendingName = &kNoName;
        TString nameScratch, scratch;
        for (;;) {
            const bool more = ReadToken();
            if (!more || (mTok.empty() && !(mQuoted && state == 2))) return element;
            if (TokenIs('>')) {
                if (lastNameStart == '/' || lastNameStart == '?' || special) {
                    node->OnEndTag(Intern(scratch));
                    return nullptr;
                }
                return element;
            }
            switch (state) {
                case 0:
                    if (IsMarkup() && mTok[0] == '/') {
                        closed = true;
                        node->OnEndTag(Intern(scratch));
                    } else {
                        element = node->CreateChild(Intern(scratch));
                        special = mTok == "?xml" || mTok == "!DOCTYPE" || mTok.substr(0, 3) == "!--";
                    }
                    state = 1;
                    break;
                case 1:
                    if (TokenIs('=')) {
                        state = 2;
                    } else {
                        pendingName = &Intern(nameScratch);
                        lastNameStart = IsMarkup() && !mTok.empty() ? mTok[0] : 0;
                    }
                    break;
                default:
                    if (element) element->AddAttribute(*pendingName, Intern(scratch), mQuoted);
                    pendingName = &kNoName;
                    state = 1;
                    break;
            }
        }
    }

    // Names, closing tags and many values repeat throughout a document:
    // the token's string, shared with its earlier ones where it can be
    // (else made in `scratch`).
    const TString& Intern(TString& scratch) { return mTokens.Get(mTok, scratch); }

    // Appends one UTF-8 sequence whose lead byte is c.
    void AppendSequence(int c) {
        mToken.push_back(static_cast<char>(c));
        const int extra = c >= 240 ? 3 : c >= 224 ? 2 : c >= 192 ? 1 : 0;
        for (int i = 0; i < extra; ++i) {
            const int next = mSource.Get();
            if (next < 0) return;
            mToken.push_back(static_cast<char>(next));
        }
    }

    // End of a token's bytes from `from` in a buffer: the closing quote, or
    // (unquoted) the first space, "<", ">" or "=". The bytes after a UTF-8
    // lead byte are taken whatever they are, as AppendSequence does.
    // `ampersand` tells whether any byte of the run is an ampersand.
    size_t ScanRun(size_t from, bool quoted, bool& ampersand) const {
        const unsigned char* d = mSource.data;
        const size_t n = mSource.size;
        size_t i = from;
        bool amp = false;
        while (i < n) {
            const unsigned char b = d[i];
            const ByteKind kind = kByteKinds[b];
            if (kind == kPlain) {
                ++i;
                continue;
            }
            if (quoted ? kind == kQuote : kind == kEnds) break;
            if (kind >= kLead1) {
                const size_t extra = static_cast<size_t>(kind - kLead1) + 1;
                for (size_t k = 1; k <= extra && i + k < n; ++k) amp |= d[i + k] == '&';
                i += 1 + extra;
            } else {
                amp |= b == '&';
                ++i;
            }
        }
        ampersand = amp;
        return i < n ? i : n;
    }

    // False at the end of input. The token is left in mTok: a view of the
    // buffer read where that can be, else of mToken.
    bool ReadToken() {
        mQuoted = false;
        mEscaped = false;
        int c;
        do {
            c = mSource.Get();
            if (c < 0) {
                mTok = std::string_view();
                return false;
            }
        } while (IsSpace(c));
        bool ampersand = false;
        if constexpr (std::is_same_v<Source, BufferSource>) {
            // Same rules as the byte loop below, a run at a time.
            const char* d = reinterpret_cast<const char*>(mSource.data);
            if (c == '<' || c == '>' || c == '=') {
                mTok = std::string_view(d + mSource.position - 1, 1);
                return true;
            }
            if (c == '"') {
                mQuoted = true;
                const size_t start = mSource.position;
                const size_t end = ScanRun(start, true, ampersand);
                mTok = std::string_view(d + start, end - start);
                mSource.position = end < mSource.size ? end + 1 : end;
            } else {
                const size_t start = mSource.position - 1;
                const size_t end = ScanRun(start, false, ampersand);
                mTok = std::string_view(d + start, end - start);
                mSource.position = end;
                // "a/>" reads as a, / and >.
                if (end < mSource.size && d[end] == '>' && mTok.size() > 1 && mTok.back() == '/') {
                    mSource.Unget();
                    mTok.remove_suffix(1);
                }
            }
            if (ampersand) mToken.assign(mTok);
        } else {
            mToken.clear();
            if (c == '<' || c == '>' || c == '=') {
                mToken.push_back(static_cast<char>(c));
            } else if (c == '"') {
                mQuoted = true;
                while ((c = mSource.Get()) >= 0 && c != '"') AppendSequence(c);
            } else {
                AppendSequence(c);
                while ((c = mSource.Get()) >= 0) {
                    if (IsSpace(c) || c == '<' || c == '>' || c == '=') {
                        mSource.Unget();
                        // "a/>" reads as a, / and >.
                        if (c == '>' && mToken.size() > 1 && mToken.back() == '/') {
                            mSource.Unget();
                            mToken.pop_back();
                        }
                        break;
                    }
                    AppendSequence(c);
                }
            }
            ampersand = memchr(mToken.data(), '&', mToken.size()) != nullptr;
            mTok = mToken;
        }
        if (ampersand) {
            const int n = UnescapeXml(mToken.data(), static_cast<int>(mToken.size()), &mEscaped);
            mToken.resize(static_cast<size_t>(n));
            mTok = mToken;
        }
        return true;
    }

    Source& mSource;
    std::string mToken;      // the bytes of a token built or decoded here
    std::string_view mTok;   // the token
    bool mQuoted = false;
    bool mEscaped = false;
    TokenCache mTokens;
};

}  // namespace

template <class Source>
bool XmlReader::Run(TXmlNode& root, Source& source, const char* what) {
    const size_t children = root.mChildren.size();
    const TString text = root.mText;
    const int textLength = root.mTextLength;
    Reader<Source> reader(source);
    reader.ParseContent(&root, 0);
    if (!reader.refused) return true;
    DebugLog("XML %s nests deeper than %d elements, refused", what, TXmlNode::kMaxDepth);
    root.DiscardFrom(children, text, textLength);
    return false;
}

// ---- TXmlNode ----

TXmlNode::TXmlNode() = default;

TXmlNode::TXmlNode(const TString& name) : mName(name) {}

TXmlNode::~TXmlNode() {
    for (TXmlNode* child : mChildren) delete child;
}

TXmlNode* TXmlNode::CreateChild(const TString& name) { return AddChild(name); }

void TXmlNode::OnEndTag(const TString&) {}

void TXmlNode::AddText(const char* token, int length) {
    if (length < 0) return;
    int position = mTextLength;
    if (mTextLength != 0) position = mText.Write(position, " ", 1, false);
    mTextLength = mText.Write(position, token, length, true);
}

void TXmlNode::AddAttribute(const TString& name, const TString& value, bool quoted) {
    // Elements mostly carry a few attributes and children: start with room
    // for some rather than growing one at a time.
    if (mAttributes.empty()) mAttributes.reserve(4);
    mAttributes.push_back({name, value, quoted});
}

void TXmlNode::DiscardFrom(size_t childCount, const TString& text, int textLength) {
    for (size_t i = childCount; i < mChildren.size(); ++i) delete mChildren[i];
    mChildren.resize(childCount);
    mChildIterator = 0;
    mText = text;
    mTextLength = textLength;
}

bool TXmlNode::LoadFile(const TString& path) {
    TFile file;
    if (!file.Open(path, kFileReadBinary)) return false;
    const int size = file.GetSize();
    std::string data(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const int got = size > 0 ? file.Read(data.data(), size) : 0;
    data.resize(got > 0 ? static_cast<size_t>(got) : 0);
    file.Close();
    if (IsZxml(data.data(), data.size())) {
        std::string text;
        if (!UnpackZxml(data.data(), data.size(), text, path.CStr())) return false;
        BufferSource source{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
        return XmlReader::Run(*this, source, path.CStr());
    }
    BufferSource source{reinterpret_cast<const unsigned char*>(data.data()), data.size()};
    return XmlReader::Run(*this, source, path.CStr());
}

bool TXmlNode::Parse(const char* text) {
    if (!text) return false;
    if (IsZxml(text, 4)) {
        // A block in memory vouches for its own packed size.
        uint32_t packed = 0;
        for (int i = 0; i < 4; ++i) packed |= static_cast<uint32_t>(static_cast<unsigned char>(text[4 + i])) << (8 * i);
        return Parse(text, 12 + static_cast<size_t>(packed));
    }
    return Parse(text, strlen(text));
}

bool TXmlNode::Parse(const char* data, size_t size) {
    if (!data) return false;
    if (IsZxml(data, size)) {
        std::string text;
        if (!UnpackZxml(data, size, text, "(memory)")) return false;
        BufferSource source{reinterpret_cast<const unsigned char*>(text.data()), text.size()};
        return XmlReader::Run(*this, source, "(memory)");
    }
    BufferSource source{reinterpret_cast<const unsigned char*>(data), size};
    return XmlReader::Run(*this, source, "(memory)");
}

bool TXmlNode::ParseContent(TGetChar& source) {
    VirtualSource s{source};
    return XmlReader::Run(*this, s, "(stream)");
}

TXmlNode* TXmlNode::FindChild(const TString& name) const {
    for (TXmlNode* child : mChildren)
        if (child->mName == name) return child;
    return nullptr;
}

bool TXmlNode::NextChild(TString& name, TXmlNode*& child) {
    if (mChildIterator >= mChildren.size()) return false;
    child = mChildren[mChildIterator++];
    name = child->mName;
    return true;
}

TString TXmlNode::GetAttribute(TString& value, const TString& name, bool* quoted) const {
    for (const Attribute& a : mAttributes) {
        if (a.name == name) {
            value = a.value;
            if (quoted) *quoted = a.quoted;
            return value;
        }
    }
    value = TString();
    return value;
}

bool TXmlNode::NextAttribute(TString& name, TString& value) {
    if (mAttributeIterator >= mAttributes.size()) return false;
    const Attribute& a = mAttributes[mAttributeIterator++];
    name = a.name;
    value = a.value;
    return true;
}

void TXmlNode::SetAttribute(const TString& name, const TString& value) {
    for (Attribute& a : mAttributes) {
        if (a.name == name) {
            a.value = value;
            a.quoted = true;
            return;
        }
    }
    mAttributes.push_back({name, value, true});
}

TXmlNode* TXmlNode::AddChild(const TString& name) {
    auto* child = new TXmlNode(name);
    if (mChildren.empty()) mChildren.reserve(4);
    mChildren.push_back(child);
    return child;
}

namespace {

// An element name as the reader takes it back: escaped, and quoted when it
// would otherwise read as more than one token, as a closing tag, or as an
// empty element.
void WriteElementName(std::string& out, const TString& name) {
    const std::string escaped = EscapeXml(name).CStr();
    const bool quote = !escaped.empty() && (escaped.find_first_of(" =") != std::string::npos ||
                                             escaped.front() == '/' || escaped.back() == '/');
    if (quote) out += '"';
    out += escaped;
    if (quote) out += '"';
}

}  // namespace

void TXmlNode::Write(std::string& out, int indent) const {
    out.append(static_cast<size_t>(indent), ' ');
    out += '<';
    WriteElementName(out, mName);
    for (const Attribute& a : mAttributes) {
        out += '\n';
        out.append(static_cast<size_t>(indent + 4), ' ');
        out += EscapeXml(a.name).CStr();
        out += '=';
        // A bare empty value would take the next token as its value when
        // read back.
        const bool quote = a.quoted || a.value.IsEmpty();
        if (quote) out += '"';
        out += EscapeXml(a.value).CStr();
        if (quote) out += '"';
    }
    out += ">\n";
    if (mTextLength != 0) {
        out.append(static_cast<size_t>(indent), ' ');
        out += EscapeXml(mText).CStr();
        out += '\n';
    }
    for (const TXmlNode* child : mChildren) child->Write(out, indent + 4);
    out.append(static_cast<size_t>(indent), ' ');
    out += "</";
    out += EscapeXml(mName).CStr();
    out += ">\n";
}

TString TXmlNode::ToString() {
    std::string out;
    out.reserve(static_cast<size_t>(mSizeHint));
    Write(out, 0);
    if (out.size() >= static_cast<size_t>(mSizeHint)) mSizeHint = static_cast<int>(out.size()) + 1;
    return TString(out.c_str(), static_cast<int>(out.size()));
}
