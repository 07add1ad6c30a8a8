// The GUI script: windows from Lua descriptions, the parent stack, messages
// between the window manager and the waiting coroutine, deferral, and the
// GUI library's dialogs, pauses and splash screens.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/TTaskList.h"
#include "gui/TWindowScript.h"
#include "lua/lauxlib.h"
#include "support/AssetOverlay.h"
#include "support/WindowTestSupport.h"

namespace {

// A button made by type "TestButton": a press posts a button-press message
// and, with "close", sets gReturnValue to its name and closes its dialog.
class ScriptButton : public TWindow, public TButtonRole {
public:
    static const TWindowClass kClass;
    static TWindow* Create() { return new ScriptButton(); }
    bool IsKindOf(TWindowClassId id) const override { return id == &kClass || TWindow::IsKindOf(id); }

    void Init(TWindowStyle& style) override {
        TWindow::Init(style);
        mClose = style.GetBool("close", false);
        mLabel = style.GetString("label", "");
    }
    bool OnMouseDown(const TPoint&) override { return true; }
    bool OnMouseUp(const TPoint&) override { return Press(); }

    bool Press() override {
        TWindowManager* wm = GetWindowManager();
        wm->PostMessage(new TMessage(TMessage::kButtonPress, Name(), this));
        if (mClose) {
            wm->GetWindowScript()->SetGlobalString("gReturnValue", Name());
            wm->PostMessage(new TMessage(TMessage::kCloseWindow, GetModalParent()->GetIdText(), this));
        }
        return true;
    }
    bool DoAction() override { return Press(); }
    bool IsDefaultButton() const override { return false; }
    bool IsCancelButton() const override { return false; }
    bool GetToggleState() const override { return mOn; }
    void SetToggleState(bool on) override { mOn = on; }
    TString GetButtonLabel() override { return mLabel; }
    void SetButtonLabel(const TString& text) override { mLabel = text; }
    void SetCommand(TLuaFunction* command) override { delete command; }

private:
    bool mClose = false;
    bool mOn = false;
    TString mLabel;
};
const TWindowClass ScriptButton::kClass{&ScriptButton::Create};

class WindowScriptTest : public WindowTest {
protected:
    WindowScriptTest() {
        gui = new TWindowScript();
        G = gui->GetState();
        wm->InitScript(gui);
        wm->RegisterWindowType("TestButton", &ScriptButton::kClass);
        tasks.Add(gui);
    }
    ~WindowScriptTest() override {
        tasks.Remove(gui);
        delete wm;
        wm = nullptr;
        delete gui;
    }

    void Gui(const char* text) { ASSERT_EQ(gui->DoLuaString(text), 0) << text << "\n" << log.Text(); }
    // The text of an expression, evaluated at once even while the coroutine
    // waits (calls with two results are never handed to it).
    std::string GuiString(const std::string& expression) {
        const int top = lua_gettop(G);
        const std::string chunk = "return tostring(" + expression + ")";
        std::string s = "<error>";
        if (luaL_loadbuffer(G, chunk.data(), chunk.size(), "eval") == 0 && gui->RunFunction(0, 2) == 0)
            s = lua_tostring(G, -2) ? lua_tostring(G, -2) : "<nil>";
        lua_settop(G, top);
        return s;
    }
    // One frame: an idle event, then the per-frame task pass.
    void Frame(unsigned ms = 1) {
        timer.Advance(ms);
        Send(MakeEvent(kEventIdle));
        tasks.Run(0);
    }
    void QueueToScript(int type, const char* name) { wm->QueueScriptMessage(new TMessage(type, name, nullptr), nullptr); }

