#include "fs/TPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/DataFolders.h"
#include "fs/FileIndex.h"
#include "fs/FilePlaces.h"
#include "fs/StringCipher.h"
#include "fs/TFile.h"
#include "fs/TXmlNode.h"
#include "fs/UserFolderGuard.h"

namespace {

constexpr int kNoSlot = -1;

TString Lowered(TString s) {
    s.ToLower();
    return s;
}

// Bytes as text up to their first zero byte, never past the end. An empty
// value may have no storage at all.
TString TextOf(const uint8_t* bytes, size_t size) {
    if (size == 0) return TString();
    const void* zero = memchr(bytes, 0, size);
    const size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - bytes) : size;
    return TString(reinterpret_cast<const char*>(bytes), static_cast<int>(n));
}

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void AppendU32(TPrefs::Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendU16(TPrefs::Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a write that takes nothing: the disk is full
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates the folders on the way to a file about to be written.
void MakeParentFolders(const TString& path) {
    const int slash = path.Find('/', TString::kBackwards);
    if (slash > 0) MakeFolderPath(path.Substr(0, slash));
}

// An entry that is there but is no regular file: a pipe, a socket, a
// device, a link to nothing.
constexpr int kNotAFile = -1;

const char* DescribeReadError(int error) { return error == kNotAFile ? "not a regular file" : strerror(error); }

// The whole regular file at path into out: 0, or why not (an errno value, or
// kNotAFile). A pipe is never waited on: it is opened without blocking and
// refused.
int ReadFileBytes(const char* path, TPrefs::Bytes& out) {
    const int in = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat st;
    int error = fstat(in, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : !S_ISREG(st.st_mode) ? kNotAFile : 0;
    uint8_t buf[65536];
    while (error == 0) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    close(in);
    return error;
}

}  // namespace

struct TPrefs::Image {
    std::map<TString, Slots> installs;
    // Per install key, the slots whose values were not all read: the file
    // was cut, or a chunk of theirs did not decipher.
    std::map<TString, std::set<size_t>> cutSlots;
    // The install key stored first, for an empty "install.txt".
    std::optional<TString> firstKey;
    bool legacy = false;
    bool damaged = false;
};

namespace {

// After the first key's zero byte: the file ends in a seal.
constexpr char kSealMark[] = {'S', 'E', 'A', 'L'};
// The seal: a key chunk whose plain payload is a zero byte (an empty key),
// the mark, then the length and the CRC-32 of every byte before the chunk.
constexpr size_t kSealLength = 1 + sizeof kSealMark + 4 + 4;

bool IsSeal(const TPrefs::Bytes& plain) {
    return plain.size() == kSealLength && plain[0] == 0 && memcmp(plain.data() + 1, kSealMark, sizeof kSealMark) == 0;
}

bool SealMatches(const TPrefs::Bytes& plain, const TPrefs::Bytes& file, size_t sealAt) {
    const uint8_t* p = plain.data() + 1 + sizeof kSealMark;
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), file.data(), static_cast<uInt>(sealAt));
    return ReadU32(p) == sealAt && ReadU32(p + 4) == static_cast<uint32_t>(crc);
}

// The first key chunk's payload promises a seal.
bool PromisesSeal(const TPrefs::Bytes& plain) {
    const auto zero = std::find(plain.begin(), plain.end(), uint8_t{0});
    return plain.end() - zero > static_cast<std::ptrdiff_t>(sizeof kSealMark) &&
           memcmp(&*(zero + 1), kSealMark, sizeof kSealMark) == 0;
}

TString NameOf(const TPrefs::UserSlot& slot) {
    const auto it = slot.find("name");
    return it == slot.end() ? TString() : TextOf(it->second.data(), it->second.size());
}

}  // namespace

