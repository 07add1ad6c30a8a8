/*
 * Runs a TFlashHost against a fake player control and checks when it starts a movie, what it asks
 * of the control and what remains after a failure or a stop. The fixture points gFake at its own
 * state and installs MakeFake as the factory, so a host gets a FakeDispatch that logs its calls
 * there and takes its answers from there. A test therefore sets the answers before Start and reads
 * the log after it. Hosts are locals of the test bodies, gone before TearDown clears gFake. The
 * last test has no fixture and runs without the factory.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/TPlatform.h"
#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "gui/TFlashHost.h"
#include "gui/TWindowManager.h"
#include "support/VfsFixture.h"

namespace {

// What the fake control was asked, and how it answers.
struct FakeControlState {
    int version = 0;  // the FlashVersion result
    // Null makes GetVariable fail; otherwise this is the text it returns, a list in which each
    // name must end in a semicolon to count.
    const char* textVarNames = nullptr;
    bool playFails = false;
    // No test changes this, so a host that says it is not playing did not learn that from the
    // control.
    bool playing = true;
    std::vector<std::string> calls;
    std::map<std::string, std::string> variables;
};
// Global because the factory is a plain function without arguments and cannot pass the fixture's
// state on. It must be set before a host calls the control.
FakeControlState* gFake = nullptr;

class FakeDispatch : public TFlashDispatch {
public:
    // Logs the call as member(arg,arg), then answers. An unknown member succeeds and leaves the
    // result untouched; a call fails just for GetVariable without names and for Play with
    // playFails set.
    bool Invoke(const TString& member, const std::vector<TString>& args, TFlashValue* result) override {
        std::string call = std::string(member.CStr()) + "(";
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) call += ',';
            call += args[i].CStr();
        }
        gFake->calls.push_back(call + ")");
        if (member == TString("FlashVersion") && result) {
            result->kind = TFlashValue::kInt;
            result->number = gFake->version;
        } else if (member == TString("GetVariable")) {
            if (!gFake->textVarNames) return false;
            if (result) {
                result->kind = TFlashValue::kString;
                result->text = gFake->textVarNames;
            }
        } else if (member == TString("SetVariable") && args.size() == 2) {
            gFake->variables[args[0].CStr()] = args[1].CStr();
        } else if (member == TString("Play")) {
            return !gFake->playFails;
        }
        return true;
    }
    bool PutProperty(const TString& member, const TFlashValue& value) override {
        std::string shown = value.kind == TFlashValue::kString ? value.text.CStr()
                            : value.kind == TFlashValue::kBool ? (value.flag ? "true" : "false")
                                                                : std::to_string(value.number);
        gFake->calls.push_back(std::string(member.CStr()) + "=" + shown);
        return true;
    }
    // Not logged, so asking whether the movie plays does not upset the tests that compare the call
    // list.
    bool GetProperty(const TString& member, TFlashValue* value) override {
        if (member != TString("Playing")) return false;
        value->kind = TFlashValue::kBool;
        value->flag = gFake->playing;
        return true;
    }
};

std::unique_ptr<TFlashDispatch> MakeFake() { return std::make_unique<FakeDispatch>(); }

// Puts the major number above the lower 16 bits: 8 gives 0x8002A. A host that read the lower half
// would find 42 and start in every case of the version gate.
int Version(int major) { return major << 16 | 0x2A; }

class FlashHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        TPlatform::ClearConfig();
        gFake = &fake;
        tmp.Write("intro.swf", "movie");
        movie = tmp / "intro.swf";
        TFlashHost::SetDispatchFactory(&MakeFake);
    }
    void TearDown() override {
        // Were the factory left in place, a later test's host would get a FakeDispatch that
        // follows the null gFake.
        TFlashHost::SetDispatchFactory(nullptr);
        TPlatform::ClearConfig();
        gFake = nullptr;
    }

    vfstest::TempFolder tmp;
    std::string movie;
    FakeControlState fake;
};

TEST_F(FlashHostTest, VersionGate) {
    struct Case {
        bool translate;
        const char* setting;
        int major;
        bool starts;
    };
    // A translated movie needs the larger of 6 and the setting, so setting 3 with control 5 is
    // refused. An untranslated one needs the setting, or 4 when that is empty.
    const Case cases[] = {
        {true, "8", 7, false}, {true, "8", 8, true},  {true, "3", 5, false},  // a low setting keeps 6
        {true, "", 6, true},   {false, "", 4, true},  {false, "", 3, false},
        {false, "5", 4, false}, {false, "5", 5, true},
    };
    for (const Case& c : cases) {
        TPlatform::SetConfig("flashmajorversion", c.setting);
        fake.version = Version(c.major);
        fake.textVarNames = "";
        TFlashHost host(movie.c_str());
        EXPECT_EQ(host.Start(c.translate, false), c.starts)
            << "translate " << c.translate << ", setting " << c.setting << ", control " << c.major;
        EXPECT_EQ(host.IsPlaying(), c.starts);
    }
}

TEST_F(FlashHostTest, TranslatedMoviesGetTheirVariables) {
    tmp.Write("strings.xml",
              "<Row><Cell><Data>title</Data></Cell><Cell><Data>Day Spa</Data></Cell></Row>"
              "<Row><Cell><Data>subtitle</Data></Cell><Cell><Data>Relax</Data></Cell></Row>"
              "<Row><Cell><Data>FLASH_press</Data></Cell><Cell><Data>Press a key</Data></Cell></Row>"
              "<Row><Cell><Data>menu</Data></Cell><Cell><Data>Menu</Data></Cell></Row>");
    TStringTable strings;
    ASSERT_TRUE(strings.Load(("::" + (tmp / "strings.xml")).c_str()));
    fake.version = Version(9);

    struct Case {
        const char* names;
        std::map<std::string, std::string> expected;
    };
    // Names listed by the control are looked up in the table, while FLASH_ rows are sent without
    // their prefix and without being listed. The menu row is neither, so it must not turn up.
    const Case cases[] = {
        {"title;subtitle;", {{"title", "Day Spa"}, {"subtitle", "Relax"}, {"press", "Press a key"}}},
        {"title;subtitle", {{"title", "Day Spa"}, {"press", "Press a key"}}},  // no ";" after the last
        {nullptr, {{"press", "Press a key"}}},
    };
    for (const Case& c : cases) {
        fake.textVarNames = c.names;
        fake.variables.clear();
        fake.calls.clear();
        TFlashHost host(movie.c_str());
        host.SetStringTable(&strings);
        ASSERT_TRUE(host.Start(true, true));
        EXPECT_EQ(fake.variables, c.expected) << (c.names ? c.names : "(no list)");
        // Guards the fixed indexes below; entry 0 is the version query.
        ASSERT_GE(fake.calls.size(), 4u);
        EXPECT_EQ(fake.calls[1], "Movie=" + movie) << "found through its own path";
        EXPECT_EQ(fake.calls[2], "Loop=false");
        EXPECT_EQ(fake.calls.back(), "Play()");
        EXPECT_FALSE(host.HasBlocker()) << "input goes to the movie";
    }

    fake.calls.clear();
    TFlashHost plain(movie.c_str());
    ASSERT_TRUE(plain.Start(false, false));
    EXPECT_TRUE(plain.HasBlocker());
    // The whole list is compared: no variable is asked for or set, and Play is not called.
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"FlashVersion()", "Movie=" + movie, "Loop=false"}))
        << "an untranslated movie plays as given";
}

TEST_F(FlashHostTest, FailedStartsTearDownAndStopIsSafeTwice) {
    fake.version = Version(9);
    fake.textVarNames = "";
    struct Case {
        const char* what;
        std::string name;
        bool playFails;
        bool dxBroken;
    };
    const Case cases[] = {
        {"missing movie", tmp / "missing.swf", false, false},
        {"play fails", movie, true, false},
        {"display marked broken", movie, false, true},
    };
    for (const Case& c : cases) {
        fake.playFails = c.playFails;
        TPlatform::SetConfig("dxbroken", c.dxBroken ? "1" : "0");
        TFlashHost host(c.name.c_str());
        // Translated, because an untranslated start does not call Play and so could not fail
        // there. Input is refused, because a successful start would then leave a blocker to be
        // seen.
        EXPECT_FALSE(host.Start(true, false)) << c.what;
        EXPECT_FALSE(host.HasBlocker()) << c.what;
        EXPECT_FALSE(host.IsPlaying()) << c.what;
        host.Stop();
        host.Stop();
    }

    // The last case left the display marked broken.
    TPlatform::SetConfig("dxbroken", "0");
    fake.playFails = false;
    TFlashHost host(movie.c_str());
    ASSERT_TRUE(host.Start(false, true));
    EXPECT_TRUE(host.IsInputAllowed());
    host.Stop();
    EXPECT_FALSE(host.IsPlaying());
    host.Stop();
}

TEST_F(FlashHostTest, WindowManagerKnowsWhileAMoviePlays) {
    fake.version = Version(9);
    fake.textVarNames = "";
    // Declared before the hosts, so it outlives them. They are not handed it, yet their state must
    // show in it.
    TWindowManager wm;
    {
        TFlashHost host(movie.c_str());
        ASSERT_TRUE(host.Start(false, true));
        EXPECT_TRUE(wm.IsMoviePlaying());
        EXPECT_TRUE(wm.MovieTakesInput());
        host.Stop();
        EXPECT_FALSE(wm.IsMoviePlaying());
        EXPECT_FALSE(wm.MovieTakesInput());
    }
    {
        TFlashHost host(movie.c_str());
        ASSERT_TRUE(host.Start(false, false));
        EXPECT_TRUE(wm.IsMoviePlaying());
        EXPECT_FALSE(wm.MovieTakesInput()) << "input stays with the game";
    }
    EXPECT_FALSE(wm.IsMoviePlaying()) << "deleting the host stops it";

    fake.playFails = true;
    TFlashHost failed(movie.c_str());
    EXPECT_FALSE(failed.Start(true, true));
    EXPECT_FALSE(wm.IsMoviePlaying());
    EXPECT_FALSE(wm.MovieTakesInput());
}

TEST(FlashHostPlatformTest, NoPlayerControlExistsHere) {
    TFlashHost host("intro.swf");
    EXPECT_FALSE(host.Start(false, true));
    EXPECT_FALSE(host.Start(true, false));
    EXPECT_FALSE(host.IsPlaying());
    EXPECT_EQ(host.GetFlashVersion(), 0);
    host.Stop();
    host.Stop();
}

}  // namespace