    TWindowScript* gui = nullptr;
    lua_State* G = nullptr;
    TTaskList tasks;
};

TEST_F(WindowScriptTest, DescriptionsBuildWindowsUnderTheParentStack) {
    Gui("id = PushModal('main')\n"
        "MakeDialog{ Window{ name = 'box', x = 10, y = 20, w = 100, h = 50,"
        "  Window{ name = 'inner', x = 1, y = 2, w = 30, h = 10 } } }");
    TModalWindow* top = wm->GetTopModal();
    ASSERT_NE(top, screen);
    EXPECT_EQ(std::string(top->Name().CStr()), "main");
    EXPECT_EQ(GuiString("id"), top->GetIdText().CStr());
    TWindow* box = top->FindChild("box", 1);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetRect(), TRect(10, 20, 110, 70));
    TWindow* inner = box->FindChild("inner", 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetRect(), TRect(1, 2, 31, 12));
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{top}) << "every window popped itself";
    EXPECT_EQ(GuiString("gDialogWidth"), "30");
    Gui("Window{ name = 'solo', w = 1, h = 1 }()");
    EXPECT_EQ(GuiString("typename"), "Window");
    EXPECT_EQ(GuiString("GetWindowDepth()"), "2");
    EXPECT_NE(top->FindChild("solo", 1), nullptr);

    // An unregistered type creates nothing, and its children are not built
    // under the wrong parent.
    EXPECT_EQ(GuiString("GenericCreate({typename = 'Nope'})"), "false");
    EXPECT_TRUE(log.Contains("ERROR: No window type 'Nope' can be created")) << log.Text();
    Gui("DoWindow{ typename = 'Nope', Window{ name = 'orphan', w = 5, h = 5 } }");
    EXPECT_EQ(top->FindChild("orphan"), nullptr);
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{top});

    // PopWindow keeps the last window.
    Gui("PopWindow() PopWindow()");
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{top});

    // Constructors are closures over the name: nothing in a name runs.
    wm->RegisterWindowType("x');error('injected');('", &TWindow::kClass);
    lua_pushliteral(G, "x');error('injected');('");
    lua_rawget(G, LUA_GLOBALSINDEX);
    EXPECT_TRUE(lua_isfunction(G, -1));
    lua_pop(G, 1);
    EXPECT_FALSE(log.Contains("injected"));
}

TEST_F(WindowScriptTest, DoModalReturnsThePressedCloseButton) {
    PutFile("scripts/windows/dialog.lua",
            "MakeDialog{\n"
            "  TestButton{ name = 'ok', x = 10, y = 10, w = 50, h = 20, close = true },\n"
            "  TestButton{ name = 'no', x = 100, y = 10, w = 50, h = 20, close = true },\n"
            "}\n");
    Gui("result = 'none' return function() result = DoModal('scripts/windows/dialog.lua') end");
    ASSERT_TRUE(gui->IsWaitingForMessage()) << log.Text();
    TModalWindow* dialog = wm->GetTopModal();
    ASSERT_NE(dialog, screen);
    ASSERT_NE(dialog->FindChild("no"), nullptr);

    Click(110, 15);
    EXPECT_EQ(GuiString("result"), "none") << "the close notice comes with the next event";
    Frame();
    EXPECT_EQ(GuiString("result"), "no");
    EXPECT_EQ(wm->GetTopModal(), screen);
    EXPECT_EQ(GuiString("gReturnValue"), "nil");
    EXPECT_FALSE(gui->IsYielded()) << "the coroutine finished";
}

