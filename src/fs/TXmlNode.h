#pragma once
// XML element trees: a forgiving reader for a practical subset of XML
// (elements, quoted or bare attribute values, text, the five named entities
// and decimal references; declarations, document types and comments are kept
// as empty children) and a writer. Documents may be packed ("ZXML").
//
// The reader builds the tree only through the four virtual hooks, so a
// derived node can build something else from the same input.

#include <cstddef>
#include <string>
#include <vector>

#include "base/TString.h"

class TFile;

// A byte source for the reader.
class TGetChar {
public:
    virtual ~TGetChar() = default;
    // Steps back one byte; returns the byte given, or -1 when at the start.
    virtual int Unget(int c) = 0;
    // The next byte as 0-255, or -1 at the end.
    virtual int Get() = 0;
    virtual void Rewind() = 0;
    // Steps back over a sequence read, last byte first.
    void UngetBytes(const int* bytes, int count) {
        for (int i = count - 1; i >= 0; --i) Unget(bytes[i]);
    }
};

class TGetCharFile : public TGetChar {
public:
    explicit TGetCharFile(const TString& path);
    ~TGetCharFile() override;
    int Unget(int c) override;
    int Get() override;
    void Rewind() override;
    // Closes the file and opens the path again (only when it is open).
    void Reopen();
    TFile* GetFile() const { return mFile; }

private:
    TFile* mFile = nullptr;
    TString mPath;
};

class TGetCharString : public TGetChar {
public:
    TGetCharString(const char* data, size_t size) : mData(data), mSize(size) {}
    int Unget(int c) override {
        if (mPosition == 0) return -1;
        --mPosition;
        return c;
    }
    int Get() override { return mPosition < mSize ? static_cast<unsigned char>(mData[mPosition++]) : -1; }
    void Rewind() override { mPosition = 0; }

private:
    const char* mData;
    size_t mPosition = 0;
    size_t mSize;
};

class TXmlNode {
public:
    struct Attribute {
        TString name;
        TString value;
        bool quoted = false;  // came in double quotes, or set by SetAttribute
    };

    // Documents nested deeper than this are refused.
    static constexpr int kMaxDepth = 256;

    TXmlNode();
    explicit TXmlNode(const TString& name);
    virtual ~TXmlNode();
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    // Parser hooks.
    virtual TXmlNode* CreateChild(const TString& name);
    virtual void OnEndTag(const TString& token);
    virtual void AddText(const char* token, int length);
    virtual void AddAttribute(const TString& name, const TString& value, bool quoted);

    // Parses a file (plain text or "ZXML") into this node: the top-level
    // items become its children and text. A missing file leaves the node
    // as it was and returns false, as does a refused document (logged).
    bool LoadFile(const TString& path);
    // The same for text in memory: a "ZXML" block, or text up to its zero.
    // A packed block passed this way is trusted to hold the bytes its header
    // claims; prefer the sized form for data from outside.
    bool Parse(const char* text);
    // Text of a known length (may hold a "ZXML" block).
    bool Parse(const char* data, size_t size);
    // Parses the content of this node from any source; false when refused.
    bool ParseContent(TGetChar& source);

    const TString& GetName() const { return mName; }
    const TString& GetText() const { return mText; }
    bool HasChildren() const { return !mChildren.empty(); }
    const std::vector<TXmlNode*>& Children() const { return mChildren; }
    const std::vector<Attribute>& Attributes() const { return mAttributes; }

    // First child with exactly this name, or null.
    TXmlNode* FindChild(const TString& name) const;
    void BeginChildren() { mChildIterator = 0; }
    bool NextChild(TString& name, TXmlNode*& child);

    // The first attribute of that name into value ("" when absent); quoted is
    // written only when it is found. Returns the value.
    TString GetAttribute(TString& value, const TString& name, bool* quoted = nullptr) const;
    void BeginAttributes() { mAttributeIterator = 0; }
    bool NextAttribute(TString& name, TString& value);
    void SetAttribute(const TString& name, const TString& value);

    TXmlNode* AddChild(const TString& name);

    // This element and its descendants as text.
    TString ToString();

private:
    friend class XmlReader;
    void Write(std::string& out, int indent) const;
    void DiscardFrom(size_t childCount, const TString& text, int textLength);

    TString mText;
    int mTextLength = 0;
    int mSizeHint = 4096;
    TString mName;
    std::vector<TXmlNode*> mChildren;
    size_t mChildIterator = 0;
    std::vector<Attribute> mAttributes;
    size_t mAttributeIterator = 0;
};

// Entity encoding of the writer: & < > " ' and every byte below 32 or from
// 128 become references.
TString EscapeXml(const TString& text);
// Decodes the five named entities and decimal references in place; returns
// the new length. *escapedStart tells whether the first character came from
// an entity.
int UnescapeXml(char* text, int length, bool* escapedStart);
