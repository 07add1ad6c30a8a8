/*
 * Finds and creates the per-user folders of a game, makes paths absolute and converts text between
 * UTF-8 and UTF-16. Folder names come from the XDG variables first and from the home folder
 * otherwise; an empty string means that none could be named. GetDataFolder and GetDesktopFolder
 * return 0 on success, -1 on failure, or the buffer size needed when the caller's buffer is too
 * small.
 */
#include "fs/DataFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/TPlatform.h"

namespace {

TString HomeFolder() {
    // An empty HOME counts as unset, and the user database is asked instead.
    const char* home = getenv("HOME");
    if (home && *home) return TString(home);
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir ? TString(pw->pw_dir) : TString();
}

// The XDG base folder for a variable, or HOME + fallback. Relative values
// are ignored, as the XDG rules ask.
TString XdgFolder(const char* variable, const char* homeRelative) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') return TString(value);
    const TString home = HomeFolder();
    return home.IsEmpty() ? TString() : home + "/" + homeRelative;
}

// XDG_DESKTOP_DIR from user-dirs.dirs: a quoted path, "$HOME/..." or absolute.
TString XdgDesktopFromUserDirs() {
    const TString config = XdgFolder("XDG_CONFIG_HOME", ".config");
    if (config.IsEmpty()) return TString();
    FILE* f = fopen((config + "/user-dirs.dirs").CStr(), "r");
    if (!f) return TString();
    TString result;
    char line[1024];
    while (fgets(line, sizeof line, f)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') ++p;
        // The 17 characters compared include the opening quote, so p then stands on the first
        // character of the path.
        if (strncmp(p, "XDG_DESKTOP_DIR=\"", 17) != 0) continue;
        p += 17;
        const char* end = strchr(p, '"');
        if (!end) break;
        std::string value(p, static_cast<size_t>(end - p));
        // Only the five characters "$HOME" are replaced and the slash after them is kept:
        // "$HOME/Desk" becomes "/home/u/Desk" for the home "/home/u".
        if (value.compare(0, 5, "$HOME") == 0) {
            value = std::string(HomeFolder().CStr()) + value.substr(5);
        } else if (value.empty() || value[0] != '/') {
            // Leaves the loop instead of returning so that the file is closed; the empty result
            // sends the caller to its default folder.
            break;
        }
        while (value.size() > 1 && value.back() == '/') value.pop_back();
        result = TString(value.c_str());
        break;
    }
    fclose(f);
    return result;
}

// Where the data folder of a game goes; "" when no base folder can be named.
TString DataFolderPath(bool allUsers, const TString& gameName) {
    // Read on each call, so the setting has to be in place before the first folder is requested,
    // or the data ends up under the default name.
    TString publisher = TPlatform::GetConfig("publisher");
    if (publisher.IsEmpty()) publisher = "Quillaxon";
    const TString base = XdgFolder("XDG_DATA_HOME", ".local/share");
    if (base.IsEmpty()) return TString();
    return base + "/" + publisher + "/" + gameName + (allUsers ? "/common" : "");
}

}  // namespace

// Creates each level in turn, as mkdir makes only one: "/a/b" leads to "/a" and then "/a/b".
// Starting at 1 skips the root slash. An error does not stop the walk, and the last one is
// returned.
int MakeFolderPath(const TString& folder) {
    int error = 0;
    for (int i = 1; i <= folder.Length(); ++i) {
        if (i < folder.Length() && folder.CharAt(i) != '/') continue;
        if (mkdir(folder.Substr(0, i).CStr(), 0755) != 0 && errno != EEXIST) error = errno;
    }
    return error;
}

TString MakeDataFolder(bool allUsers, const TString& gameName, TString* problem) {
    const TString folder = DataFolderPath(allUsers, gameName);
    if (folder.IsEmpty()) {
        if (problem)
            *problem = "no data folder can be named: XDG_DATA_HOME and HOME are not set, and the user has no home "
                       "folder";
        return TString();
    }
    // The base may not exist yet on a fresh account.
    int error = MakeFolderPath(folder);
    struct stat st;
    // What exists in the end decides, not the error from above: mkdir may fail on a parent
    // although the folder is already there, and EEXIST is also reported for a plain file.
    if (stat(folder.CStr(), &st) != 0) {
        if (error == 0) error = errno;
    } else if (S_ISDIR(st.st_mode)) {
        return folder;
    } else if (error == 0) {
        error = ENOTDIR;
    }
    if (problem)
        *problem = TString::Format("the data folder %s could not be made (%s)", folder.CStr(), strerror(error));
    return TString();
}

