/*
 * Fills a map of labels to texts from spreadsheet XML and builds display strings from it. Loading
 * reads a whole file, unpacks it if it is packed, then finds rows and cells by plain substring
 * search instead of building an XML tree. Both lookup calls share one expander, which differs only
 * in whether an argument may itself name a label. Loading replaces entries in the shared map and
 * lookups only read it, so the order of merges decides which text a repeated label ends up with.
 */
#include "fs/TStringTable.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TFile.h"
#include "fs/TXmlNode.h"
#include "fs/Zxml.h"

namespace {

// The two pointers refer into the scanned text and are valid only while that buffer lives.
struct Cell {
    const char* start = nullptr;  // the "<Data"
    const char* close = nullptr;  // the "<" that ends the content
    TString content;
};

// The next cell whose "<Data" begins before `limit`; the content runs from
// the end of that start tag to the next "<".
bool FindCell(const char* from, const char* limit, Cell& cell) {
    if (from >= limit) return false;
    const void* data = memmem(from, static_cast<size_t>(limit - from), "<Data", 5);
    if (!data) return false;
    cell.start = static_cast<const char*>(data);
    const char* gt = strchr(cell.start, '>');
    if (!gt) return false;
    const char* lt = strchr(gt + 1, '<');
    if (!lt) return false;
    cell.close = lt;
    // Decoding rewrites its buffer in place, so it works on a copy and the scanned text stays
    // intact. The result can only shrink: the 7 bytes of "a&amp;b" become 3, and n carries that
    // new length.
    std::string content(gt + 1, lt);
    const int n = UnescapeXml(content.data(), static_cast<int>(content.size()), nullptr);
    cell.content = TString(content.data(), n);
    return true;
}

bool ReadWhole(const TString& path, std::string& out) {
    TFile* file = OpenFile(path.CStr(), kFileReadBinary);
    if (!file) return false;
    const int size = file->GetSize();
    out.assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const int got = size > 0 ? file->Read(out.data(), size) : 0;
    // A short read trims the buffer to what arrived. A file that opens but yields nothing still
    // counts as success, with no rows.
    out.resize(got > 0 ? static_cast<size_t>(got) : 0);
    CloseFile(file);
    return true;
}

bool StartsWith(const TString& s, const char* prefix) { return strncmp(s.CStr(), prefix, strlen(prefix)) == 0; }

}  // namespace

bool TStringTable::Load(const TString& path) {
    // Clearing comes first, so a failed load leaves the table empty, whereas a failed merge leaves
    // it as it was.
    mLabels.clear();
    return Merge(path);
}

bool TStringTable::Merge(const TString& path) {
    std::string data;
    if (!ReadWhole(path, data)) return false;
    if (IsZxml(data.data(), data.size())) {
        std::string text;
        if (!UnpackZxml(data.data(), data.size(), text, path.CStr())) return false;
        data.swap(text);
    }
    Scan(data.c_str());  // the text ends at its first zero
    return true;
}

void TStringTable::Scan(const char* text) {
    const char* end = text + strlen(text);
    const char* row = strstr(text, "<Row");
    while (row) {
        const char* next = strstr(row + 4, "<Row");
        // The next row's start bounds the cell search, so a row without a text cell cannot take
        // the next row's label as its text.
        const char* rowEnd = next ? next : end;
        Cell label;
        if (FindCell(row + 4, rowEnd, label)) {
            Cell value;
            // The search resumes past the "</" that ended the label. If the text stops right after
            // that "<", the start is held at the end and no cell is found.
            const bool hasText = FindCell(label.close + 2 <= end ? label.close + 2 : end, rowEnd, value);
            // A label with no second cell is stored with an empty text, so looking it up succeeds.
            mLabels[label.content] = hasText ? value.content : TString();
        }
        row = next;
    }
}

bool TStringTable::LoadStartupStrings() {
    const bool loaded = Load("strings.xml");
    for (const char* prefix : {"user:", "common:"}) {
        const int skip = static_cast<int>(strlen(prefix));
        TString name;
        while (EnumerateFiles(prefix, &name, false)) {
            // The prefix is cut off before the test: "user:strings2.xml" is judged as
            // "strings2.xml".
            const TString rest = name.Substr(skip);
            if (StartsWith(rest, "string") && name.Find(".xml") >= 0) Merge(name);
        }
    }
    return loaded;
}

