#include "fs/TPrefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/StringCipher.h"
#include "fs/TFile.h"
#include "fs/TXmlNode.h"

namespace {

constexpr int kNoSlot = -1;

TString Lowered(TString s) {
    s.ToLower();
    return s;
}

// Bytes as text up to their first zero byte, never past the end.
TString TextOf(const uint8_t* bytes, size_t size) {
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

TString ErrorText() { return TString(strerror(errno)); }

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates the folders on the way to a file about to be written.
void MakeParentFolders(const TString& path) {
    for (int slash = path.Find('/', 0, 1); slash > 0; slash = path.Find('/', 0, slash + 1))
        mkdir(path.Substr(0, slash).CStr(), 0755);
}

// Flushes a folder's entry table, so a rename in it survives a crash.
void SyncFolder(const TString& path) {
    const char* slash = strrchr(path.CStr(), '/');
    const TString folder = slash && slash != path.CStr() ? TString(path.CStr(), static_cast<int>(slash - path.CStr()))
                                                         : TString(slash ? "/" : ".");
    const int fd = open(folder.CStr(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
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

void TPrefs::Load() {
    {
        TFile install;
        if (install.Open("install.txt", kFileReadText)) {
            TString text;
            char buf[256];
            for (int n; (n = install.Read(buf, sizeof buf)) > 0;) text.Append(buf, n);
            mInstallText = text;
            if (!text.IsEmpty()) mInstallKey = text;
        }
    }
    SelectInstall(mInstallKey);

    TFile file;
    if (!file.Open(mFileName, kFileReadBinary)) return;
    char head[2] = {0, 0};
    const int got = file.Read(head, 2);
    if (got == 2 && head[0] == '<' && head[1] == '>') {
        file.Close();
        LoadLegacy();
        Save();
        return;
    }
    file.Seek(0, kSeekStart);
    LoadChunks(file);
    if (mDamaged) DebugLog("ERROR: TPrefs: %s is damaged; kept what could be read", mFileName.CStr());
}

TPrefs::ChunkResult TPrefs::ReadChunk(TFile& file, char* tag, Bytes* payload) {
    uint8_t header[8];
    const int got = file.Read(header, 8);
    if (got == 0) return kChunkEnd;
    if (got != 8) return kChunkBad;
    memcpy(tag, header, 4);
    const uint32_t length = ReadU32(header + 4);
    if (length < 1 || length > kMaxChunkLength) return kChunkBad;
    payload->resize(length);
    if (file.Read(payload->data(), static_cast<int>(length)) != static_cast<int>(length)) return kChunkBad;
    if (tag[0] == 'U') return kChunkRead;
    Bytes plain(length);
    const int rc = mCipher->Decrypt(payload->data(), static_cast<int>(length), plain.data(), static_cast<int>(length),
                                    false);
    if (rc != 0 || mCipher->GetLastLength() < 1) return kChunkUndecipherable;
    plain.resize(static_cast<size_t>(mCipher->GetLastLength()));
    payload->swap(plain);
    return kChunkRead;
}

void TPrefs::LoadChunks(TFile& file) {
    // A chunk whose header is sound but whose payload does not decipher is
    // skipped: stopping there would lose every later player at the next
    // save. A skipped key chunk leaves the following users without a known
    // installation, so they are skipped too rather than mixed into another.
    char tag[4];
    Bytes payload;
    ChunkResult rc = ReadChunk(file, tag, &payload);
    if (rc == kChunkEnd) return;  // an empty file holds nothing
    if (rc == kChunkBad || tag[0] != 'I') {
        mDamaged = true;
        return;
    }
    bool inSection = rc == kChunkRead;
    TString section;
    if (inSection) {
        section = Lowered(TextOf(payload.data(), payload.size()));
        if (mInstallText && mInstallText->IsEmpty()) SelectInstall(section);
    } else {
        mDamaged = true;
        DebugLog("ERROR: TPrefs: an installation key in %s does not decipher; its users were skipped",
                 mFileName.CStr());
    }

    int slot = kNoSlot;  // a key/value chunk needs a "USER" chunk of its own section first
    while ((rc = ReadChunk(file, tag, &payload)) > kChunkEnd) {
        if (rc == kChunkUndecipherable) {
            mDamaged = true;
            if (tag[0] == 'I') {
                inSection = false;
                slot = kNoSlot;
                DebugLog("ERROR: TPrefs: an installation key in %s does not decipher; its users were skipped",
                         mFileName.CStr());
            } else if (tag[0] == 'K') {
                if (inSection) DebugLog("ERROR: TPrefs: a value in %s does not decipher and was skipped", mFileName.CStr());
            } else {
                rc = kChunkBad;
                break;
            }
            continue;
        }
        if (tag[0] == 'I') {
            section = Lowered(TextOf(payload.data(), payload.size()));
            inSection = true;
            slot = kNoSlot;
        } else if (tag[0] == 'U') {
            if (payload.size() < 2) break;
            const int number = ReadU16(payload.data());
            if (number > kMaxSlot) break;
            if (!inSection) continue;
            slot = number;
            Slots& slots = mInstalls[section];
            if (slots.size() <= static_cast<size_t>(slot)) slots.resize(static_cast<size_t>(slot) + 1);
        } else if (tag[0] == 'K') {
            if (payload.size() < 2) break;
            const size_t n = ReadU16(payload.data());
            if (n + 2 > payload.size()) break;
            if (!inSection) continue;
            if (slot == kNoSlot) {
                DebugLog("ERROR: TPrefs: a value without a user in %s was skipped", mFileName.CStr());
                mDamaged = true;
                continue;
            }
            const TString name = TextOf(payload.data() + 2, n);
            mInstalls[section][static_cast<size_t>(slot)][name] = Bytes(payload.begin() + 2 + n, payload.end());
        } else {
            break;
        }
    }
    if (rc != kChunkEnd) mDamaged = true;
}

void TPrefs::LoadLegacy() {
    TXmlNode document;
    bool intact = true;
    if (!mEncryptionKey.IsEmpty()) {
        TXmlNode outer;
        outer.LoadFile(mFileName);
        const TXmlNode* data1 = outer.FindChild("data1");
        const TXmlNode* data2 = outer.FindChild("data2");
        intact = false;
        if (data1 && data2) {
            TString value;
            const TString text = mCipher->DecryptString(data1->GetAttribute(value, "data"));
            uint32_t checksum = 0;
            for (int i = 0; i < text.Length(); ++i) {
                const auto b = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text.CharAt(i))));
                checksum ^= b << (8 * (i % 4));
            }
            const TString stored = data2->GetAttribute(value, "data");
            char* end = nullptr;
            errno = 0;
            const long long expected = strtoll(stored.CStr(), &end, 10);
            if (!stored.IsEmpty() && errno == 0 && *end == '\0' && static_cast<uint32_t>(expected) == checksum) {
                document.Parse(text.CStr(), static_cast<size_t>(text.Length()));
                intact = true;
            }
        }
    } else {
        document.LoadFile(mFileName);
    }
    if (!intact) {
        mDamaged = true;
        DebugLog("ERROR: TPrefs: the old-style %s does not match its checksum; no users loaded", mFileName.CStr());
    }

    if (mInstallText) {
        TString key = *mInstallText;
        if (key.IsEmpty()) {
            const TXmlNode* install = document.FindChild("install");
            TString value;
            if (install) key = install->GetAttribute(value, "kzinstallkey");
        }
        mInstallKey = Lowered(key);
    }
    for (const TXmlNode* install : document.Children()) {
        if (install->GetName() != TString("install")) continue;
        TString value;
        Slots& slots = mInstalls[Lowered(install->GetAttribute(value, "kzinstallkey"))];
        size_t i = 0;
        for (const TXmlNode* user : install->Children()) {
            if (i > static_cast<size_t>(kMaxSlot)) {
                DebugLog("ERROR: TPrefs: more than %d users in the old-style %s; the rest were dropped", kMaxSlot,
                         mFileName.CStr());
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
    SelectInstall(mInstallKey);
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

void TPrefs::AppendEnciphered(Bytes& out, const char* tag, const Bytes& plain) {
    const int length = static_cast<int>(plain.size());
    const int padded = mCipher->Encrypt(plain.data(), length, nullptr, 0, false);
    out.insert(out.end(), tag, tag + 4);
    AppendU32(out, static_cast<uint32_t>(padded));
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(padded));
    mCipher->Encrypt(plain.data(), length, out.data() + at, padded, false);
}

TPrefs::Bytes TPrefs::Serialize() {
    Bytes out;
    auto keyChunk = [&](const TString& key) {
        Bytes plain(key.CStr(), key.CStr() + key.Length() + 1);
        AppendEnciphered(out, "IKEY", plain);
    };
    keyChunk(mInstallKey);
    for (const auto& [key, slots] : mInstalls) {
        keyChunk(key);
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
                AppendEnciphered(out, "KVPR", plain);
            }
        }
    }
    return out;
}

bool TPrefs::CopyAside(const TString& path) {
    const TString badPath = path + ".bad";
    const int in = open(path.CStr(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno == ENOENT;  // nothing left to keep
    const int out = open(badPath.CStr(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = out >= 0;
    uint8_t buf[65536];
    while (ok) {
        const ssize_t n = read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, buf, static_cast<size_t>(n));
    }
    if (ok) ok = fsync(out) == 0;
    if (out >= 0 && close(out) != 0) ok = false;
    close(in);
    if (ok) {
        DebugLog("TPrefs: the damaged preferences file was kept as %s", badPath.CStr());
        return true;
    }
    // A partial copy is no use, and on a full disk it holds the log's space.
    const TString why = ErrorText();
    if (out >= 0) unlink(badPath.CStr());
    DebugLog("ERROR: TPrefs: could not keep the damaged preferences file as %s: %s", badPath.CStr(), why.CStr());
    return false;
}

bool TPrefs::Save() {
    if (!mWritable) return true;
    const Bytes bytes = Serialize();
    const TString path = ResolvePath(mFileName, false);
    if (path.IsEmpty()) {
        DebugLog("ERROR: TPrefs::Save: %s has no place to go", mFileName.CStr());
        return false;
    }
    MakeParentFolders(path);
    // The damaged original is kept before anything can replace it.
    if (mDamaged && !CopyAside(path)) return false;

    const TString temp = path + ".tmp";
    const int fd = open(temp.CStr(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        DebugLog("ERROR: TPrefs::Save: cannot create %s: %s", temp.CStr(), ErrorText().CStr());
        return false;
    }
    bool ok = WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    const TString writeError = ok ? TString() : ErrorText();
    if (close(fd) != 0 && ok) ok = false;
    // On a full disk the temporary file holds the space the log line needs,
    // so it goes first.
    if (!ok) {
        const TString why = writeError.IsEmpty() ? ErrorText() : writeError;
        unlink(temp.CStr());
        DebugLog("ERROR: TPrefs::Save: cannot write %s: %s", temp.CStr(), why.CStr());
        return false;
    }
    if (rename(temp.CStr(), path.CStr()) != 0) {
        const TString why = ErrorText();
        unlink(temp.CStr());
        DebugLog("ERROR: TPrefs::Save: cannot replace %s: %s", path.CStr(), why.CStr());
        return false;
    }
    SyncFolder(path);
    mDamaged = false;
    return true;
}