int GetDataFolder(bool allUsers, const char* gameName, char* buffer, int bufferSize) {
    if (!gameName || !buffer) return -1;
    const TString path = DataFolderPath(allUsers, gameName);
    if (path.IsEmpty()) return -1;
    const int needed = path.Length() + 2;  // the trailing "/" and the terminator
    // Checked before anything is created, so asking for the size with a small buffer leaves the
    // disk unchanged. The path "/d/G" needs 4 + 2 = 6 bytes.
    if (needed > bufferSize) return needed;
    if (MakeDataFolder(allUsers, gameName, nullptr).IsEmpty()) return -1;
    memcpy(buffer, (path + "/").CStr(), static_cast<size_t>(needed));
    return 0;
}

int GetDesktopFolder(char* buffer, int bufferSize) {
    if (!buffer) return -1;
    TString desktop = XdgDesktopFromUserDirs();
    if (desktop.IsEmpty()) {
        const TString home = HomeFolder();
        if (home.IsEmpty()) return -1;
        desktop = home + "/Desktop";
    }
    // Named, not made: a file written there makes it. Something else in its
    // place is no desktop.
    struct stat st;
    // A missing folder is accepted, but other stat errors, such as a parent that may not be
    // searched, count as failure.
    if (stat(desktop.CStr(), &st) == 0 ? !S_ISDIR(st.st_mode) : errno != ENOENT) return -1;
    const int needed = desktop.Length() + 1;
    if (needed > bufferSize) return needed;
    memcpy(buffer, desktop.CStr(), static_cast<size_t>(needed));
    return 0;
}

// Works on the text alone apart from reading the current folder, so the path need not exist and
// symbolic links are not followed. From "/home/u", "../x/./y" gives "/home/x/y".
TString GetFullPath(const TString& path) {
    if (path.IsEmpty()) return TString();
    std::string full;
    if (path.CharAt(0) != '/') {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return TString();
        full = cwd;
        full += '/';
    }
    full += path.CStr();
    // Drop "." and empty parts, resolve ".." lexically.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t slash = full.find('/', start);
        if (slash == std::string::npos) slash = full.size();
        const std::string part = full.substr(start, slash - start);
        if (part == "..") {
            // At the root there is nothing to remove, so "/../a" becomes "/a".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    // No parts left means the root itself.
    return TString(result.empty() ? "/" : result.c_str());
}

namespace {
// One buffer serves the whole process, so a pointer from Utf8ToWide holds only until the next
// call; callers that keep the text have to copy it.
std::u16string& WideBuffer() {
    static std::u16string buffer;
    return buffer;
}
}  // namespace

const char16_t* Utf8ToWide(const TString& text) {
    std::u16string& out = WideBuffer();
    if (text.IsEmpty()) {
        // Swapping with a new string gives the memory back, which clear() need not do.
        std::u16string().swap(out);
        return u"";
    }
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(text.CStr());
    while (*p) {
        // The lead byte gives the number of bytes that follow and the top bits of the character:
        // E2 82 AC starts with 2 and ends as 0x20AC. A continuation byte with no lead becomes
        // U+FFFD.
        unsigned cp = *p;
        int extra = 0;
        if (cp >= 0xF0) { cp &= 0x07; extra = 3; }
        else if (cp >= 0xE0) { cp &= 0x0F; extra = 2; }
        else if (cp >= 0xC0) { cp &= 0x1F; extra = 1; }
        else if (cp >= 0x80) { cp = 0xFFFD; }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The offending byte is not consumed, so it is read next as the start of a character.
            // This also stops at the terminating zero when the text ends inside a sequence.
            if ((*p & 0xC0) != 0x80) { cp = 0xFFFD; break; }
            cp = (cp << 6) | (*p & 0x3F);
        }
        if (cp > 0x10FFFF) cp = 0xFFFD;
        if (cp >= 0x10000) {
            // Splits the value into two units of 10 bits each: 0x1F600 becomes 0xD83D and 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out.c_str();
}

TString WideToUtf8(const char16_t* text) {
    if (!text) return TString();
    std::string out;
    for (const char16_t* p = text; *p; ++p) {
        unsigned cp = *p;
        // Reading p[1] stays inside the text, since *p is not the terminator. The pair 0xD83D,
        // 0xDE00 joins to 0x1F600, and the extra step skips its second half.
        if (cp >= 0xD800 && cp < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // Half of a pair on its own is no character and has no valid UTF-8 form.
            cp = 0xFFFD;
        }
        // Four bytes are enough, as the largest value a pair can give is 0x10FFFF.
        char bytes[4];
        const int n = EncodeUtf8Char(static_cast<int>(cp), bytes);
        out.append(bytes, static_cast<size_t>(n));
    }
    return TString(out.c_str());
}