TPrefs::TPrefs(bool writable) : mFileName(kFileName), mWritable(writable) {
    mEncryptionKey = TPlatform::GetConfig("encryptionkey");
    // The tail is key material: it is read here and never logged.
    mCipher = std::make_unique<StringCipher>(mEncryptionKey,
                                             TPlatform::GetConfig(kKeyTailSetting, StringCipher::kBuiltInKeyTail));
    if (mEncryptionKey.IsEmpty()) DebugLog("ERROR: No encryption key set before TPrefs construction!");
    mInstallKey = TPlatform::GetConfig("installkey");
    if (mInstallKey.IsEmpty()) mInstallKey = "unknown";
    Load();
}

TPrefs::~TPrefs() = default;

void TPrefs::SelectInstall(const TString& key) {
    mInstallKey = Lowered(key);
    mCurrent = &mInstalls[mInstallKey];
}

TPrefs::FileRead TPrefs::ReadWhole(const TString& name) {
    FileRead read;
    // Where a save writes it: an entry there that the reader cannot use is
    // damage for the save to keep aside, not a new store.
    const TString path = ResolvePath(name, false);
    if (path.IsEmpty()) return read;
    Bytes bytes;
    read.error = ReadFileBytes(path.CStr(), bytes);
    if (read.error == 0) {
        read.bytes = std::move(bytes);
    } else if (read.error != kNotAFile) {
        struct stat st;
        if (lstat(path.CStr(), &st) != 0)
            read.error = errno == ENOENT || errno == ENOTDIR ? 0 : read.error;  // nothing is there
        else if (read.error == ENOENT)
            read.error = kNotAFile;  // a link to nothing
    }
    return read;
}

TPrefs::Image TPrefs::ParseRead(const FileRead& read, const TString& name) const {
    if (read.bytes) return Parse(*read.bytes, name);
    DebugLog("ERROR: TPrefs: %s cannot be read: %s", name.CStr(), DescribeReadError(read.error));
    Image image;
    image.damaged = true;
    return image;
}

void TPrefs::Load() {
    {
        // The file names a program folder: a path's length at most. Read no
        // further, and refuse a longer one as what it cannot be.
        TFile install;
        if (install.Open("install.txt", kFileReadText)) {
            char buf[kMaxInstallText + 1];
            int length = 0;
            for (int n; length < static_cast<int>(sizeof buf) &&
                        (n = install.Read(buf + length, static_cast<int>(sizeof buf) - length)) > 0;)
                length += n;
            if (length > kMaxInstallText) {
                DebugLog("ERROR: TPrefs: install.txt is longer than a path (%d bytes at most) and names no "
                         "program folder; it was ignored, and the players of this copy's own folder are used",
                         kMaxInstallText);
            } else {
                const TString text(buf, length);
                mInstallText = text;
                if (!text.IsEmpty()) mInstallKey = text;
            }
        }
    }
    SelectInstall(mInstallKey);

    FileRead file = ReadWhole(mFileName);
    // A file that is not there but whose backup is has been lost since the
    // backup was written: the backup is the store, not a new one.
    const bool missing = !file.bytes && file.error == 0;
    Image image = missing ? Image() : ParseRead(file, mFileName);
    const bool legacy = image.legacy;
    if (!missing && !image.damaged) {
        Adopt(std::move(image));
        mLastGood = std::move(file.bytes);
    } else {
        const TString backupName = mFileName + kBackupSuffix;
        FileRead backup = ReadWhole(backupName);
        const bool backupThere = backup.bytes || backup.error != 0;
        if (missing && !backupThere) return;  // a new store
        mDamaged = !missing;
        const char* what = missing ? "is missing" : "is damaged";
        Image older = backupThere ? ParseRead(backup, backupName) : Image();
        if (backupThere && !older.damaged) {
            DebugLog("ERROR: TPrefs: %s %s; the previous save was restored from %s", mFileName.CStr(), what,
                     backupName.CStr());
            Adopt(std::move(older));
            mLastGood = std::move(backup.bytes);
            mRecovery = Recovery::kBackup;
        } else {
            DebugLog("ERROR: TPrefs: %s %s and %s %s; kept what could be read", mFileName.CStr(), what,
                     backupName.CStr(), backupThere ? "is damaged too" : "is missing");
            Adopt(Merge(std::move(image), std::move(older)));
            mRecovery = Recovery::kPartial;
            mBackupDamaged = backupThere;
        }
    }
    // The old form is rewritten in chunks at once.
    if (legacy) Save();
}

