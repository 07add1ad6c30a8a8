#pragma once
// The virtual file system's name index: virtual names (lower-cased) to real
// locations, built once at start-up from the assets folder, its archives and
// the user and common data folders.
//
// Virtual names: "scripts/config.lua" (index name), "user:x", "common:x",
// "desktop:x" (data folders), "::native/path" (bypasses the index) and
// "assets/x" (alias of the index name x).
// Real locations: a native path, "@archive:offset,size" (archive entry) or
// "&address,size" (memory block).

#include <map>

#include "base/TString.h"

using TStringMap = std::map<TString, TString>;

// What the engine start-up hands the file system.
struct TFileSystemSetup {
    TString assetsFolder = "assets";  // the asset tree, relative or absolute
    TString userFolder;               // "user:", without a trailing slash
    TString commonFolder;             // "common:"
    TString desktopFolder;            // "desktop:"
    TString exclusionFolder;          // holds final.txt / firstpeek.txt; empty: working folder
};

// Sets the folders and builds the index (reads the settings "firstpeek" and
// "activex"). Call once the settings are loaded.
void InitFileSystem(const TFileSystemSetup& setup);
// Empties the index, the exclusion list and the folders, and unmounts every
// archive. Open archive entries stay readable until closed.
void ShutdownFileSystem();

// Sets only the folders, so that the prefixes resolve before the index exists.
void SetFileSystemFolders(const TFileSystemSetup& setup);

// The asset tree's folder as the index reads it: relative to the working
// folder, or absolute.
TString GetAssetsFolder();

// The real location of a name, or "" when it does not resolve. Resolving a
// data-folder name for writing (or a readable one) caches it in the index.
TString ResolvePath(const TString& name, bool forReading);

// The start-up scan (done by InitFileSystem).
void BuildFileIndex();
// Adds one folder tree to the index under a virtual prefix ("" for the
// assets tree, "user:", "common:").
void ScanAssetFolder(const TString& realFolder, const TString& virtualPrefix);
// Mounts every archive (a name containing ".kzp") directly in a folder, in
// ascending name order; a later archive wins over an earlier one.
void MountArchives(const TString& folder);

// Reads whitespace-separated names into the exclusion list (add) or removes
// them from it; "-*" empties the list. True when the text held "-*".
bool ReadExclusionList(const char* text, bool add);
bool IsExcluded(const TString& name);

// Steps *name to the next index key that begins with prefix (start with an
// empty name; loop until false). Without wholeTree, names in sub-folders
// are skipped.
bool EnumerateFiles(const TString& prefix, TString* name, bool wholeTree);

// Enters a block of memory under a name, or removes the name (null data).
// The block must outlive every file opened on it.
void RegisterMemoryFile(const TString& name, const void* data, unsigned size);

// The process-wide index, for the archive mounter and for tests.
TStringMap& GetFileIndex();
