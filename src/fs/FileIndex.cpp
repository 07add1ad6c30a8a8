/*
 * Maps lower-cased virtual names to real locations in one process-wide state and resolves names
 * against it. At start-up the folders are set, then the exclusion list is read, then archives and
 * folder trees are entered. Later entries overwrite earlier ones under the same key, so the order
 * of these steps decides which file wins. ResolvePath asks the index first, then works out
 * prefixed names and adds what it finds in the data folders. EnumerateFiles relies on the map's
 * sorted order to step through a prefix.
 */
#include "fs/FileIndex.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/TFile.h"
#include "fs/TFileMap.h"

extern const unsigned char qvr_systemcursor_png[];
extern const unsigned qvr_systemcursor_png_size;

namespace {

struct FileSystemState {
    TStringMap index;
    std::set<TString> exclusions;
    TString assetsFolder = "assets";
    TString userFolder, commonFolder, desktopFolder;
    TString exclusionFolder;
};

// Built on the first call, so code that runs during static initialisation in another source file
// can use it.
FileSystemState& State() {
    static FileSystemState state;
    return state;
}

// Deeper folder trees than this are taken for a link loop.
constexpr int kMaxScanDepth = 64;
constexpr long kMaxExclusionFileSize = 100000;

TString Lowered(const TString& s) {
    TString l = s;
    l.ToLower();
    return l;
}

bool StartsWith(const TString& s, const char* prefix) { return strncmp(s.CStr(), prefix, strlen(prefix)) == 0; }

// Stops at one character so that the root "/" survives; "assets//" becomes "assets".
TString StripTrailingSlash(const TString& folder) {
    TString f = folder;
    int n = f.Length();
    while (n > 1 && (f.CharAt(n - 1) == '/' || f.CharAt(n - 1) == '\\')) {
        f.Erase(n - 1);
        --n;
    }
    return f;
}

struct FolderEntry {
    TString name;
    bool isFolder;
};

// The entries of a folder, without "." and "..", in the system's order.
std::vector<FolderEntry> ListFolder(const TString& folder, bool withFolders) {
    std::vector<FolderEntry> entries;
    DIR* dir = opendir(folder.IsEmpty() ? "." : folder.CStr());
    if (!dir) return entries;
    while (dirent* e = readdir(dir)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        bool isFolder = e->d_type == DT_DIR;
        // A link, or a type the file system does not report, needs stat, which follows the link: a
        // link to a folder is listed as a folder, and a dangling one is left out.
        if (e->d_type == DT_UNKNOWN || e->d_type == DT_LNK) {
            struct stat st;
            const TString full = folder + "/" + e->d_name;
            if (stat(full.CStr(), &st) != 0) continue;
            isFolder = S_ISDIR(st.st_mode);
        }
        if (isFolder && !withFolders) continue;
        entries.push_back({TString(e->d_name), isFolder});
    }
    closedir(dir);
    return entries;
}

// The caller must pass a lower-cased key, since the list holds lower-cased names.
bool IsExcludedKey(const TString& lowerName) {
    const auto& ex = State().exclusions;
    return !ex.empty() && ex.count(lowerName) != 0;
}

// Walks the tree with two parallel paths: the real one keeps its case for opening files, the key
// is lower-cased for lookup. Files whose names differ only in case share a key, and the one listed
// last stays.
void ScanTree(const TString& realFolder, const TString& keyPrefix, int depth) {
    if (depth > kMaxScanDepth) {
        DebugLog("Folder tree too deep, not indexed: %s", realFolder.CStr());
        return;
    }
    for (const FolderEntry& entry : ListFolder(realFolder, true)) {
        const TString lowerName = Lowered(entry.name);
        const TString key = keyPrefix + lowerName;
        // Tested before descending, so excluding the key "img/old" leaves out that folder with all
        // it holds.
        if (IsExcludedKey(key)) continue;
        const TString real = realFolder + "/" + entry.name;
        if (entry.isFolder) {
            if (lowerName == TString(".svn")) continue;
            ScanTree(real, key + "/", depth + 1);
        } else {
            State().index[key] = real;
        }
    }
}

void ReadExclusionFile() {
    const FileSystemState& st = State();
    const char* fileName = TPlatform::IsEnabled("firstpeek") ? "firstpeek.txt" : "final.txt";
    const TString path = st.exclusionFolder.IsEmpty() ? TString(fileName) : st.exclusionFolder + "/" + fileName;
    FILE* f = fopen(path.CStr(), "rb");
    if (!f) return;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    // ftell gives -1 on failure, and a file of 100000 bytes or more is left unread. The buffer's
    // extra zero byte ends the text for ReadExclusionList.
    if (size >= 0 && size < kMaxExclusionFileSize) {
        std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
        if (fread(text.data(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size))
            ReadExclusionList(text.data(), true);
        else
            DebugLog("Could not read %s", path.CStr());
    }
    fclose(f);
}

}  // namespace

TStringMap& GetFileIndex() { return State().index; }

// Strips trailing slashes because ScanAssetFolder compares folders as text and ResolvePath adds
// its own "/". The index is left alone, so call this before BuildFileIndex.
void SetFileSystemFolders(const TFileSystemSetup& setup) {
    FileSystemState& st = State();
    st.assetsFolder = setup.assetsFolder.IsEmpty() ? TString("assets") : StripTrailingSlash(setup.assetsFolder);
    st.userFolder = setup.userFolder.IsEmpty() ? TString() : StripTrailingSlash(setup.userFolder);
    st.commonFolder = setup.commonFolder.IsEmpty() ? TString() : StripTrailingSlash(setup.commonFolder);
    st.desktopFolder = setup.desktopFolder.IsEmpty() ? TString() : StripTrailingSlash(setup.desktopFolder);
    st.exclusionFolder = setup.exclusionFolder;
}

void InitFileSystem(const TFileSystemSetup& setup) {
    SetFileSystemFolders(setup);
    BuildFileIndex();
}

void ShutdownFileSystem() {
    FileSystemState& st = State();
    st.index.clear();
    st.exclusions.clear();
    st.userFolder = TString();
    st.commonFolder = TString();
    st.desktopFolder = TString();
    st.assetsFolder = "assets";
    st.exclusionFolder = TString();
    ClearArchiveTable();
}

TString GetAssetsFolder() { return State().assetsFolder; }

TString ResolvePath(const TString& name, bool forReading) {
    FileSystemState& st = State();
    const TString key = Lowered(name);
    auto it = st.index.find(key);
    if (it != st.index.end() && !it->second.IsEmpty()) return it->second;

    // Native paths keep their case; only the keys are lower-cased.
    if (StartsWith(key, "::")) {
        const TString native = name.Substr(2);
        return access(native.CStr(), R_OK) == 0 ? native : TString();
    }
    // From here on an excluded name is refused for reading only; one asked for writing goes on.
    if (forReading && IsExcludedKey(key)) return TString();

    const TString* folder = nullptr;
    int skip = 0;
    if (StartsWith(key, "user:")) {
        folder = &st.userFolder;
        skip = 5;
    } else if (StartsWith(key, "common:")) {
        folder = &st.commonFolder;
        skip = 7;
    } else if (StartsWith(key, "desktop:")) {
        folder = &st.desktopFolder;
        skip = 8;
    }
    if (folder) {
        if (folder->IsEmpty()) return TString();  // not handed over yet
        // The rest is cut from the original name, not the key, so "User:Saves/A.dat" becomes the
        // user folder plus "/Saves/A.dat".
        const TString answer = *folder + "/" + name.Substr(skip);
        if (forReading && access(answer.CStr(), R_OK | W_OK) != 0) return TString();
        st.index[key] = answer;
        return answer;
    }
    // "assets/img/a.png" is resolved again as "img/a.png"; the separator test keeps
    // "assets2/a.png" out.
    if (StartsWith(key, "assets") && (key.CharAt(6) == '/' || key.CharAt(6) == '\\'))
        return ResolvePath(name.Substr(7), false);
    return TString();
}

void BuildFileIndex() {
    FileSystemState& st = State();
    if (!TFile::Exists("__systemcursor__.png"))
        RegisterMemoryFile("__systemcursor__.png", qvr_systemcursor_png, qvr_systemcursor_png_size);
    // Must come before the scans, which test each key as they go: a name excluded after the scan
    // keeps its index entry.
    ReadExclusionFile();
    ScanAssetFolder(st.assetsFolder, TString());
    // With this setting the data folders are not scanned, though their prefixes still resolve
    // through ResolvePath.
    if (TPlatform::GetConfig("activex") == TString("1")) return;
    if (!st.userFolder.IsEmpty()) ScanAssetFolder(st.userFolder, "user:");
    if (!st.commonFolder.IsEmpty()) ScanAssetFolder(st.commonFolder, "common:");
}

void ScanAssetFolder(const TString& realFolder, const TString& virtualPrefix) {
    const FileSystemState& st = State();
    const TString folder = StripTrailingSlash(realFolder);
    // Archives are mounted from the assets folder itself only: they are game
    // data shipped with the program.
    if (folder == st.assetsFolder) MountArchives(folder);

    TString keyPrefix;
    if (virtualPrefix.IsEmpty()) {
        // The path inside the assets tree carries the key.
        const int rootLength = st.assetsFolder.Length();
        if (folder == st.assetsFolder) {
            // With the assets folder "assets", the folder "assets/img" gives the prefix "img/", so
            // "A.png" in it gets the key "img/a.png". The separator test keeps a sibling such as
            // "assets2" from passing as a sub-folder.
            keyPrefix = TString();
        } else if (strncmp(folder.CStr(), st.assetsFolder.CStr(), static_cast<size_t>(rootLength)) == 0 &&
                   (folder.CharAt(rootLength) == '/' || folder.CharAt(rootLength) == '\\')) {
            keyPrefix = folder.Substr(rootLength + 1) + "/";
        } else {
            keyPrefix = folder + "/";
        }
    } else if (virtualPrefix != TString(".")) {
        keyPrefix = virtualPrefix;
    }
    keyPrefix.ToLower();
    // Runs after the mounting, so a loose file replaces an archive entry with the same key.
    ScanTree(folder, keyPrefix, 0);
}

void MountArchives(const TString& folder) {
    std::vector<TString> names;
    for (const FolderEntry& entry : ListFolder(folder, false))
        if (entry.name.Find(".kzp") >= 0) names.push_back(entry.name);
    // Sorted so that the mount order, and with it which archive wins, does not depend on the order
    // readdir gives.
    std::sort(names.begin(), names.end());
    for (const TString& name : names) MountArchive(State().index, TString("::") + folder + "/" + name);
}

// Takes the tokens strictly in order: adding "a.png -* B.png" leaves just "b.png" and returns
// true.
bool ReadExclusionList(const char* text, bool add) {
    if (!text) return false;
    auto& list = State().exclusions;
    bool clearedAll = false;
    const char* p = text;
    while (*p) {
        const size_t gap = strspn(p, " \t\n\r");
        p += gap;
        const size_t len = strcspn(p, " \t\n\r");
        if (len == 0) break;
        TString token(p, static_cast<int>(len));
        p += len;
        token.ToLower();
        if (token == TString("-*")) {
            list.clear();
            clearedAll = true;
        } else if (add) {
            list.insert(token);
        } else {
            list.erase(token);
        }
    }
    return clearedAll;
}

bool IsExcluded(const TString& name) { return IsExcludedKey(Lowered(name)); }

// *name is the cursor: empty at the start, then the key from the previous call. That key may have
// left the index meanwhile, since upper_bound finds the next one without it.
bool EnumerateFiles(const TString& prefix, TString* name, bool wholeTree) {
    if (!name) return false;
    const TStringMap& index = State().index;
    const TString lowerPrefix = Lowered(prefix);
    const TString& start = name->IsEmpty() ? lowerPrefix : *name;
    auto it = index.upper_bound(start);
    if (it != index.end() && it->first == *name) ++it;
    if (!wholeTree) {
        // One past the prefix, so a slash right after it does not count: for "img", "img/a.png" is
        // given and "img/sub/b.png" is skipped.
        const int from = lowerPrefix.Length() + 1;
        while (it != index.end() && StartsWith(it->first, lowerPrefix.CStr()) && it->first.Find('/', 0, from) >= 0)
            ++it;
    }
    if (it == index.end() || !StartsWith(it->first, lowerPrefix.CStr())) return false;
    *name = it->first;
    return true;
}

void RegisterMemoryFile(const TString& name, const void* data, unsigned size) {
    const TString key = Lowered(name);
    if (!data) {
        State().index.erase(key);
        return;
    }
    // Keeps the address, not the bytes: 20 bytes at address 4096 become "&4096,20".
    State().index[key] = TString::Format("&%llu,%u", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(data)), size);
}