// A window script that cannot run (it does not compile, or it fails while
// it builds) opens nothing: DoModal (and OpenModal, which does not wait for
// the window to close) answers nil and the error, no level is
// left over the screen to take the input, the style and the parent stack
// are as before, the failure is logged and the coroutine goes on. SwapToModal
// leaves the level as it was when the script does not compile, and keeps
// what it built when it fails later, fitting the level to it; the windows it
// was building are no parents any more, so the next window is built in the
// level.
TEST_F(WindowScriptTest, AWindowScriptThatCannotRunOpensNothingAndTheCoroutineGoesOn) {
    PutFile("scripts/windows/syntax.lua", "MakeDialog{ Window{ name = 'half', w = 5, h = 5 }\n");
    PutFile("scripts/windows/runtime.lua",
            "MakeDialog{ SetStyle({ marker = 1 }),\n"
            "  Window{ name = 'half', w = 5, h = 5, function() error('broken on purpose') end } }\n");
    Gui("return function()\n"
        "  a, aerr = DoModal('scripts/windows/syntax.lua')\n"
        "  b, berr = DoModal('scripts/windows/runtime.lua')\n"
        "  c, cerr = OpenModal('scripts/windows/runtime.lua')\n"
        "  while true do WaitForMessage() end\n"
        "end");
    EXPECT_TRUE(gui->IsWaitingForMessage()) << "the coroutine goes on\n" << log.Text();
    EXPECT_EQ(wm->GetTopModal(), screen);
    EXPECT_EQ(screen->FindChild("half", -1), nullptr);
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{screen});
    EXPECT_EQ(GuiString("a"), "nil");
    EXPECT_EQ(GuiString("b"), "nil");
    EXPECT_NE(GuiString("aerr").find("syntax.lua:"), std::string::npos) << GuiString("aerr");
    EXPECT_NE(GuiString("berr").find("broken on purpose"), std::string::npos) << GuiString("berr");
    EXPECT_EQ(GuiString("c"), "nil") << "OpenModal, which does not wait, answers the same";
    EXPECT_NE(GuiString("cerr").find("broken on purpose"), std::string::npos) << GuiString("cerr");
    EXPECT_EQ(GuiString("gCurrentDefaultStyle.marker"), "nil");
    EXPECT_TRUE(log.Contains("Lua error: the window scripts/windows/syntax.lua could not be opened: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Lua error: the window scripts/windows/runtime.lua could not be opened: ")) << log.Text();

    Gui("id = PushModal('screen') MakeDialog{ Window{ name = 'kept', w = 5, h = 5 } }");
    TModalWindow* level = wm->GetTopModal();
    Gui("s, serr = SwapToModal('scripts/windows/syntax.lua')");
    EXPECT_NE(level->FindChild("kept", -1), nullptr) << "the level is as it was";
    EXPECT_NE(GuiString("serr").find("syntax.lua:"), std::string::npos) << GuiString("serr");
    Gui("t, terr = SwapToModal('scripts/windows/runtime.lua')");
    EXPECT_EQ(level->FindChild("kept", -1), nullptr);
    EXPECT_NE(level->FindChild("half", -1), nullptr) << "what was built stays";
    EXPECT_EQ(level->Width(), 5) << "the level fits what was built";
    EXPECT_EQ(level->Height(), 5);
    EXPECT_NE(GuiString("terr").find("broken on purpose"), std::string::npos) << GuiString("terr");
    EXPECT_EQ(wm->GetTopModal(), level);
    EXPECT_EQ(gui->GetParentStack(), std::vector<TWindow*>{level});
    Gui("MakeDialog{ Window{ name = 'next', w = 5, h = 5 } }");
    TWindow* next = level->FindChild("next", -1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetParent(), level);
    EXPECT_TRUE(gui->IsWaitingForMessage()) << log.Text();
}

TEST_F(WindowScriptTest, MessagesComeBackNewestFirstAndUnchanged) {
    QueueToScript(1005, "first");
    QueueToScript(1005, "second");
    Gui("mine = CreateNamedMessage(1005, 'mine')\n"
        "return function()\n"
        "  a = WaitForMessage().name\n"
        "  b = WaitForMessage().name\n"
        "  PostMessage(mine)\n"
        "  PostMessage(newproxy())\n"
        "  repeat got = WaitForMessage() until got\n"
        "end");
    EXPECT_EQ(GuiString("a"), "second");
    EXPECT_EQ(GuiString("b"), "first");
    Frame();
    EXPECT_EQ(GuiString("got == mine"), "true") << "the posted userdata itself comes back";
    EXPECT_FALSE(gui->IsYielded());
}

TEST_F(WindowScriptTest, WaitingWithAndWithoutATimeout) {
    Gui("return function()\n"
        "  a = HandleGetMessage(nil)\n"
        "  b = 'waiting'\n"
        "  b = HandleGetMessage()\n"
        "  c = b.type .. ':' .. b.name\n"
        "end");
    EXPECT_EQ(GuiString("a"), "nil");
    tasks.Run(0);
    EXPECT_EQ(GuiString("b"), "waiting") << "a nil timeout ends at the next task pass";
    for (int i = 0; i < 3; ++i) Frame(100);
    EXPECT_EQ(GuiString("b"), "waiting") << "without a timeout only a message ends the wait";
    QueueToScript(1005, "late");
    EXPECT_EQ(GuiString("c"), "1005:late");
    EXPECT_EQ(gui->GetWaitState(), 3);

    // A close request ends a wait with nothing.
    Gui("return function() d = 'waiting' d = HandleGetMessage() end");
    Send(MakeEvent(kEventClose));
    EXPECT_EQ(GuiString("d"), "nil");
    EXPECT_FALSE(gui->IsYielded());
}

