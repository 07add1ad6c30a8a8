/*
 * Checks how the watermark text is read from an XML file: the first QVR element directly under the
 * root supplies it, and whatever does not fit gives an empty string. One table drives the test,
 * each row being written to a file in a temporary folder, read back and compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "game/core/screens/WatermarkText.h"
#include "support/VfsFixture.h"

using QVR::Core::ReadWatermark;

TEST(WatermarkText, TakesTheFirstQvrChildOfTheRootElseNothing) {
    vfstest::TempFolder tmp;
    vfstest::LogCapture log;
    struct Case {
        const char* what;
        const char* xml;  // null: no file
        const char* expected;
    };
    const Case cases[] = {
        {"the mark", "<?xml version=\"1.0\"?><watermark><QVR>Preview build</QVR></watermark>", "Preview build"},
        {"first of two", "<w><Other>x</Other><QVR>first</QVR><QVR>second</QVR></w>", "first"},
        {"empty element", "<w><QVR></QVR></w>", ""},
        {"no such file", nullptr, ""},
        {"root without children", "<watermark>text only</watermark>", ""},
        {"no QVR child", "<w><qvr>lower case</qvr><Text>x</Text></w>", ""},
        {"QVR deeper down only", "<w><a><QVR>nested</QVR></a></w>", ""},
        {"QVR as the root", "<QVR>root</QVR>", ""},
        {"unclosed tags", "<w><QVR>lenient</w", "lenient"},
        {"comment before the root", "<!-- c --><w><QVR>after comment</QVR></w>", "after comment"},
        {"refused (nested too deep)", nullptr, ""},
        {"empty file", "", ""},
    };
    std::string deep;
    for (int i = 0; i < 300; ++i) deep += "<d>";
    // A valid mark stands before 300 nested elements, yet the expected text is empty: the document
    // is refused as a whole, not read up to the point where it gets too deep.
    deep = "<w><QVR>deep</QVR>" + deep + "</w>";
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "mark" + std::to_string(n++) + ".xml";
        if (c.xml) tmp.Write(name, c.xml);
        // This row is recognised by its label, because its XML is built at run time. If the label
        // loses the words "too deep", no file is written and the row only repeats the case without
        // a file.
        if (std::string(c.what).find("too deep") != std::string::npos) tmp.Write(name, deep);
        const TString text = ReadWatermark(TString(("::" + (tmp / name)).c_str()));
        EXPECT_STREQ(text.CStr(), c.expected) << c.what;
    }
    // The configuration and the file system are shared by the whole process, so they are reset for
    // the tests that follow.
    TPlatform::ClearConfig();
    ShutdownFileSystem();
}