TPrefs::Image TPrefs::Parse(const Bytes& file, const TString& name) const {
    Image image;
    if (file.size() >= 2 && file[0] == '<' && file[1] == '>') {
        image.legacy = true;
        ParseLegacy(file, name, image);
    } else {
        ParseChunks(file, name, image);
    }
    return image;
}

void TPrefs::Adopt(Image&& image) {
    mInstalls = std::move(image.installs);
    if (mInstallText && mInstallText->IsEmpty() && image.firstKey)
        SelectInstall(*image.firstKey);
    else
        SelectInstall(mInstallKey);
}

// Both files are damaged: the damaged file's users, except that a user cut
// short there is taken whole from the backup when the backup holds the same
// user whole, and users the file never reached come from the backup. Each
// user's values come from one of the two.
TPrefs::Image TPrefs::Merge(Image&& newer, Image&& older) {
    Image out = std::move(newer);
    if (!out.firstKey) out.firstKey = older.firstKey;
    for (auto& [key, slots] : older.installs) {
        const std::set<size_t>& olderCut = older.cutSlots[key];
        auto mine = out.installs.find(key);
        if (mine == out.installs.end()) {
            out.installs[key] = std::move(slots);
            continue;
        }
        Slots& kept = mine->second;
        const std::set<size_t>& cut = out.cutSlots[key];
        // The file ended inside this install's users: later ones may follow
        // in the backup. Otherwise users missing here were deleted.
        const bool cutShort = !kept.empty() && cut.count(kept.size() - 1) != 0;
        std::set<TString> names;
        for (const UserSlot& slot : kept) names.insert(NameOf(slot));
        for (size_t s = 0; s < slots.size(); ++s) {
            if (s < kept.size()) {
                // The shared slot is nobody's; a user slot must hold the same
                // user, as far as its name was read.
                const TString name = NameOf(kept[s]);
                if (cut.count(s) && !olderCut.count(s) && (s == 0 || name.IsEmpty() || name == NameOf(slots[s])))
                    kept[s] = std::move(slots[s]);
            } else if (cutShort && s == kept.size() && !names.count(NameOf(slots[s]))) {
                kept.push_back(std::move(slots[s]));
            }
        }
    }
    return out;
}

