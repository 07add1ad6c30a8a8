// The SDL audio output, through SDL's disk driver (the samples land in a file)
// and with a driver that does not exist.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/DebugLog.h"
#include "sound/TOggDataSource.h"
#include "sound/TSound.h"
#include "sound/TSoundManager.h"
#include "support/WaitFor.h"
#include "support/VfsFixture.h"

namespace {

const std::string kPop = std::string(QVR_ASSETS_DIR) + "/audio/sfx/sfx_pop.ogg";

long FileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

TEST(SdlAudioOutput, DiskDriverWritesThePlayedSamples) {
    const std::string out = std::string(QVR_BINARY_DIR) + "/diskaudio_" + std::to_string(getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    // Real time: faster than that, a busy machine's sound thread falls behind
    // the device and the output gets gaps that are not the engine's fault.
    unsetenv("SDL_DISKAUDIODELAY");
    RegisterOggSoundBuilder();

    // A 44100 Hz stereo sound at full volume reaches the output unchanged.
    TOggDataSource reference;
    ASSERT_TRUE(reference.Open(TString(("::" + kPop).c_str()), false));
    std::vector<uint8_t> pcm(reference.GetByteSize());
    ASSERT_EQ(reference.Read(pcm.data(), 0, static_cast<uint32_t>(pcm.size())), pcm.size());
    ASSERT_TRUE(std::any_of(pcm.begin(), pcm.end(), [](uint8_t b) { return b != 0; }));
    {
        TSoundManager manager;
        ASSERT_TRUE(manager.Init());
        auto sound = TSound::Get(TString(("::" + kPop).c_str()), true, 0);
        ASSERT_TRUE(sound);
        long start = FileSize(out);
        ASSERT_TRUE(sound->Play(false));
        // Wait for the output to move well past the sound (no timing assumed).
        testwait::Until([&] { return FileSize(out) >= start + static_cast<long>(pcm.size()) + 176400; });
    }
    std::vector<uint8_t> written = vfstest::ReadBytes(out);
    remove(out.c_str());
    EXPECT_NE(std::search(written.begin(), written.end(), pcm.begin(), pcm.end()), written.end());
    unsetenv("SDL_DISKAUDIOFILE");
}

TEST(SdlAudioOutput, MissingDeviceFailsInitAndLogsIt) {
    const std::string dir = std::string(QVR_BINARY_DIR) + "/nosound_" + std::to_string(getpid());
    mkdir(dir.c_str(), 0755);
    InitLog(dir.c_str());
    setenv("SDL_AUDIODRIVER", "nosuch", 1);
    {
        TSoundManager manager;
        EXPECT_FALSE(manager.Init());
        EXPECT_FALSE(manager.IsInitialized());
    }
    std::string log = GetLogPath().CStr();
    InitLog(nullptr);
    std::vector<uint8_t> text = vfstest::ReadBytes(log);
    std::string s(text.begin(), text.end());
    EXPECT_NE(s.find("DX Error:  (0x88780078), File soundmanager, Line 163"), std::string::npos) << s;
    remove(log.c_str());
    rmdir(dir.c_str());
}

}  // namespace