TString TStringTable::GetString(const TString& label, const TString& a1, const TString& a2, const TString& a3,
                                const TString& a4, const TString& a5) const {
    const TString* const args[5] = {&a1, &a2, &a3, &a4, &a5};
    return Expand(label, args, false);
}

TString TStringTable::GetStringWithText(const TString& label, const TString& a1, const TString& a2,
                                        const TString& a3, const TString& a4, const TString& a5) const {
    const TString* const args[5] = {&a1, &a2, &a3, &a4, &a5};
    return Expand(label, args, true);
}

// Walks the text once and appends inserted texts without scanning them again, so escapes inside
// them stay literal and labels that refer to each other cannot loop.
TString TStringTable::Expand(const TString& label, const TString* const (&args)[5], bool argumentsAreText) const {
    auto found = mLabels.find(label);
    bool ok = found != mLabels.end();
    std::string result;
    if (ok) {
        const char* text = found->second.CStr();
        const char* p = text;
        while (ok && *p) {
            if (*p != '%') {
                result += *p++;
                continue;
            }
            const char* tokenStart = p + 1;
            const char* closing = strchr(tokenStart, '%');
            const std::string token =
                closing ? std::string(tokenStart, closing) : std::string(tokenStart);
            if (!closing)
                DebugLog("Non-matched percent (%%) escape found in string %s, '%s'", label.CStr(), text);
            // Handle the token.
            const bool numeric = token.find_first_not_of("0123456789") == std::string::npos;
            // An empty token also passes the digit test, so this case has to come first.
            if (token.empty()) {
                result += '%';
            } else if (numeric) {
                int n = 0;
                // Stops growing once past 100, so a long digit run cannot overflow: "99999" halts
                // at 999 and fails the range check.
                for (char d : token) n = n > 100 ? n : n * 10 + (d - '0');
                if (n < 1 || n > 5) {
                    ok = false;
                    break;
                }
                const TString& arg = *args[n - 1];
                const int len = arg.Length();
                if (argumentsAreText || arg.CharAt(0) != '%') {
                    result += arg.CStr();
                } else if (len == 2 && arg.CharAt(1) == '%') {
                    result += '%';
                } else if (len >= 3 && arg.CharAt(len - 1) == '%') {
                    // Strips both percent signs: "%OK%" has length 4, so the two characters from
                    // index 1 give "OK".
                    auto ref = mLabels.find(arg.Substr(1, len - 2));
                    if (ref == mLabels.end()) {
                        ok = false;
                        break;
                    }
                    result += ref->second.CStr();
                } else {
                    ok = false;
                    break;
                }
            } else {
                auto ref = mLabels.find(TString(token.c_str()));
                if (ref == mLabels.end()) {
                    ok = false;
                    break;
                }
                result += ref->second.CStr();
            }
            // Without a partner the collected characters are ordinary text.
            p = closing ? closing + 1 : tokenStart;
        }
    }
    if (!ok) {
        DebugLog(" ##### : Missing string for label '%s'", label.CStr());
        return TString("#####");
    }
    // Runs after expansion, so inserted arguments are masked too: "Hi Bob" becomes "xx xxx".
    if (TPlatform::IsEnabled("stringtest"))
        for (char& c : result)
            if (c != ' ') c = 'x';
    return TString(result.c_str(), static_cast<int>(result.size()));
}

void TStringTable::ExportFlashStrings(std::vector<TString>& labels) const {
    bool any = false;
    for (const auto& [label, text] : mLabels) {
        if (StartsWith(label, "FLASH_")) {
            labels.push_back(label);
            any = true;
        }
    }
    // Only labels found by this call count; entries the caller already had in the vector do not
    // suppress the second pass.
    if (any) return;
    for (const auto& [label, text] : mLabels) {
        int a = 0, b = 0;
        if (sscanf(label.CStr(), "flash%2d_%2d", &a, &b) != 0) labels.push_back(label);
    }
}