TEST_F(WindowScriptTest, MessagesArrivingDuringAPlainYieldAreKept) {
    Gui("return function()\n"
        "  first = WaitForMessage().name\n"
        "  Yield()\n"
        "  second = WaitForMessage().name\n"
        "end");
    QueueToScript(1005, "one");
    EXPECT_EQ(GuiString("first"), "one");
    ASSERT_TRUE(gui->IsYielded());
    EXPECT_FALSE(gui->IsWaitingForMessage());
    QueueToScript(1005, "two");  // the coroutine sits in Yield
    // Calls from the engine are not handed to a coroutine that does not
    // wait for them: they run at once.
    EXPECT_EQ(wm->RunScriptString(screen, "ranAtOnce = true"), 0);
    EXPECT_EQ(GuiString("ranAtOnce"), "true");
    tasks.Run(0);  // the task resumes the coroutine from its yield
    EXPECT_EQ(GuiString("second"), "two");
}

TEST_F(WindowScriptTest, EngineCallsIntoAWaitingScriptRunInTheCoroutine) {
    Gui("return function() while true do WaitForMessage(1000) ticks = (ticks or 0) + 1 end end");
    ASSERT_TRUE(gui->IsWaitingForMessage());
    EXPECT_EQ(wm->RunScriptString(screen, "deferredDepth = GetWindowDepth()"), 0);
    EXPECT_EQ(GuiString("deferredDepth"), "1");
    EXPECT_EQ(GuiString("ticks"), "1") << "the call ran as a command of the waiting loop";
    EXPECT_TRUE(gui->IsWaitingForMessage()) << "the coroutine waits again";
}

// A command (a button's, or an engine call handed to the waiting script)
// runs protected: one that fails is handed once to OnScreenScriptFailed with
// the window script its error names, and the wait that ran it goes on. A
// command may itself wait for a dialog, and answer through it. What a
// command built keeps its Lua values after the command's own coroutine has
// ended and been collected: its button still runs its action.
TEST_F(WindowScriptTest, ACommandThatFailsIsHandedOnAndTheWaitThatRanItGoesOn) {
    PutFile("scripts/windows/broken.lua",
            "MakeDialog{ Button{ name = 'broken', x = 10, y = 10, w = 40, h = 20,\n"
            "  command = function() error('broken on purpose') end } }\n");
    PutFile("scripts/windows/dialog.lua",
            "MakeDialog{ Button{ name = 'ok', x = 100, y = 10, w = 40, h = 20,\n"
            "  command = function() CloseWindow('yes') end } }\n");
    Gui("failures = ''\n"
        "function OnScreenScriptFailed(file, err, loading)\n"
        "  failures = failures .. tostring(file) .. ' ' .. tostring(loading) .. ': ' .. err .. ';'\n"
        "end\n"
        "return function() while true do WaitForMessage() loops = (loops or 0) + 1 end end");

    // A command that waits for a dialog, and goes on with its answer.
    EXPECT_EQ(wm->RunScriptString(screen, "answer = DoModal('scripts/windows/dialog.lua')"), 0);
    TModalWindow* dialog = wm->GetTopModal();
    ASSERT_NE(dialog->FindChild("ok"), nullptr) << log.Text();
    EXPECT_TRUE(gui->IsWaitingForMessage()) << "the command's wait is the coroutine's";
    lua_setgcthreshold(G, 0);
    Click(110, 15);
    Frame();
    EXPECT_EQ(GuiString("answer"), "yes") << log.Text();
    EXPECT_EQ(wm->GetTopModal(), screen);

    // A command that builds a button and ends; its coroutine goes.
    EXPECT_EQ(wm->RunScriptString(screen, "ReadFile('scripts/windows/broken.lua')"), 0);
    ASSERT_NE(screen->FindChild("broken"), nullptr) << log.Text();
    lua_setgcthreshold(G, 0);
    const std::string loops = GuiString("loops");
    Click(20, 15);
    Frame();
    EXPECT_EQ(GuiString("failures"),
              "scripts/windows/broken.lua false: assets/scripts/windows/broken.lua:2: broken on purpose;")
        << log.Text();
    EXPECT_TRUE(log.Contains("a command of the window scripts/windows/broken.lua failed: ")) << log.Text();
    EXPECT_TRUE(gui->IsWaitingForMessage()) << "the wait goes on";
    EXPECT_NE(GuiString("loops"), loops) << "and the loop that waited with it";

    // A window script that cannot be read is handed on once, as read.
    PutFile("scripts/windows/syntax.lua", "MakeDialog{\n");
    Gui("failures = ''");
    EXPECT_EQ(wm->RunScriptString(screen, "DoModal('scripts/windows/syntax.lua')"), 0);
    EXPECT_EQ(GuiString("string.sub(failures, 1, 33)"), "scripts/windows/syntax.lua true: ");
    EXPECT_EQ(GuiString("string.find(failures, ';', 1, true) == string.len(failures)"), "true") << GuiString("failures");
}

