/*
 * Pins down how TXmlNode reads, writes and unpacks documents, mostly by flattening a tree into one
 * string with Dump and comparing strings. The parse tests feed text straight to Parse, the write
 * tests send ToString output back through Parse, and the load tests go through LoadFile, byte
 * sources and PackZxml blobs, some under a header made up by Header. Two of the refusal tests fill
 * the document beforehand, so that a failed Parse can be seen to leave it as it was. The last two
 * tests swap the node's hooks for counters and damage documents at random from a fixed seed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TXmlNode.h"
#include "fs/Zxml.h"
#include "support/VfsFixture.h"

namespace {

// A compact picture of a tree: name[attr=value,attr="quoted"]{text}(children).
std::string Dump(const TXmlNode& node) {
    // A parsed document's own node has no name, so its dump starts straight with the text or the
    // children, and an empty document gives an empty string. Nothing is escaped here: the string
    // is for comparing, not for reading back.
    std::string out = node.GetName().CStr();
    if (!node.Attributes().empty()) {
        out += '[';
        bool first = true;
        for (const auto& a : node.Attributes()) {
            if (!first) out += ',';
            first = false;
            // The quotes come from the attribute's flag, so x=1 and x="1" dump differently and a
            // lost flag fails a comparison.
            out += std::string(a.name.CStr()) + "=" + (a.quoted ? "\"" : "") + a.value.CStr() + (a.quoted ? "\"" : "");
        }
        out += ']';
    }
    // A node has one text string, printed before the children wherever it stood among them:
    // <a>one</a>two<b/> gives {two}(a{one} b).
    if (!node.GetText().IsEmpty()) out += std::string("{") + node.GetText().CStr() + "}";
    if (node.HasChildren()) {
        out += '(';
        bool first = true;
        for (const TXmlNode* child : node.Children()) {
            if (!first) out += ' ';
            first = false;
            out += Dump(*child);
        }
        out += ')';
    }
    return out;
}

// The result of Parse is not looked at, so the table below judges only the tree. The text goes in
// zero-terminated, so an input cannot hold a zero byte.
std::string ParseDump(const std::string& text) {
    TXmlNode doc;
    doc.Parse(text.c_str());
    return Dump(doc);
}

// Each row pairs an input with its dump; the outer parentheses in a dump belong to the unnamed
// document node.
TEST(XmlParseTest, ParsesTheForgivingSubset) {
    struct Case {
        const char* input;
        const char* tree;
    };
    // Some rows traced: numeric references stand for single bytes, so 195 and 169 together make
    // one two-byte UTF-8 letter. In "&#65xyz;B" the digits give A, the rest up to the semicolon is
    // skipped and B follows, while "&#;" has no digits and stays literal. A closing tag with no
    // open element ends the reading, so "</x><a/>" gives nothing. Comments are not recognised:
    // "!--" becomes an element whose tag ends at the first ">", and what follows is text.
    const Case cases[] = {
        // Bare and quoted values; a name without "=" is dropped; text collapses.
        {"<a x=1 y=\"two words\" flag>hello   big\n\tworld</a>", "(a[x=1,y=\"two words\"]{hello big world})"},
        {"<a>&lt;b&gt;</a>", "(a{<b>})"},
        {"<a>caf&#195;&#169;</a>", "(a{caf\xC3\xA9})"},
        {"<?xml version=\"1.0\"?><root/>", "(?xml[version=\"1.0\"] root)"},
        // A stray closing tag closes the open element.
        {"<a><b></c>text</a>", "(a{text}(b))"},
        {"<br /><br/><hr/ >", "(br br hr/)"},  // only "/" right before ">" ends a tag
        {"<!DOCTYPE html><!-- note <x> -->after", "{-- > after}(!DOCTYPE !--)"},
        {"<a>say \"hi there\" x = y > z</a>", "(a{say hi there x = y > z})"},
        {"<a v=\">\" w=\"=\" u=\"\"/>", "(a[v=\">\",w=\"=\",u=\"\"])"},
        {"<a v='1'/>", "(a[v='1'])"},
        // Entities: unknown and unterminated stay literal; a reference
        // resumes after the next semicolon.
        {"<a>&bogus; &amp &#65xyz;B &#;</a>", "(a{&bogus; &amp AB &#;})"},
        {"<a>&lt;/a&gt;</a>", "(a{</a>})"},
        {"<a t=\"&quot;&apos;\"/>", "(a[t=\"\"'\"])"},
        // Unterminated input keeps what was read.
        {"<a x=\"1\"", "(a[x=\"1\"])"},
        {"<a><b>deep", "(a(b{deep}))"},
        {"<a x=", "(a)"},
        {"", ""},
        {"   \n ", ""},
        {"</x><a/>", ""},
        {"<a x=1 x=2/>", "(a[x=1,x=2])"},
        {"<a>one</a>two<b/>", "{two}(a{one} b)"},
        {"<>text</>", "{text}"},
        {"<a b=c/>", "(a[b=c])"},
        {"<\xC3\xA9l\xC3\xA9ment>\xE2\x82\xAC</\xC3\xA9l\xC3\xA9ment>", "(\xC3\xA9l\xC3\xA9ment{\xE2\x82\xAC})"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseDump(c.input), c.tree) << c.input;
}

TEST(XmlParseTest, AccessorsAndIterators) {
    TXmlNode doc;
    ASSERT_TRUE(doc.Parse("<root a=1 b=\"2\" a=3><Item/><item>x</item></root>"));
    TXmlNode* root = doc.FindChild("root");
    ASSERT_NE(root, nullptr);
    // "Item" stands first and has no text, so getting "x" shows that the lookup passed over it.
    EXPECT_EQ(root->FindChild("item")->GetText(), TString("x")) << "names match exactly";
    EXPECT_EQ(root->FindChild("ITEM"), nullptr);

    TString value;
    // Set to the opposite of the expected answer, so the check below passes only if the call
    // really writes the flag. It is set to true again before the lookup of the missing name for
    // the same reason.
    bool quoted = true;
    EXPECT_EQ(root->GetAttribute(value, "a", &quoted), TString("1"));
    EXPECT_FALSE(quoted);
    quoted = true;
    EXPECT_EQ(root->GetAttribute(value, "missing", &quoted), TString(""));
    EXPECT_TRUE(quoted) << "untouched when absent";

    // Two attributes are called "a". Setting the name changes the first and leaves a=3 alone, and
    // a new name goes to the end, as the walk below shows. The first "a" was bare and counts as
    // quoted afterwards.
    root->SetAttribute("a", "new");
    root->SetAttribute("c", "added");
    TString name;
    std::string seen;
    // The caller holds no position in the walk, so it has to be rewound here before NextAttribute
    // is called; the children's walk below needs BeginChildren likewise.
    root->BeginAttributes();
    while (root->NextAttribute(name, value)) seen += std::string(name.CStr()) + "=" + value.CStr() + ";";
    EXPECT_EQ(seen, "a=new;b=2;a=3;c=added;");
    EXPECT_TRUE(root->GetAttribute(value, "a", &quoted) == TString("new") && quoted);

    TXmlNode* child = nullptr;
    seen.clear();
    root->BeginChildren();
    while (root->NextChild(name, child)) seen += std::string(name.CStr()) + ";";
    EXPECT_EQ(seen, "Item;item;");
}

// Repeated names and values share their strings, up to a limit of different
// ones; past it, and for long ones, every element still reads its own.
TEST(XmlParseTest, ManyDifferentNamesAndValuesReadBack) {
    std::string text = "<list>";
    auto valueOf = [](int i) { return "v" + std::to_string(i); };
    const std::string longValue(100, 'L');
    // The remainders make names repeat while the k values all differ: element 5003 is named e3,
    // has k=v5003 and the text v5, because 5003 % 7 is 5. The long value is over 100 characters
    // and different in each element.
    for (int i = 0; i < 6000; ++i)
        text += "<e" + std::to_string(i % 5000) + " k=" + valueOf(i) + " same=\"x\" long=\"" + longValue +
                std::to_string(i) + "\">" + valueOf(i % 7) + "</e" + std::to_string(i % 5000) + ">";
    text += "</list>";
    TXmlNode doc;
    ASSERT_TRUE(doc.Parse(text.data(), text.size()));
    const TXmlNode* list = doc.FindChild("list");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->Children().size(), 6000u);
    for (int i = 0; i < 6000; ++i) {
        const TXmlNode* e = list->Children()[static_cast<size_t>(i)];
        // An assertion rather than an expectation: once one name is wrong, the remaining elements
        // would only repeat the failure.
        ASSERT_EQ(std::string(e->GetName().CStr()), "e" + std::to_string(i % 5000)) << i;
        TString value;
        EXPECT_EQ(std::string(e->GetAttribute(value, "k").CStr()), valueOf(i)) << i;
        EXPECT_EQ(std::string(e->GetAttribute(value, "same").CStr()), "x") << i;
        EXPECT_EQ(std::string(e->GetAttribute(value, "long").CStr()), longValue + std::to_string(i)) << i;
        EXPECT_EQ(std::string(e->GetText().CStr()), valueOf(i % 7)) << i;
    }
    // A value changed through one element leaves the others that shared it.
    list->Children()[0]->SetAttribute("same", "y");
    TString value;
    EXPECT_EQ(std::string(list->Children()[1]->GetAttribute(value, "same").CStr()), "x");
}

// The layout has one attribute per line, four blanks deeper than its element, text on a line of
// its own without indent, and children four blanks deeper. An element without content still gets
// separate opening and closing tags.
TEST(XmlWriteTest, WritesTheDocumentedLayout) {
    TXmlNode root("root");
    root.SetAttribute("name", "a<b & \"c\"");
    // The length counts bytes, not letters: three plain ones and two for the accented letter make
    // 5. The writer turns each of those two bytes into its own reference.
    root.AddText("caf\xC3\xA9", 5);
    root.AddChild("empty");
    EXPECT_EQ(std::string(root.ToString().CStr()),
              "<root\n"
              "    name=\"a&lt;b &amp; &quot;c&quot;\">\n"
              "caf&#195;&#169;\n"
              "    <empty>\n"
              "    </empty>\n"
              "</root>\n");

    // A node without a name is written as <> and </>. The reader adds no element for such a tag,
    // so a whole document reads back at the same depth instead of one level deeper.
    TXmlNode doc;
    doc.AddChild("x");
    EXPECT_EQ(std::string(doc.ToString().CStr()), "<>\n    <x>\n    </x>\n</>\n");
}

TEST(XmlWriteTest, WriteThenReadKeepsTheTree) {
    TXmlNode doc;
    TXmlNode* root = doc.AddChild("settings");
    root->SetAttribute("path", "C:\\games\\<spa> & 'co' \"quoted\"");
    root->SetAttribute("utf8", "\xE2\x82\xAC\t\n");
    TXmlNode* item = root->AddChild("item");
    const char text[] = "  spaced\n\ttext  & more ";
    // The size of the array includes the terminating zero, which must not become part of the text.
    item->AddText(text, static_cast<int>(sizeof text - 1));
    item->AddChild("leaf")->SetAttribute("v", "");
    const std::string big(10000, 'q');  // beyond the first size hint
    root->AddChild("big")->AddText(big.c_str(), static_cast<int>(big.size()));

    const TString written = doc.ToString();
    TXmlNode back;
    ASSERT_TRUE(back.Parse(written.CStr()));
    // Only the text of "item" changes on the way: the blanks at both ends go and the double blank
    // before "&" becomes one. Attribute values, among them the one with a tab and a line feed,
    // must come back byte for byte.
    std::string expected = Dump(doc);
    // Whitespace in text collapses on reading.
    // (the tab and line feed travel as references and so survive).
    expected.replace(expected.find("  spaced\n\ttext  & more "), sizeof text - 1, "spaced\n\ttext & more");
    EXPECT_EQ(Dump(back), expected);
    EXPECT_EQ(std::string(doc.ToString().CStr()), std::string(written.CStr())) << "stable across calls";
}

// Found by fuzzing: a bare empty value, which the reader can make from
// damaged input, was written bare and read back as taking the next token.
TEST(XmlWriteTest, BareEmptyValueReadsBackEmpty) {
    TXmlNode doc;
    TXmlNode* a = doc.AddChild("a");
    a->AddAttribute("c", "", false);
    a->AddAttribute("d", "1", false);
    const TString written = a->ToString();
    TXmlNode back;
    ASSERT_TRUE(back.Parse(written.CStr()));
    // The value of "c" comes back quoted although it was added bare, while "d" stays bare: quotes
    // are forced only where a bare value could not be read.
    EXPECT_EQ(Dump(back), "(a[c=\"\",d=1])");
}

// Found by fuzzing: the reader takes element names from quoted or
// entity-built tokens, so a name can hold markup; written raw it read back
// as other elements (257 nested ones past the depth limit for the first
// input below).
TEST(XmlWriteTest, ElementNamesReadBackAsTheyWere) {
    // Names as a damaged document can give them: written and read again, the
    // element keeps its name and its child.
    const std::string names[] = {"<a><b>", "a b", "k=v", "/close", "empty/", "quote\"d", "&amp;", "\xC3\xA9t\xC3\xA9"};
    // Written raw, the names would fail in different ways: "/close" would read as a closing tag,
    // "empty/" right before ">" would end the element at once, and "a b" would keep only "a" as
    // its name.
    for (const std::string& name : names) {
        TXmlNode doc;
        TXmlNode* element = doc.AddChild(TString(name.c_str()));
        element->AddChild("inner")->SetAttribute("v", "1");
        const TString written = element->ToString();
        TXmlNode back;
        ASSERT_TRUE(back.Parse(written.CStr(), static_cast<size_t>(written.Length()))) << written.CStr();
        // Markup leaking out of a name would show up here as additional elements beside the one
        // that was written.
        ASSERT_EQ(back.Children().size(), 1u) << written.CStr();
        EXPECT_EQ(back.Children().front()->GetName().View(), std::string_view(name)) << written.CStr();
        // Checks that "inner" is still inside the element; had the name closed its element early,
        // it would have landed outside.
        EXPECT_EQ(Dump(*back.Children().front()->Children().front()), "inner[v=\"1\"]") << written.CStr();
    }

    // The two inputs that found it: a quoted name running to the end, and a
    // name built of entities.
    std::string nested = "<\"";
    // The quote before these is never closed, so all 257 pieces, 771 characters, belong to a
    // single name and open no element.
    for (int i = 0; i < 257; ++i) nested += "<a>";
    std::string built = "<";
    // Each piece decodes to "<x>". Characters that come from entities stay part of the token and
    // do not open or close a tag.
    for (int i = 0; i < 300; ++i) built += "&lt;x&gt;";
    built += ">";
    for (const std::string& input : {nested, built}) {
        TXmlNode first;
        ASSERT_TRUE(first.Parse(input.data(), input.size()));
        ASSERT_EQ(first.Children().size(), 1u);
        const TString written = first.Children().front()->ToString();
        TXmlNode again;
        // Only the start of the input goes into the message, since both inputs are far too long to
        // print.
        ASSERT_TRUE(again.Parse(written.CStr(), static_cast<size_t>(written.Length()))) << input.substr(0, 12);
        // The writer was given the element alone, yet the dumps match, because reading puts it
        // under an unnamed document node again.
        EXPECT_EQ(Dump(again), Dump(first)) << input.substr(0, 12);
    }
}

TEST(XmlLoadTest, FilesPlainPackedAndMissing) {
    vfstest::TempFolder tmp;
    const std::string text = "<level id=\"3\"><spawn kind=\"mole\"/></level>";
    tmp.Write("plain.xml", text);
    // Both files carry the same extension, so LoadFile has to tell a packed document by its
    // content.
    tmp.Write("packed.xml", PackZxml(text.data(), text.size()));
    for (const char* file : {"plain.xml", "packed.xml"}) {
        TXmlNode doc;
        EXPECT_TRUE(doc.LoadFile(TString(("::" + (tmp / file)).c_str())));
        EXPECT_EQ(Dump(doc), "(level[id=\"3\"](spawn[kind=\"mole\"]))") << file;
    }
    TXmlNode missing;
    EXPECT_FALSE(missing.LoadFile("::/nonexistent/file.xml"));
    EXPECT_FALSE(missing.HasChildren());

    // The byte-source route gives the same tree as the buffer route.
    TGetCharFile source(TString(("::" + (tmp / "plain.xml")).c_str()));
    TXmlNode viaFile;
    EXPECT_TRUE(viaFile.ParseContent(source));
    EXPECT_EQ(Dump(viaFile), "(level[id=\"3\"](spawn[kind=\"mole\"]))");
    // The same text from memory instead of a file, so both kinds of byte source are held to one
    // tree.
    TGetCharString str(text.data(), text.size());
    TXmlNode viaString;
    EXPECT_TRUE(viaString.ParseContent(str));
    EXPECT_EQ(Dump(viaString), Dump(viaFile));
}

// Runs the real packing tool through the shell, so the tool must have been built under
// QVR_BINARY_DIR before this test runs.
TEST(XmlLoadTest, PackerOutputLoads) {
    vfstest::TempFolder tmp;
    const std::string text = "<strings><Row><Data>caf&#195;&#169;</Data></Row></strings>";
    tmp.Write("in.xml", text);
    // The single quotes keep each path one shell argument even if the temporary folder's name has
    // blanks in it.
    const std::string cmd = std::string(QVR_BINARY_DIR) + "/tools/zxmlpack '" + (tmp / "in.xml") + "' '" +
                            (tmp / "out.xml") + "' > /dev/null";
    ASSERT_EQ(system(cmd.c_str()), 0);
    TXmlNode doc;
    ASSERT_TRUE(doc.LoadFile(TString(("::" + (tmp / "out.xml")).c_str())));
    EXPECT_EQ(Dump(doc), "(strings(Row(Data{caf\xC3\xA9})))");
    // Overwrites the input with an already packed document, so running the same command again must
    // end with a non-zero status.
    tmp.Write("in.xml", PackZxml(text.data(), text.size()));
    EXPECT_NE(system((cmd + " 2>/dev/null").c_str()), 0) << "a packed input is refused";
}

// Makes the twelve bytes in front of a packed stream: a magic of four characters, the packed size,
// then the unpacked size, four bytes each. The numbers are not checked against any stream, which
// lets a test claim whatever it likes.
std::string Header(const char* magic, uint32_t packed, uint32_t unpacked) {
    std::string h = magic;
    vfstest::PutU32(h, packed);
    vfstest::PutU32(h, unpacked);
    return h;
}

TEST(XmlLoadTest, CorruptPackedDocumentsAreRefused) {
    // 3 + 5000 + 4 characters make 5007, the true unpacked size used in the rows below.
    const std::string text = "<a>" + std::string(5000, 'x') + "</a>";
    const std::string good = PackZxml(text.data(), text.size());
    // The stream starts after the twelve header bytes.
    const std::string stream = good.substr(12);
    const uint32_t packed = static_cast<uint32_t>(stream.size());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Offset 20 is the ninth byte of the stream, so the header stays intact. Combining with a
    // non-zero mask is certain to change the byte.
    std::string flipped = good;
    flipped[20] = static_cast<char>(flipped[20] ^ 0x55);
    // Each row spoils one thing. The first holds five bytes, because a string made from a literal
    // stops at its zero, and so falls short of a full header. In "stream cut short" the header's
    // packed size is lowered by the same 10 bytes, so the sizes agree and only inflating can show
    // that the end is missing.
    const Case cases[] = {
        {"header cut short", "ZXML\x10\x00"},
        {"packed size beyond the bytes present", Header("ZXML", packed + 1, 5007) + stream},
        {"stream cut short", Header("ZXML", packed - 10, 5007) + stream.substr(0, packed - 10)},
        {"absurd unpacked size", Header("ZXML", packed, 0xFFFFFFF0u) + stream},
        {"unpacked size too small", Header("ZXML", packed, 100) + stream},
        {"damaged stream", flipped},
        {"not a zlib stream", Header("ZXML", 8, 100) + "garbage!"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each row, so a message logged for an earlier row cannot satisfy the
        // check.
        vfstest::LogCapture log;
        TXmlNode doc;
        // A refused document must leave the tree as it was, so this child has to survive the
        // failed Parse.
        doc.AddChild("kept");
        EXPECT_FALSE(doc.Parse(c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(Dump(doc), "(kept)") << c.what;
        EXPECT_TRUE(log.Contains("Packed XML (memory)")) << c.what;
    }
    TXmlNode doc;
    EXPECT_TRUE(doc.Parse(good.data(), good.size()));
    EXPECT_EQ(doc.FindChild("a")->GetText().Length(), 5000);
    TXmlNode viaZeroTerminated;
    // No length is given here, and the packed bytes contain zeros, for instance in the upper half
    // of the size 5007. The end therefore cannot be found by looking for a zero byte.
    EXPECT_TRUE(viaZeroTerminated.Parse(good.c_str()));
    EXPECT_EQ(Dump(viaZeroTerminated), Dump(doc));
}

// A 24-byte document claiming 64 MiB of text was once handed the whole block
// before anything was inflated. A claim its packed bytes cannot hold is now
// refused first, and honest documents grow in steps as they inflate.
TEST(XmlLoadTest, ClaimsThePackedBytesCannotHoldAreRefusedUnread) {
    const std::string stream = PackZxml("<a/>", 4).substr(12);
    // The packed size is true and only the unpacked size lies. The claim equals
    // kMaxZxmlUnpackedSize itself, and the expected message shows that it is refused for the ratio
    // to the packed bytes.
    const std::string lying = Header("ZXML", static_cast<uint32_t>(stream.size()), kMaxZxmlUnpackedSize) + stream;
    vfstest::LogCapture log;
    TXmlNode doc;
    EXPECT_FALSE(doc.Parse(lying.data(), lying.size()));
    EXPECT_TRUE(log.Contains("Packed XML (memory): " + std::to_string(stream.size()) +
                             " packed bytes cannot hold 67108864 bytes of text"))
        << log.Text();

    std::string text = "<big>";
    size_t rows = 0;
    // The counter goes up after each appended row, so when the loop ends it equals the number of
    // children to expect.
    for (; text.size() < 300000; ++rows) text += "<r n=\"" + std::to_string(rows) + "\"/>";
    text += "</big>";
    const std::string packed = PackZxml(text.data(), text.size());
    TXmlNode big;
    ASSERT_TRUE(big.Parse(packed.data(), packed.size()));
    EXPECT_EQ(big.FindChild("big")->Children().size(), rows);
}

TEST(XmlParseTest, DeepNestingIsRefusedWhole) {
    // Leaves every element open, which the reader accepts, so the depth reached is exactly the
    // number asked for.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<n>";
        return s + "x";
    };
    TXmlNode ok;
    // The limit itself is still allowed; the first refusal comes one level further down.
    EXPECT_TRUE(ok.Parse(nested(TXmlNode::kMaxDepth).c_str()));
    EXPECT_TRUE(ok.HasChildren());

    vfstest::LogCapture log;
    TXmlNode doc;
    doc.AddChild("before");
    // With both a text and a child in place, a reader that cleared only one of them, or added part
    // of the refused tree, would change the dump.
    doc.AddText("t", 1);
    EXPECT_FALSE(doc.Parse(nested(TXmlNode::kMaxDepth + 1).c_str()));
    EXPECT_EQ(Dump(doc), "{t}(before)");
    EXPECT_FALSE(doc.Parse(nested(1000000).c_str()));
    EXPECT_EQ(Dump(doc), "{t}(before)");
    // Found by fuzzing: an empty element one level too deep was kept, and
    // the tree then written could not be read back.
    EXPECT_FALSE(doc.Parse((nested(TXmlNode::kMaxDepth) + "<e/>").c_str()));
    EXPECT_EQ(Dump(doc), "{t}(before)");
    // The message spells out 256, so a change of kMaxDepth has to be followed here.
    EXPECT_TRUE(log.Contains("nests deeper than 256 elements, refused"));
}

// The reader only reaches the tree through the hooks.
class CountingNode : public TXmlNode {
public:
    // The array is shared by the whole tree of nodes and must outlive it. Its four slots count
    // children created, end tags, texts and attributes, in that order.
    explicit CountingNode(int* events) : mEvents(events) {}
    // The reader goes on working with the returned pointer. The new node lives in mMade behind its
    // own allocation, so its address holds when the vector grows, and it shares the counters so
    // that events deeper down are counted too.
    TXmlNode* CreateChild(const TString&) override {
        ++mEvents[0];
        mMade.push_back(std::make_unique<CountingNode>(mEvents));
        return mMade.back().get();
    }
    void OnEndTag(const TString&) override { ++mEvents[1]; }
    void AddText(const char*, int) override { ++mEvents[2]; }
    void AddAttribute(const TString&, const TString&, bool) override { ++mEvents[3]; }

private:
    int* mEvents;
    std::vector<std::unique_ptr<CountingNode>> mMade;
};

TEST(XmlParseTest, ParserTalksThroughTheHooks) {
    int events[4] = {};
    CountingNode root(events);
    EXPECT_TRUE(root.Parse("<a x=1>t<b/></a>"));
    EXPECT_EQ(events[0], 2);  // a, b
    EXPECT_EQ(events[1], 2);  // the empty b, </a>
    EXPECT_EQ(events[2], 1);
    EXPECT_EQ(events[3], 1);
    EXPECT_FALSE(root.HasChildren()) << "the base tree is built only by the base hooks";
}

TEST(XmlParseTest, DamagedDocumentsParseCleanly) {
    const std::string text =
        "<?xml version=\"1.0\"?><!DOCTYPE x><root a=\"1\" b=2><c>caf&#195;&#169; &amp; &lt;</c>"
        "<d e=\"&quot;\"/><!-- c --><f>\xE2\x82\xAC\xF0\x9F\x98\x80</f></root>";
    const std::string packed = PackZxml(text.data(), text.size());
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a round
    // number printed by a failure leads back to the same raw random numbers.
    std::mt19937 rng(12345);
    for (int round = 0; round < 3000; ++round) {
        // Rounds 0, 3, 6 and so on start from the packed form, 1000 of the 3000; the others start
        // from the plain text.
        std::string bytes = (round % 3 == 0) ? packed : text;
        const int edits = 1 + static_cast<int>(rng() % 6);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a size above zero, which is why a string erased down to nothing
            // gets a byte again at the end of each edit.
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes.erase(at, 1 + rng() % 8); break;
                // The literal holds exactly ten characters, markup and two lead bytes of UTF-8
                // sequences, so the index cannot reach its terminating zero.
                default: bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), "<>=\"&/;#\xF0\xC3"[rng() % 10]); break;
            }
            if (bytes.empty()) bytes.push_back('<');
        }
        TXmlNode doc;
        const bool parsed = doc.Parse(bytes.data(), bytes.size());
        // The result is dropped on purpose: writing just has to get through whatever tree the
        // damage left, even after a refusal.
        doc.ToString();
        // Documents that still start with the packed magic are left out. One whose magic was hit
        // is plain text to both readers, so it is compared like the rest.
        if (bytes.compare(0, 4, "ZXML") != 0) {
            // The in-memory reader takes runs of bytes at a time; a byte
            // source must give the same tree, damage and all.
            TGetCharString source(bytes.data(), bytes.size());
            TXmlNode viaSource;
            EXPECT_EQ(viaSource.ParseContent(source), parsed) << round;
            EXPECT_EQ(Dump(viaSource), Dump(doc)) << round;
        }
    }
}

}  // namespace