TPrefs::ChunkResult TPrefs::ReadChunk(const Bytes& file, size_t& at, char* tag, Bytes* payload) const {
    if (at == file.size()) return kChunkEnd;
    if (file.size() - at < 8) return kChunkBad;
    memcpy(tag, file.data() + at, 4);
    const uint32_t length = ReadU32(file.data() + at + 4);
    if (length < 1 || length > kMaxChunkLength || file.size() - at - 8 < length) return kChunkBad;
    payload->assign(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                    file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    at += 8 + length;
    if (tag[0] == 'U') return kChunkRead;
    Bytes plain(length);
    const int rc = mCipher->Decrypt(payload->data(), static_cast<int>(length), plain.data(), static_cast<int>(length),
                                    false);
    if (rc != 0 || mCipher->GetLastLength() < 1) return kChunkUndecipherable;
    plain.resize(static_cast<size_t>(mCipher->GetLastLength()));
    payload->swap(plain);
    return kChunkRead;
}

void TPrefs::ParseChunks(const Bytes& file, const TString& name, Image& image) const {
    // A chunk whose header is sound but whose payload does not decipher is
    // skipped: stopping there would lose every later player at the next
    // save. A skipped key chunk leaves the following users without a known
    // installation, so they are skipped too rather than mixed into another.
    char tag[4];
    Bytes payload;
    size_t at = 0;
    ChunkResult rc = ReadChunk(file, at, tag, &payload);
    // The writer never leaves an empty file: one is what a cut left.
    if (rc == kChunkEnd || rc == kChunkBad || tag[0] != 'I') {
        image.damaged = true;
        return;
    }
    bool inSection = rc == kChunkRead;
    bool sealPromised = false;
    TString section;
    if (inSection) {
        section = Lowered(TextOf(payload.data(), payload.size()));
        image.firstKey = section;
        sealPromised = PromisesSeal(payload);
    } else {
        image.damaged = true;
        DebugLog("ERROR: TPrefs: an installation key in %s does not decipher; its users were skipped",
                 name.CStr());
    }

    int slot = kNoSlot;  // a key/value chunk needs a "USER" chunk of its own section first
    auto cutSlot = [&] {
        if (inSection && slot != kNoSlot) image.cutSlots[section].insert(static_cast<size_t>(slot));
    };
    bool sealSeen = false, sealed = false;
    for (;;) {
        const size_t chunkAt = at;
        rc = ReadChunk(file, at, tag, &payload);
        if (rc <= kChunkEnd) break;
        if (rc == kChunkUndecipherable) {
            image.damaged = true;
            if (tag[0] == 'I') {
                cutSlot();
                inSection = false;
                slot = kNoSlot;
                DebugLog("ERROR: TPrefs: an installation key in %s does not decipher; its users were skipped",
                         name.CStr());
            } else if (tag[0] == 'K') {
                cutSlot();
                if (inSection) DebugLog("ERROR: TPrefs: a value in %s does not decipher and was skipped", name.CStr());
            } else {
                rc = kChunkBad;
                break;
            }
            continue;
        }
        if (tag[0] == 'I') {
            if (IsSeal(payload)) {
                sealSeen = true;
                sealed = SealMatches(payload, file, chunkAt);
                if (!sealed) DebugLog("ERROR: TPrefs: the seal of %s does not match its contents", name.CStr());
                rc = kChunkEnd;
                break;
            }
            section = Lowered(TextOf(payload.data(), payload.size()));
            inSection = true;
            slot = kNoSlot;
        } else if (tag[0] == 'U') {
            if (payload.size() < 2) break;
            const int number = ReadU16(payload.data());
            if (number > kMaxSlot) break;
            if (!inSection) continue;
            slot = number;
            Slots& slots = image.installs[section];
            if (slots.size() <= static_cast<size_t>(slot)) slots.resize(static_cast<size_t>(slot) + 1);
        } else if (tag[0] == 'K') {
            if (payload.size() < 2) break;
            const size_t n = ReadU16(payload.data());
            if (n + 2 > payload.size()) break;
            if (!inSection) continue;
            if (slot == kNoSlot) {
                DebugLog("ERROR: TPrefs: a value without a user in %s was skipped", name.CStr());
                image.damaged = true;
                continue;
            }
            const TString valueName = TextOf(payload.data() + 2, n);
            image.installs[section][static_cast<size_t>(slot)][valueName] = Bytes(payload.begin() + 2 + n, payload.end());
        } else {
            break;
        }
    }
    // A stop, or the end of a sealed file without its seal, cut the last
    // user read. A seal that does not match condemns the file but no user in
    // particular.
    if (rc != kChunkEnd || (sealPromised && !sealSeen)) {
        cutSlot();
        image.damaged = true;
    } else if (sealSeen && !sealed) {
        image.damaged = true;
    }
}

void TPrefs::ParseLegacy(const Bytes& file, const TString& name, Image& image) const {
    const char* text = reinterpret_cast<const char*>(file.data());
    TXmlNode document;
    bool intact = true;
    if (!mEncryptionKey.IsEmpty()) {
        TXmlNode outer;
        outer.Parse(text, file.size());
        const TXmlNode* data1 = outer.FindChild("data1");
        const TXmlNode* data2 = outer.FindChild("data2");
        intact = false;
        if (data1 && data2) {
            TString value;
            const TString inner = mCipher->DecryptString(data1->GetAttribute(value, "data"));
            uint32_t checksum = 0;
            for (int i = 0; i < inner.Length(); ++i) {
                const auto b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(inner.CharAt(i))));
                checksum ^= b << (8 * (i % 4));
            }
            const TString stored = data2->GetAttribute(value, "data");
            char* end = nullptr;
            errno = 0;
            const long long expected = strtoll(stored.CStr(), &end, 10);
            if (!stored.IsEmpty() && errno == 0 && *end == '\0' && static_cast<uint32_t>(expected) == checksum) {
                document.Parse(inner.CStr(), static_cast<size_t>(inner.Length()));
                intact = true;
            }
        }
    } else {
        document.Parse(text, file.size());
    }
    if (!intact) {
        image.damaged = true;
        DebugLog("ERROR: TPrefs: the old-style %s does not match its checksum; no users loaded", name.CStr());
    }

    {
        const TXmlNode* install = document.FindChild("install");
        TString value;
        image.firstKey = Lowered(install ? install->GetAttribute(value, "kzinstallkey") : TString());
    }
    for (const TXmlNode* install : document.Children()) {
        if (install->GetName() != TString("install")) continue;
        TString value;
        Slots& slots = image.installs[Lowered(install->GetAttribute(value, "kzinstallkey"))];
        size_t i = 0;
        for (const TXmlNode* user : install->Children()) {
            if (i > static_cast<size_t>(kMaxSlot)) {
                DebugLog("ERROR: TPrefs: more than %d users in the old-style %s; the rest were dropped", kMaxSlot,
                         name.CStr());
                break;
            }
            if (slots.size() < i + 1) slots.resize(i + 1);
            for (const TXmlNode::Attribute& a : user->Attributes()) {
                Bytes bytes(a.value.CStr(), a.value.CStr() + a.value.Length() + 1);
                slots[i][a.name] = std::move(bytes);
            }
            ++i;
        }
    }
}

