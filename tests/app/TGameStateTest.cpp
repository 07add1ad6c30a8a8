/*
 * Exercises the game's key and value store together with the chain of handlers that can watch,
 * claim or rewrite its entries. Recording handlers write each change and query they receive to a
 * log, which the tests compare with the stored values. Further groups check the effect of "mute"
 * on the sound volume, the script functions, and handlers loaded from plug-in modules. The state
 * deletes its handlers, and these log their own deletion, so each log has to be declared before
 * the state that uses it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/TDllGameState.h"
#include "base/DebugLog.h"
#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "gui/TGameState.h"
#include "gui/TGameStateHandler.h"
#include "gui/TWindowScript.h"
#include "sound/TSoundManager.h"
#include "sound/virtual/VirtualAudioDevice.h"
#include "support/VfsFixture.h"
#include "support/WindowTestSupport.h"

using vfstest::MakeArchive;

namespace {

// Records what it is offered; claims and answers as configured.
class RecordingHandler : public TGameStateHandler {
public:
    // The log is borrowed and has to outlive the handler, whose destructor still writes to it.
    explicit RecordingHandler(std::vector<std::string>* log, const char* name) : mLog(log), mName(name) {}
    ~RecordingHandler() override { mLog->push_back(mName + " deleted"); }
    // The call is logged before the answer is given, so a claimed change shows up too. Returning
    // true claims the change and keeps it from the handlers that follow.
    bool OnSetState(const char* key, const char* value) override {
        mLog->push_back(mName + " " + key + "=" + value);
        return claim == key;
    }
    // The rewritten text is kept in a member because only a pointer is returned. It stays valid
    // until this handler rewrites another value. Reads are not logged, so a GetState leaves the
    // last log entry in place.
    const char* FilterState(const char* key, const char* value) override {
        if (rewriteKey != key) return value;
        mAnswer = std::string(value) + rewriteSuffix;
        return mAnswer.c_str();
    }
    bool QueryRestartMode() override { return Ask("restart", restart); }
    bool QueryJumpToMenu() override { return Ask("menu", menu); }
    bool QueryMuteGame() override { return Ask("mute?", mute); }
    bool IsHoldingGame() override { return Ask("hold", hold); }

    // An empty claim or rewriteKey matches none of the keys used here, which leaves that behaviour
    // switched off.
    std::string claim, rewriteKey, rewriteSuffix;
    bool restart = false, menu = false, mute = false, hold = false;

private:
    bool Ask(const char* what, bool answer) {
        mLog->push_back(mName + " " + what);
        return answer;
    }
    std::vector<std::string>* mLog;
    std::string mName;
    std::string mAnswer;
};

class GameStateTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the state and its handlers go first, while the
    // log still exists.
    std::vector<std::string> log;
    TGameState state;
};

TEST_F(GameStateTest, IncrementsCountFromTheReportedValue) {
    state.SetState("score", "41");
    // The value passed with a "++" key plays no part; the new number comes from the old one alone.
    state.SetState("++score", "ignored");
    EXPECT_STREQ(state.GetState("score").CStr(), "42");
    // An absent key counts as 0, so its first increment gives 1.
    state.SetState("++fresh", "");
    EXPECT_STREQ(state.GetState("fresh").CStr(), "1");
    state.SetStateInt("lives", -3);
    state.SetState("++lives", "");
    EXPECT_STREQ(state.GetState("lives").CStr(), "-2");

    // The increment starts from what the handlers report.
    auto* handler = new RecordingHandler(&log, "h");
    handler->rewriteKey = "score";
    handler->rewriteSuffix = "0";  // "42" reads as "420"
    state.AddHandler(handler);
    state.SetState("++score", "");
    // With the rewriting still on, the stored "421" would read as "4210". Switching it off shows
    // the stored number, 420 + 1.
    handler->rewriteKey.clear();
    EXPECT_STREQ(state.GetState("score").CStr(), "421");
    EXPECT_EQ(log.back(), "h score=421") << "handlers see the key without the prefix";
}

TEST_F(GameStateTest, ReadsAddAbsentKeysAndPassThroughEveryFilterInOrder) {
    EXPECT_STREQ(state.GetState("never").CStr(), "");
    auto* first = new RecordingHandler(&log, "a");
    auto* second = new RecordingHandler(&log, "b");
    first->rewriteKey = second->rewriteKey = "level";
    first->rewriteSuffix = "-a";
    second->rewriteSuffix = "-b";
    state.AddHandler(first);
    state.AddHandler(second);
    // The filters run even though nothing is stored: the empty value becomes "-a" and then "-a-b".
    EXPECT_STREQ(state.GetState("level").CStr(), "-a-b");
    state.SetState("level", "3");
    // Filters change only what is read. The store keeps "3", and each read adds both suffixes
    // anew.
    EXPECT_STREQ(state.GetState("level").CStr(), "3-a-b");
}

TEST_F(GameStateTest, AClaimedChangeIsStoredButHiddenFromLaterHandlers) {
    auto* first = new RecordingHandler(&log, "a");
    auto* second = new RecordingHandler(&log, "b");
    first->claim = "pause";
    state.AddHandler(first);
    state.AddHandler(second);
    state.SetState("pause", "1");
    state.SetState("level", "2");
    // The second handler has no entry for "pause", but it does see the later change that nobody
    // claimed.
    EXPECT_EQ(log, (std::vector<std::string>{"a pause=1", "a level=2", "b level=2"}));
    EXPECT_STREQ(state.GetState("pause").CStr(), "1");
}

TEST_F(GameStateTest, QueriesStopAtTheFirstTrueAnswer) {
    auto* first = new RecordingHandler(&log, "a");
    auto* second = new RecordingHandler(&log, "b");
    second->menu = true;
    state.AddHandler(first);
    state.AddHandler(second);
    // The first handler says no, so the second is asked and its yes decides.
    EXPECT_TRUE(state.QueryJumpToMenu());
    EXPECT_FALSE(state.QueryRestartMode());
    EXPECT_FALSE(state.IsHoldingGame());
    first->hold = true;
    log.clear();
    EXPECT_TRUE(state.IsHoldingGame());
    EXPECT_EQ(log, std::vector<std::string>{"a hold"}) << "the second is not asked";

    // Both handlers say no and no mute value is stored yet, so the answer is no. After that "2"
    // counts as muted as well as "1" would, and with "0" stored a handler's yes is still enough.
    EXPECT_FALSE(state.QueryMuteGame());
    state.SetState("mute", "2");
    EXPECT_TRUE(state.QueryMuteGame()) << "falls back to the stored mute value";
    state.SetState("mute", "0");
    second->mute = true;
    EXPECT_TRUE(state.QueryMuteGame());
}

TEST(GameStateLifetimeTest, InstanceNeedsTheFacadeAndTheStateOwnsItsHandlers) {
    EXPECT_EQ(TGameState::GetInstance(), nullptr) << "no platform facade yet";
    std::vector<std::string> log;
    {
        TGameState state;
        EXPECT_EQ(TGameState::GetInstance(), &state);
        state.AddHandler(new RecordingHandler(&log, "a"));
        // A null handler is accepted and ignored, as the single log entry below shows.
        state.AddHandler(nullptr);
    }
    EXPECT_EQ(log, std::vector<std::string>{"a deleted"});
    EXPECT_EQ(TGameState::GetInstance(), nullptr);
}

TEST(GameStateMuteTest, MuteSilencesAndRestoresTheMasterVolume) {
    // Declared before the state, so the sound manager is still there when the state is destroyed.
    TSoundManager sound(std::make_unique<VirtualAudioDevice>(256), false);
    sound.SetMasterVolume(0.8f);
    std::vector<std::string> log;  // outlives the state's handlers
    TGameState state;
    state.SetState("mute", "1");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(-1), 0.0f);
    EXPECT_FLOAT_EQ(state.GetSavedVolume(), 0.8f);
    // Saving again at this point would store the muted 0.0 over 0.8, and the later unmute would
    // restore silence.
    state.SetState("mute", "1");
    EXPECT_FLOAT_EQ(state.GetSavedVolume(), 0.8f) << "a second mute keeps the first saved volume";
    state.SetState("mute", "0");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(-1), 0.8f);
    EXPECT_FLOAT_EQ(state.GetSavedVolume(), 0.0f);
    // Nothing is saved any more, so this second unmute must leave the volume at 0.8 and not set it
    // to the saved 0.0.
    state.SetState("mute", "0");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(-1), 0.8f);

    // A handler that claims "mute" takes over the volume.
    auto* handler = new RecordingHandler(&log, "h");
    // Claiming the key stops the state's own volume change, but the value is stored all the same.
    handler->claim = "mute";
    state.AddHandler(handler);
    state.SetState("mute", "1");
    EXPECT_FLOAT_EQ(sound.GetGroupVolume(-1), 0.8f);
    EXPECT_STREQ(state.GetState("mute").CStr(), "1");
}

// The script functions published in the GUI script.
class GameStateScriptTest : public WindowTest {
protected:
    GameStateScriptTest() {
        gui = new TWindowScript();
        wm->InitScript(gui);
    }
    // The window manager was given the script by InitScript, so it is deleted first. Clearing wm
    // keeps the base class from seeing a dangling pointer.
    ~GameStateScriptTest() override {
        delete wm;
        wm = nullptr;
        delete gui;
    }
    // A failed ASSERT leaves only this helper, so the calling test goes on with its next line.
    void Gui(const char* text) { ASSERT_EQ(gui->DoLuaString(text), 0) << text << "\n" << log.Text(); }

    TWindowScript* gui = nullptr;
    std::vector<std::string> calls;  // outlives the state's handlers
    TGameState state;
};

TEST_F(GameStateScriptTest, ScriptsReadWriteAndQueryTheGameState) {
    // The script's writes go to the same state that the C++ side reads, and the increment works
    // the same way from there.
    Gui("_SetState('score', '41') _SetState('++score', '') assert(GetState('score') == '42')");
    EXPECT_STREQ(state.GetState("score").CStr(), "42");
    state.SetState("level", "3");
    Gui("assert(GetState('level') == '3') assert(GetState('never') == '')");
    Gui("assert(QueryMuteGame() == false) _SetState('mute', '1') assert(QueryMuteGame() == true)");
    Gui("assert(QueryRestartMode() == false) assert(QueryJumpToMenu() == false)");

    auto* handler = new RecordingHandler(&calls, "h");
    handler->restart = handler->menu = true;
    state.AddHandler(handler);
    Gui("assert(QueryRestartMode() == true) assert(QueryJumpToMenu() == true)");
    Gui("_SetState('pause', '1')");
    EXPECT_EQ(calls.back(), "h pause=1");
}

// Plug-in modules: the test module is a shared object built beside the tests.
class PlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file system is global, so whatever an earlier test set up is closed before this one
        // starts.
        ShutdownFileSystem();
        module = vfstest::ReadFile(qvrtest::InBuild(QVR_TEST_PLUGIN));
        ASSERT_FALSE(module.empty());
        InitLog((tmp / "log").c_str());
    }
    void TearDown() override {
        InitLog(nullptr);
        ShutdownFileSystem();
    }
    // Kept apart from SetUp because a test first writes its modules and archives, and only then
    // starts the file system on them.
    void Init() {
        TFileSystemSetup setup = vfstest::FolderSetup(tmp);
        setup.commonFolder = (tmp / "user/common").c_str();
        InitFileSystem(setup);
    }
    std::string Log() const { return tmp.Read("log/logfile.txt"); }

    vfstest::TempFolder tmp;
    std::string module;
};

TEST_F(PlugInTest, ModulesLoadFromTheAssetsOnly) {
    tmp.Write("assets/Loose.kzmod", module);
    tmp.Write("assets/pack.kzp", MakeArchive({{"packed.kzmod", module}}));
    tmp.Write("assets/notes.kzmod.txt", module);
    tmp.Write("assets/broken.kzmod", "not a module");
    tmp.Write("user/evil.kzmod", module);
    tmp.Write("user/common/evil2.kzmod", module);
    Init();

    // This is the full path of a file that does load under its asset name. The "::" form is
    // refused all the same.
    const std::string native = "::" + (tmp / "assets/Loose.kzmod");
    // Case does not matter in a name, and a module inside an archive loads like a loose one. Names
    // in the user and common folders are refused although real modules lie there.
    struct Case {
        const char* name;
        bool loads;
    };
    const Case cases[] = {
        {"loose.kzmod", true},   {"LOOSE.KZMOD", true},          {"packed.kzmod", true},
        {"user:evil.kzmod", false}, {"common:evil2.kzmod", false}, {"notes.kzmod.txt", false},
        {"broken.kzmod", false}, {"missing.kzmod", false},
        {native.c_str(), false},
    };
    for (const Case& c : cases) {
        // A new object for each name keeps one load from affecting the next.
        TDllGameState plugin;
        EXPECT_EQ(plugin.Load(c.name), c.loads) << c.name;
    }
    const std::string text = Log();
    EXPECT_NE(text.find("loading plug-in module loose.kzmod"), std::string::npos) << text;
    EXPECT_NE(text.find("refused plug-in module user:evil.kzmod"), std::string::npos) << text;

    TGameState state;
    // The broken file and the one ending in ".txt" add nothing to the count.
    EXPECT_EQ(LoadPlugInModules(&state), 2) << "the loose and the archived module";
    EXPECT_STREQ(state.GetState("plugin").CStr(), "answered by the module");
    state.SetState("claimed", "v");
    EXPECT_STREQ(state.GetState("claimed").CStr(), "v");
    EXPECT_FALSE(state.QueryJumpToMenu());
    // The change reaches both loaded modules, and each notes a request. A query stops at the first
    // yes and uses up that request alone, so two queries succeed and the third finds nothing.
    state.SetState("menu", "1");
    EXPECT_TRUE(state.QueryJumpToMenu());
    EXPECT_TRUE(state.QueryJumpToMenu()) << "each module holds its own request";
    EXPECT_FALSE(state.QueryJumpToMenu()) << "one-shot requests";
}

TEST_F(PlugInTest, AnUnloadedHandlerForwardsNothing) {
    TDllGameState plugin;
    EXPECT_FALSE(plugin.OnSetState("k", "v"));
    const char* value = "v";
    // This compares addresses: without a module the caller gets back the very pointer it passed
    // in, not a copy.
    EXPECT_EQ(plugin.FilterState("k", value), value);
    EXPECT_FALSE(plugin.QueryRestartMode() || plugin.QueryJumpToMenu() || plugin.QueryMuteGame() ||
                 plugin.IsHoldingGame());
}

}  // namespace