// A run-time error keeps only the end of a long chunk name; the failure
// still names its script, whether the library read it or the engine ran it,
// for every shipped window script and one longer than any. An end that two
// scripts share names neither.
TEST_F(WindowScriptTest, AFailureNamesItsScriptWhateverTheLengthOfItsPath) {
    std::vector<std::string> names;
    const std::filesystem::path shipped = std::filesystem::path(QVR_ASSETS_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shipped / "scripts/windows"))
        if (entry.path().extension() == ".lua")
            names.push_back(std::filesystem::relative(entry.path(), shipped).generic_string());
    ASSERT_GT(names.size(), 40u);
    names.push_back("scripts/windows/dialogs/" + std::string(60, 'x') + ".lua");
    Gui("function OnScreenScriptFailed(file, err, loading, failed) gFailed = failed end");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        PutFile(name, "function FailNow()\n  error('broken on purpose')\nend\n");
        for (const char* route : {"ReadFile(gName)", "RunScript"}) {
            Gui(("gFailed = nil gName = '" + name + "'").c_str());
            if (std::string(route) == "RunScript")
                ASSERT_TRUE(gui->RunScript(name.c_str())) << log.Text();
            else
                Gui(route);
            Gui("RunCommand(FailNow)");
            EXPECT_EQ(GuiString("gFailed"), name) << route << ": " << log.Text();
        }
    }

    const std::string tail = std::string(60, 'y') + ".lua";
    PutFile("scripts/windows/a" + tail, "function FailNow() error('broken on purpose') end");
    PutFile("scripts/windows/b" + tail, "function FailNow() error('broken on purpose') end");
    Gui(("gFailed = nil ReadFile('scripts/windows/a" + tail + "') RunCommand(FailNow)").c_str());
    EXPECT_EQ(GuiString("gFailed"), "nil");
}

TEST_F(WindowScriptTest, PauseRequeuesMessagesAndStopsOnAKey) {
    Gui("return function()\n"
        "  Pause(500, true)\n"
        "  stoppedAt = GetTimer()\n"
        "  Pause(100)\n"
        "  doneAt = GetTimer()\n"
        "end");
    const unsigned start = GetEngineTime();
    Frame(10);
    QueueToScript(1005, "keep");
    Frame(10);
    QueueToScript(TMessage::kPressAnyKey, "raw:A");
    EXPECT_EQ(GuiString("stoppedAt - " + std::to_string(start)), "20") << "stopped early by the key";
    EXPECT_EQ(GuiString("table.getn(gMessageQueue)"), "1");
    EXPECT_EQ(GuiString("gMessageQueue[1].name"), "keep");
    for (int i = 0; i < 12; ++i) Frame(10);
    EXPECT_EQ(GuiString("doneAt - stoppedAt >= 100"), "true");
    EXPECT_EQ(GuiString("table.getn(gMessageQueue)"), "1") << "a pause never takes queued messages";
}