const TPrefs::UserSlot* TPrefs::FindSlot(int user) const {
    if (user < -1 || !mCurrent) return nullptr;
    const size_t slot = static_cast<size_t>(user + 1);
    return slot < mCurrent->size() ? &(*mCurrent)[slot] : nullptr;
}

TString TPrefs::GetString(const TString& name, const TString& def, int user) const {
    const UserSlot* slot = FindSlot(user);
    if (!slot) return def;
    auto it = slot->find(name);
    if (it == slot->end()) return def;
    return TextOf(it->second.data(), it->second.size());
}

int TPrefs::GetInt(const TString& name, int def, int user) const {
    return atoi(GetString(name, TString::Format("%d", def), user).CStr());
}

int TPrefs::GetBinary(const TString& name, void* buffer, int size, int user) const {
    const UserSlot* slot = FindSlot(user);
    if (!slot) return 0;
    auto it = slot->find(name);
    if (it == slot->end()) return -1;
    const int valueSize = static_cast<int>(it->second.size());
    if (!buffer || size < valueSize) return valueSize;
    if (valueSize > 0) memcpy(buffer, it->second.data(), it->second.size());
    return 0;
}

bool TPrefs::StoreValue(const TString& name, const uint8_t* bytes, size_t size, int user, bool saveNow) {
    // Keep to what the reader accepts, or the saved file would stop loading
    // at this value and lose everything after it.
    if (user < -1 || user >= kMaxSlot) {
        DebugLog("ERROR: TPrefs: user %d is out of range; %s not stored", user, name.CStr());
        return false;
    }
    const size_t nameBytes = static_cast<size_t>(name.Length()) + 1;
    if (nameBytes > 0xFFFF || 2 + nameBytes + size >= kMaxChunkLength) {
        DebugLog("ERROR: TPrefs: value %s is too large to store", name.CStr());
        return false;
    }
    const size_t slot = static_cast<size_t>(user + 1);
    if (mCurrent->size() <= slot) mCurrent->resize(slot + 1);
    (*mCurrent)[slot][name] = Bytes(bytes, bytes + size);
    return saveNow ? Save() : true;
}

