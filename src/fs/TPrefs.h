#pragma once
// Player data: named values per user (name, options, progress) and shared
// values (current user, window mode, high scores), kept enciphered in
// "user:prefs.dat". The store is partitioned by an install key so that
// several installations sharing one data folder keep their own users; only
// the users of the current install key are visible.
//
// User u lives in slot u + 1 of the current partition; user -1 is slot 0,
// the shared slot. Values are byte vectors: strings with their terminating
// zero, integers as "%d" text, binary values as given.
//
// Each save first keeps the previous good file as "prefs.dat.bak". A file
// written here ends in a seal (a key chunk with an empty key, which older
// readers pass over) that vouches for every byte before it, so a cut or
// garbled file is told from a sound one. A damaged file gives way to the
// backup whole, and so does a missing one whose backup is there; only when
// both are damaged is what can be read of them kept, each user's values
// from one file. An entry in the file's place that cannot be read as a file
// (a folder, a link to nothing, a pipe) is damage too: the next save moves
// it aside once the file that takes its place is written, so that saving
// works again.
//
// A save never writes a file its own reader refuses, and writes into the
// player's data folder only while this run holds it (UserFolderGuard.h).

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/TString.h"
#include "fs/FilePlaces.h"

class StringCipher;

class TPrefs {
public:
    using Bytes = std::vector<uint8_t>;
    using UserSlot = std::map<TString, Bytes>;
    using Slots = std::vector<UserSlot>;

    static constexpr const char kFileName[] = "user:prefs.dat";
    // The previous good file, kept by every save.
    static constexpr const char kBackupSuffix[] = ".bak";
    // A damaged file is kept under the first free kept-copy name beside it
    // ("<file>.bad", "<file>.bad.2", ...; see FilePlaces.h); the last of
    // them holds the latest copy once all the others are taken (or the next
    // name after it, where a folder that holds something stands there).
    static constexpr int kMaxKeptCopies = ::kMaxKeptCopies;
    // The cipher's fixed key tail comes from this setting (default: the
    // built-in tail). Files written under one tail cannot be read under
    // another.
    static constexpr const char kKeyTailSetting[] = "encryptionkeytail";
    // Highest slot number a file may hold; the setters keep within it.
    static constexpr int kMaxSlot = 1024;
    // Largest chunk payload the reader accepts; a save that would write a
    // longer one fails and leaves the files as they were.
    static constexpr uint32_t kMaxChunkLength = 4194304;
    // "install.txt" names a program folder: longer than a path, it is
    // refused (logged) and the install key stays the program's own.
    static constexpr int kMaxInstallText = PATH_MAX;

    // Builds the store from the settings "encryptionkey", "installkey" and
    // the key-tail setting, and loads the file. A read-only store never
    // writes.
    explicit TPrefs(bool writable);
    // Frees everything; saves nothing.
    ~TPrefs();
    TPrefs(const TPrefs&) = delete;
    TPrefs& operator=(const TPrefs&) = delete;

    // The value as text up to its first zero byte, or def when the user has
    // no slot or the slot has no such value.
    TString GetString(const TString& name, const TString& def, int user) const;
    int GetInt(const TString& name, int def, int user) const;
    // 0 after copying the value into buffer; the value's size when buffer is
    // null or too small; -1 when the slot exists without the value; 0 with
    // nothing copied when the user has no slot.
    int GetBinary(const TString& name, void* buffer, int size, int user) const;

    // The setters create the user's slot (and empty slots below it). With
    // saveNow they save and return the result; false also when the value
    // cannot be stored (user outside -1..kMaxSlot-1, name or value too long
    // for the file format).
    bool SetString(const TString& name, const TString& value, int user, bool saveNow);
    bool SetInt(const TString& name, int value, int user, bool saveNow);
    bool SetBinary(const TString& name, const void* data, int size, int user, bool saveNow);

    int GetUserCount() const;
    // Removes a user; later users move down by one. The file is not written.
    void DeleteUser(int user);

    // Rewrites the file through a temporary file beside it, made new
    // (never through a link), flushed to disk and renamed over the old one,
    // so a failure never leaves a half-written file. Before that the
    // previous good file is written and flushed as the backup; a file that
    // was found damaged is instead copied to "prefs.dat.bad" (moved there
    // once the new file is ready when it cannot be read, and back when the
    // new file cannot take its place) and the backup left as it is, and a
    // backup found damaged too is kept as "prefs.dat.bak.bad" (numbered
    // names when an earlier copy is there). Returns false (and logs) on
    // failure; true on a read-only store, which writes nothing.
    bool Save();
    // Why the last save failed, as an errno value (EACCES, ENOSPC, ENOENT,
    // ...); 0 after a save that worked or before any.
    int GetSaveError() const { return mSaveError; }
    // False when the file has no folder to go to in this run (no data
    // folder could be had): every save fails the same way until the end.
    bool HasPlace() const;