TEST_F(WindowScriptTest, SplashWithNothingToShowReturns) {
    Gui("return function() DisplaySplash(nil, nil, 1000) done = true end");
    Frame();
    EXPECT_EQ(GuiString("done"), "true");
    EXPECT_EQ(GuiString("inMovie"), "false");
    EXPECT_EQ(wm->GetTopModal(), screen);
}

TEST_F(WindowScriptTest, DestroyWindowRefusesWindowsInUse) {
    Gui("PushModal('level')\n"
        "MakeDialog{ Window{ name = 'panel', w = 50, h = 50, Window{ name = 'leaf', w = 5, h = 5 } },"
        "            Window{ name = 'other', w = 5, h = 5 } }");
    TModalWindow* level = wm->GetTopModal();
    TWindow* panel = level->FindChild("panel");
    TWindow* leaf = level->FindChild("leaf");
    ASSERT_NE(leaf, nullptr);

    // The start window itself, and a modal level.
    Gui("DestroyWindow('level')");
    gui->ResetParentStack(screen);
    Gui("DestroyWindow('level')");
    EXPECT_EQ(wm->GetTopModal(), level);
    // An ancestor of a window on the parent stack.
    gui->ResetParentStack(screen);
    gui->PushParent(leaf);
    gui->PushParent(level);
    Gui("DestroyWindow('panel')");
    EXPECT_EQ(panel->GetParent(), level);
    EXPECT_TRUE(log.Contains("ERROR: DestroyWindow refused for 'level'"));
    EXPECT_TRUE(log.Contains("ERROR: DestroyWindow refused for 'panel'"));

    // Anything else goes: at once from the tree, at the next event for good.
    Gui("DestroyWindow('other')");
    EXPECT_EQ(level->FindChild("other"), nullptr);
    Frame();
    EXPECT_EQ(gui->GetParentStack().back(), level);
}

TEST_F(WindowScriptTest, LabelsHotKeysAndLookups) {
    Gui("PushModal('d') MakeDialog{ TestButton{ name = 'btn', label = 'Go', w = 5, h = 5 }, Window{ name = 'plain' } }");
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"GetLabel('btn')", "Go"},
        {"GetLabel('missing')", "missing_is_not_found"},
        {"GetLabel('plain')", "plain_is_not_a_TText_window_or_TButton"},
        {"TagHotKey('@o', 'Open', '')", "<u>O</u>pen"},
        {"TagHotKey('', 'Open', '')", "Open"},
        {"TagHotKey('@z', 'Open', '')", "Open"},
        {"_GetString('#Literal', '', '', '', '', '')", "Literal"},
        {"GetStringWithText('#Literal')", "Literal"},
        {"GetButtonToggleState('btn')", "false"},
        {"EnableWindow('nothing', true)", "false"},
        {"GetWindowDepth()", "2"},
        {"Color(255, 0, 0)[4] .. ',' .. Color(255, 0, 0)[1]", "1,1"},
        {"FColor(0.5, 0, 0)[4]", "1"},
        {"(function() gDialogWidth = 400 local d = DistributeX(3) return d[1]..','..d[2]..','..d[3] end)()",
         "100,200,300"},
    };
    for (const auto& c : cases) EXPECT_EQ(GuiString(c.expression), c.expected) << c.expression;
    Gui("label, key = StripKeyFromLabel('&Open') label2, key2 = StripKeyFromLabel('Save')");
    EXPECT_EQ(GuiString("label .. '|' .. key"), "Open|@O");
    EXPECT_EQ(GuiString("label2 .. '|' .. key2"), "Save|");

    Gui("SetLabel('btn', 'Stop') SetButtonToggleState('btn', true) SetPosition('btn', -10, 80000)");
    TWindow* btn = wm->GetTopModal()->FindChild("btn");
    EXPECT_EQ(GuiString("GetLabel('btn')"), "Stop");
    EXPECT_EQ(GuiString("GetButtonToggleState('btn')"), "true");
    EXPECT_EQ(btn->GetRect(), TRect(630, 238, 635, 243)) << "far-edge and centred encodings";
    EXPECT_EQ(GuiString("EnableWindow('btn', false)"), "true");
    EXPECT_FALSE(btn->IsShown());

    Gui("RegisterHotkey('&x', nil) _RegisterHotkey('@b', 'btn')");
    EXPECT_EQ(std::string(wm->GetTopModal()->GetHotkey("@B").CStr()), "btn");
}