bool TPrefs::SetString(const TString& name, const TString& value, int user, bool saveNow) {
    return StoreValue(name, reinterpret_cast<const uint8_t*>(value.CStr()), static_cast<size_t>(value.Length()) + 1,
                      user, saveNow);
}

bool TPrefs::SetInt(const TString& name, int value, int user, bool saveNow) {
    return SetString(name, TString::Format("%d", value), user, saveNow);
}

bool TPrefs::SetBinary(const TString& name, const void* data, int size, int user, bool saveNow) {
    if (size < 0 || (size > 0 && !data)) return false;
    return StoreValue(name, static_cast<const uint8_t*>(data), static_cast<size_t>(size), user, saveNow);
}

int TPrefs::GetUserCount() const { return mCurrent && !mCurrent->empty() ? static_cast<int>(mCurrent->size()) - 1 : 0; }

void TPrefs::DeleteUser(int user) {
    if (static_cast<unsigned>(user) >= static_cast<unsigned>(GetUserCount())) return;
    mCurrent->erase(mCurrent->begin() + user + 1);
}

bool TPrefs::AppendEnciphered(Bytes& out, const char* tag, const Bytes& plain) {
    // The reader refuses a longer chunk, and with it everything after it.
    if (plain.size() >= kMaxChunkLength) return false;
    const int length = static_cast<int>(plain.size());
    const int padded = mCipher->Encrypt(plain.data(), length, nullptr, 0, false);
    out.insert(out.end(), tag, tag + 4);
    AppendU32(out, static_cast<uint32_t>(padded));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(padded));
    mCipher->Encrypt(plain.data(), length, out.data() + at, padded, false);
    return true;
}

std::optional<TPrefs::Bytes> TPrefs::Serialize() {
    Bytes out;
    auto keyChunk = [&](const TString& key, bool first) {
        Bytes plain(key.CStr(), key.CStr() + key.Length() + 1);
        // Readers take the key up to its zero byte and pass over the mark.
        if (first) plain.insert(plain.end(), kSealMark, kSealMark + sizeof kSealMark);
        if (AppendEnciphered(out, "IKEY", plain)) return true;
        DebugLog("ERROR: TPrefs::Save: the install key of %d bytes is too long for %s", key.Length(),
                 mFileName.CStr());
        return false;
    };
    if (!keyChunk(mInstallKey, true)) return std::nullopt;
    for (const auto& [key, slots] : mInstalls) {
        if (!keyChunk(key, false)) return std::nullopt;
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            out.insert(out.end(), {'U', 'S', 'E', 'R'});
            AppendU32(out, 2);
            AppendU16(out, static_cast<uint16_t>(slot));
            for (const auto& [name, value] : slots[slot]) {
                Bytes plain;
                plain.reserve(2 + static_cast<size_t>(name.Length()) + 1 + value.size());
                AppendU16(plain, static_cast<uint16_t>(name.Length() + 1));
                plain.insert(plain.end(), name.CStr(), name.CStr() + name.Length() + 1);
                plain.insert(plain.end(), value.begin(), value.end());
                if (!AppendEnciphered(out, "KVPR", plain)) {
                    DebugLog("ERROR: TPrefs::Save: the value %s is too large for %s", name.CStr(), mFileName.CStr());
                    return std::nullopt;
                }
            }
        }
    }
    Bytes seal{0};
    seal.insert(seal.end(), kSealMark, kSealMark + sizeof kSealMark);
    AppendU32(seal, static_cast<uint32_t>(out.size()));
    AppendU32(seal, static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), out.data(), static_cast<uInt>(out.size()))));
    AppendEnciphered(out, "IKEY", seal);
    return out;
}