    const TString& GetInstallKey() const { return mInstallKey; }
    // The file was found damaged at loading (something the writer never
    // produces, a cut or a broken seal); it is copied aside at the next save.
    bool IsDamaged() const { return mDamaged; }

    // Where the loaded values came from when the file was damaged.
    enum class Recovery {
        kNone,     // the file, sound or missing
        kBackup,   // the backup, whole
        kPartial,  // what could be read of the file and the backup
    };
    Recovery GetRecovery() const { return mRecovery; }

private:
    // What one file holds.
    struct Image;
    void Load();
    // What reading one of the store's files found.
    struct FileRead {
        std::optional<Bytes> bytes;  // none when missing or unreadable
        int error = 0;               // why an entry that is there gives no bytes
    };
    // The whole file; no bytes and no error when nothing is there. Never
    // waits on an entry that is not a regular file.
    static FileRead ReadWhole(const TString& name);
    // Parse of what was read; an entry without bytes is a damaged file.
    Image ParseRead(const FileRead& read, const TString& name) const;
    // `name` is the file's, for the log.
    Image Parse(const Bytes& file, const TString& name) const;
    void ParseChunks(const Bytes& file, const TString& name, Image& image) const;
    void ParseLegacy(const Bytes& file, const TString& name, Image& image) const;
    // Reads the chunk at `at` and moves past it; deciphers it unless its tag
    // begins with "U". Returns kChunkRead, kChunkEnd at a clean end of file,
    // kChunkUndecipherable for a whole chunk whose payload does not decipher
    // (the reader can go on after it), or kChunkBad when the file cannot be
    // followed further.
    enum ChunkResult { kChunkBad = -1, kChunkEnd = 0, kChunkRead = 1, kChunkUndecipherable = 2 };
    ChunkResult ReadChunk(const Bytes& file, size_t& at, char* tag, Bytes* payload) const;
    // Takes an image's values, and its first install key where "install.txt"
    // asks for it.
    void Adopt(Image&& image);
    static Image Merge(Image&& newer, Image&& older);
    void SelectInstall(const TString& key);
    // The slot of a user, or null when it has none.
    const UserSlot* FindSlot(int user) const;
    bool StoreValue(const TString& name, const uint8_t* bytes, size_t size, int user, bool saveNow);
    // The file's bytes; none (logged) when a chunk would be longer than the
    // reader accepts.
    std::optional<Bytes> Serialize();
    // False, and nothing appended, for a payload the reader would refuse.
    bool AppendEnciphered(Bytes& out, const char* tag, const Bytes& plain);
    // Before a save into "user:" (path): the folder there is the one this
    // run holds, or is taken now; false (logged, mSaveError set) when it
    // cannot be, or holds a save this run did not make.
    bool HoldFolder(const TString& path);
    // Copies a damaged file to the first free kept-copy name beside it (the
    // last name when all others are taken). An entry that cannot be read as
    // a file is moved there instead: at once without `unreadable`, else
    // *unreadable says why it cannot be read and the write that replaces it
    // moves it. True when it is kept (or gone), false (logged) when not.
    bool KeepDamaged(const TString& path, int* unreadable);
    // The kept path, or "" (logged) when the entry could not be moved.
    TString MoveUnreadableAside(const TString& path, int readError);
    // Writes bytes to a temporary file beside path, flushes it and renames it
    // over path; false (logged) when any step fails. An entry at path that
    // cannot be read (`unreadable` says why: an errno value, or a folder no
    // file can replace) is moved aside just before the rename, and back
    // when the rename fails.
    bool WriteReplacing(const TString& path, const Bytes& bytes, int unreadable = 0);

    std::unique_ptr<StringCipher> mCipher;
    std::map<TString, Slots> mInstalls;
    Slots* mCurrent = nullptr;
    TString mEncryptionKey;
    TString mFileName;
    TString mInstallKey;
    bool mWritable;
    bool mDamaged = false;
    // The backup was damaged, beside a damaged or missing file: kept at the
    // next save.
    bool mBackupDamaged = false;
    int mSaveError = 0;
    Recovery mRecovery = Recovery::kNone;
    // The bytes of the last good file on disk: the one loaded, or the last
    // one saved. The next save keeps them as the backup.
    std::optional<Bytes> mLastGood;
    // The text of "install.txt" when it opened.
    std::optional<TString> mInstallText;
};