TEST_F(WindowScriptTest, LibraryHelpers) {
    Gui("recorded = '' function _SetState(k, v) recorded = recorded .. k .. '=' .. v .. ';' end\n"
        "SetState(kPause, true) SetState('score', 12) SetState(kMute, false)");
    EXPECT_EQ(GuiString("recorded"), "pause=1;score=12;mute=0;");

    Gui("gCurrentDefaultStyle = { a = 5, parent = { b = 6 } } t = { a = false, c = 7 }");
    EXPECT_EQ(GuiString("GetTag(t, 'a')"), "5") << "false reads as absent";
    EXPECT_EQ(GuiString("GetTag(t, 'b')"), "6");
    EXPECT_EQ(GuiString("GetTag(t, 'c')"), "7");
    EXPECT_EQ(GuiString("GetTag(t, 'd')"), "nil");
    Gui("loop = {} loop.parent = loop gCurrentDefaultStyle = loop");
    EXPECT_EQ(GuiString("GetTag({}, 'zz')"), "nil") << "a looping chain ends";

    // A close notice that arrived earlier ends the wait at once.
    Gui("gClosedWindows['abc'] = true return function() WaitForCloseMessage('abc') closed = true end");
    EXPECT_EQ(GuiString("closed"), "true");
    EXPECT_EQ(GuiString("gClosedWindows['abc']"), "nil");

    // The message and key constants.
    EXPECT_EQ(GuiString("kSliderPageDown .. kUserMessageBase .. kCenter .. kMax"), "121000" "80000" "160000");
    EXPECT_EQ(GuiString("kPushButtonAlignment .. kRadioButtonAlignment"), "54");
}

}  // namespace

namespace {

// A file of the tests' demo folder.
std::string ReadDemo(const char* name) {
    std::ifstream in(std::string(testassets::kEngineDemo) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST_F(WindowScriptTest, TheDemoScreenRunsThroughTheMainLoop) {
    const std::string text = ReadDemo("scripts/windows/demo_main.lua");
    ASSERT_FALSE(text.empty());
    PutFile("scripts/windows/demo_main.lua", text);
    // A screen flow of its own: the game's main loop shows the title screen.
    PutFile("scripts/demoloop.lua", "return function() DoMainWindow('scripts/windows/demo_main.lua') end");
    ASSERT_TRUE(gui->RunScript("scripts/demoloop.lua")) << log.Text();
    ASSERT_TRUE(gui->IsWaitingForMessage()) << log.Text();
    TModalWindow* main = wm->GetTopModal();
    ASSERT_NE(main, screen);
    EXPECT_EQ(std::string(main->Name().CStr()), "scripts/windows/demo_main.lua");
    TWindow* header = main->FindChild("header");
    TWindow* right = main->FindChild("right");
    TWindow* footer = main->FindChild("footer");
    ASSERT_TRUE(header && right && footer && main->FindChild("leftInner"));
    EXPECT_EQ(header->GetRect(), TRect(20, 20, 620, 60));
    EXPECT_EQ(right->GetRect(), TRect(420, 180, 620, 300));
    EXPECT_EQ(footer->GetRect(), TRect(220, 440, 420, 470)) << "the appended style's height";
    for (int i = 0; i < 5; ++i) Frame(20);
    EXPECT_TRUE(gui->IsWaitingForMessage());
    // Closing the main window ends the loop.
    wm->DoPopModal(main->GetIdText());
    Frame();
    EXPECT_FALSE(gui->IsYielded());
    EXPECT_FALSE(log.Contains("Lua error")) << log.Text();
}

}  // namespace