bool TPrefs::KeepDamaged(const TString& path, int* unreadable) {
    Bytes damaged;
    if (const int error = ReadFileBytes(path.CStr(), damaged)) {
        struct stat st;
        if (lstat(path.CStr(), &st) != 0 && errno == ENOENT) return true;  // nothing left to keep
        // What cannot be read cannot be copied: the entry itself goes aside,
        // once the file that takes its place is ready when there is one.
        if (unreadable) {
            *unreadable = error;
            return true;
        }
        return !MoveUnreadableAside(path, error).IsEmpty();
    }
    auto keeps = [&](const TString& keptPath) {
        Bytes kept;
        return ReadFileBytes(keptPath.CStr(), kept) == 0 && kept == damaged;
    };
    // The bytes go in through a side file, as every save.
    auto write = [&](const TString& keptPath) {
        if (!WriteReplacing(keptPath, damaged)) {
            DebugLog("ERROR: TPrefs: could not keep the damaged preferences file as %s", keptPath.CStr());
            return false;
        }
        DebugLog("TPrefs: the damaged preferences file %s was kept as %s", path.CStr(), keptPath.CStr());
        return true;
    };
    // The first free name; a copy kept by an earlier run or an earlier try
    // is never replaced, and one with the same bytes already keeps them.
    for (int n = 1; n < kMaxKeptCopies; ++n) {
        const TString keptPath = KeptCopyName(path, n);
        const int fd = open(keptPath.CStr(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            // The name is ours now; a copy that fails gives it back.
            if (write(keptPath)) return true;
            unlink(keptPath.CStr());
            return false;
        }
        if (errno != EEXIST) {
            mSaveError = errno;
            DebugLog("ERROR: TPrefs: could not keep the damaged preferences file as %s: %s", keptPath.CStr(),
                     strerror(mSaveError));
            return false;
        }
        if (keeps(keptPath)) return true;
    }
    // Every other name is taken: the last one holds the latest copy, so no
    // save waits for the old ones to be cleared away. A copy that fails
    // leaves a kept file it would have replaced.
    const TString latest = LatestKeptCopyName(path);
    if (keeps(latest)) return true;
    ClearForKind(latest, false);
    return write(latest);
}

TString TPrefs::MoveUnreadableAside(const TString& path, int readError) {
    const TString keptPath = MoveAside(path);
    if (keptPath.IsEmpty()) {
        mSaveError = errno;
        DebugLog("ERROR: TPrefs: could not move the unreadable preferences entry %s (%s) aside: %s", path.CStr(),
                 DescribeReadError(readError), strerror(mSaveError));
        return TString();
    }
    DebugLog("TPrefs: the unreadable preferences entry %s (%s) was moved aside as %s", path.CStr(),
             DescribeReadError(readError), keptPath.CStr());
    return keptPath;
}

bool TPrefs::WriteReplacing(const TString& path, const Bytes& bytes, int unreadable) {
    // The side file is this save's own, made new whatever stood there: a
    // link left there is never followed out of the folder.
    const TString temp = path + ".tmp";
    const int fd = CreateOwnFile(temp, 0666);
    if (fd < 0) {
        mSaveError = errno;
        DebugLog("ERROR: TPrefs::Save: cannot create %s: %s", temp.CStr(), strerror(mSaveError));
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    int error = ok ? 0 : errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // On a full disk the temporary file holds the space the log line needs,
    // so it goes first.
    if (!ok) {
        mSaveError = error;
        unlink(temp.CStr());
        DebugLog("ERROR: TPrefs::Save: cannot write %s: %s", temp.CStr(), strerror(mSaveError));
        return false;
    }
    // An entry in the file's place that cannot be read is kept aside now
    // that its successor is ready, and comes back when the successor cannot
    // take its place.
    struct stat st;
    TString keptPath;
    if (unreadable && lstat(path.CStr(), &st) == 0) {
        keptPath = MoveUnreadableAside(path, unreadable);
        if (keptPath.IsEmpty()) {
            unlink(temp.CStr());
            return false;
        }
    }
    if (rename(temp.CStr(), path.CStr()) != 0) {
        mSaveError = errno;
        unlink(temp.CStr());
        if (!keptPath.IsEmpty() && rename(keptPath.CStr(), path.CStr()) == 0)
            DebugLog("TPrefs: %s is back in its place", keptPath.CStr());
        DebugLog("ERROR: TPrefs::Save: cannot replace %s: %s", path.CStr(), strerror(mSaveError));
        return false;
    }
    SyncFolderOf(path);
    return true;
}

bool TPrefs::HasPlace() const { return !ResolvePath(mFileName, false).IsEmpty(); }

bool TPrefs::HoldFolder(const TString& path) {
    TUserFolderGuard* guard = GetUserFolderGuard();
    if (!guard || Lowered(mFileName).Find("user:") != 0 || guard->HoldsFolderAtPath())
        return true;
    // The folder was moved, replaced or removed while the game ran. A save
    // there that is not the one this run last made or loaded is another
    // copy's: it is never written over.
    Bytes there;
    if (ReadFileBytes(path.CStr(), there) == 0 && (!mLastGood || there != *mLastGood)) {
        mSaveError = EWOULDBLOCK;
        DebugLog("ERROR: TPrefs::Save: the data folder was replaced while the game ran, and %s there is not this "
                 "game's save: it is left as it is",
                 path.CStr());
        return false;
    }
    if (const int error = guard->TakeFolderAtPath()) {
        mSaveError = error;
        DebugLog("ERROR: TPrefs::Save: the data folder was replaced while the game ran, and the one at %s cannot be "
                 "had: %s",
                 path.CStr(), error == EWOULDBLOCK ? "another copy of the game holds it" : strerror(error));
        return false;
    }
    return true;
}

bool TPrefs::Save() {
    if (!mWritable) return true;
    std::optional<Bytes> serialized = Serialize();
    if (!serialized) {
        // Written, it would be a file its own reader refuses.
        mSaveError = EFBIG;
        DebugLog("ERROR: TPrefs::Save: nothing was written: %s could not be read back", mFileName.CStr());
        return false;
    }
    Bytes bytes = std::move(*serialized);
    const TString path = ResolvePath(mFileName, false);
    if (path.IsEmpty()) {
        mSaveError = ENOENT;
        DebugLog("ERROR: TPrefs::Save: %s has no place to go", mFileName.CStr());
        return false;
    }
    if (!HoldFolder(path)) return false;
    MakeParentFolders(path);
    // A folder in the place of the file or of its backup holds no save: it
    // goes aside as an unreadable entry when the file that replaces it is
    // ready.
    auto folderAt = [](const TString& at) {
        struct stat st;
        return lstat(at.CStr(), &st) == 0 && S_ISDIR(st.st_mode) ? EISDIR : 0;
    };
    int unreadable = 0;
    if (mDamaged || mBackupDamaged) {
        // The damaged original is kept before anything can replace it; the
        // backup still holds the last good file, or was damaged too and is
        // kept as well before a later save writes over it.
        if (mDamaged && !KeepDamaged(path, &unreadable)) return false;
        if (mBackupDamaged && !KeepDamaged(path + kBackupSuffix, nullptr)) return false;
    } else if (mLastGood) {
        // The previous good file is on disk as the backup before the new one
        // replaces it. Without a backup the new file is still worth saving.
        const TString backup = path + kBackupSuffix;
        if (!WriteReplacing(backup, *mLastGood, folderAt(backup)))
            DebugLog("ERROR: TPrefs::Save: the previous file could not be kept as %s", backup.CStr());
    }
    if (!WriteReplacing(path, bytes, unreadable ? unreadable : folderAt(path))) return false;
    mSaveError = 0;
    mDamaged = false;
    mBackupDamaged = false;
    mLastGood = std::move(bytes);
    return true;
}
