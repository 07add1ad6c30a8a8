// The score counter and the window and script helpers.

#include <memory>
#include <string>
#include <vector>

#include "ActivityTestSupport.h"
#include "game/core/activities/ScoreCounter.h"
#include "game/core/scripting/ScriptHelpers.h"
#include "game/core/widgets/WindowHelpers.h"
#include "gui/TImage.h"

using namespace QVR::Core;
using activitytest::ActivityTest;
using activitytest::TestActivity;

namespace {

// Checks the score counter's arithmetic and thresholds, then the helpers that place, show and find
// windows, open modal scripts and turn Lua values into text. The arithmetic test needs no fixture;
// the others use the root window and GUI script state of ActivityTest. Score changes are observed
// through the counter that TestActivity keeps of the calls it receives. Several tests drive one
// call with a table of cases.
TEST(ScoreCounterTest, ChangesClampAtZeroAndTellTheOwner) {
    TestActivity owner;
    ScoreCounter score(&owner);
    struct Step {
        const char* what;
        bool add;
        float amount;
        float score;
        int changes;
    };
    // The steps run in order on one counter, so score and changes are running totals and a new row
    // shifts those after it. 5.5 less 2 is 3.5; adding -10 then stops at 0 and still counts as the
    // third change. Zero is treated differently by the two calls: Add(0) tells the owner nothing,
    // Subtract(0) does.
    const Step steps[] = {
        {"add 0 is silent", true, 0.0f, 0.0f, 0},
        {"add", true, 5.5f, 5.5f, 1},
        {"add negative", true, -2.0f, 3.5f, 2},
        {"add below zero clamps", true, -10.0f, 0.0f, 3},
        {"subtract 0 still tells", false, 0.0f, 0.0f, 4},
        {"add again", true, 2.0f, 2.0f, 5},
        {"subtract below zero clamps", false, 3.0f, 0.0f, 6},
        {"subtract negative adds", false, -1.25f, 1.25f, 7},
    };
    for (const Step& s : steps) {
        if (s.add)
            score.Add(s.amount);
        else
            score.Subtract(s.amount);
        EXPECT_FLOAT_EQ(score.GetScore(), s.score) << s.what;
        EXPECT_EQ(owner.scoreChanges, s.changes) << s.what;
    }
    // A counter may have no owner: it clamps as usual and has nobody to tell.
    ScoreCounter ownerless(nullptr);
    ownerless.Subtract(1.0f);
    EXPECT_EQ(ownerless.GetScore(), 0.0f);
}

class HelpersTest : public ActivityTest {};

TEST_F(HelpersTest, ScoreThresholdsComeFromTheTable) {
    TestActivity owner;
    ScoreCounter score(&owner);
    // The expert score is a string on purpose: numeric text must be read as a number.
    std::unique_ptr<TLuaTable> table(Table("{ minimumScore = 10, expertScore = '20.5' }"));
    score.ReadThresholds(table.get());
    EXPECT_FLOAT_EQ(score.GetMinimumScore(), 10.0f);
    EXPECT_FLOAT_EQ(score.GetExpertScore(), 20.5f);
    // No table leaves the thresholds as they were, whereas an empty table, as below, sets both to
    // 0.
    score.ReadThresholds(nullptr);
    EXPECT_FLOAT_EQ(score.GetMinimumScore(), 10.0f);
    std::unique_ptr<TLuaTable> empty(Table("{}"));
    score.ReadThresholds(empty.get());
    EXPECT_EQ(score.GetMinimumScore(), 0.0f);
    EXPECT_EQ(score.GetExpertScore(), 0.0f);
    // Reading thresholds is no score change, so the owner hears nothing.
    EXPECT_EQ(owner.scoreChanges, 0);
}

TEST_F(HelpersTest, PlacementCentresFromTheMarkerValue) {
    auto* parent = new TWindow();
    parent->SetSize(1024, 768);
    screen->AddChild(parent, false);
    struct Case {
        const char* style;
        int width, height;
        int x, y;
    };
    // A value near 80000 means centred, and its distance from 80000 is added as an offset. For x =
    // 80010 and width 200 that is (1024 - 200) / 2 + 10 = 422. The odd size 201 lands on 412, not
    // 411. The marker range begins at 80000 - 1024 = 78976, which gives 412 - 1024 = -612; one
    // less is taken as a plain position. Fractions are cut towards zero, and a missing coordinate
    // is 0.
    const Case cases[] = {
        {"{ x = 80000, y = 10 }", 200, 100, 412, 10},
        {"{ x = 80010, y = 10 }", 200, 100, 422, 10},
        {"{ x = 100, y = 80000 }", 200, 100, 100, 334},
        {"{ x = 80000, y = 79990 }", 201, 101, 412, 324},
        {"{ x = -20.7 }", 50, 50, -20, 0},
        // At or above 80000 minus the parent's size counts as centring.
        {"{ x = 78976 }", 200, 100, -612, 0},
        {"{ x = 78975 }", 200, 100, 78975, 0},
    };
    for (const Case& c : cases) {
        auto* window = new TWindow();
        // The size has to be set before placing, because centring works from it.
        window->SetSize(c.width, c.height);
        parent->AddChild(window, false);
        std::unique_ptr<TLuaTable> table(Table(c.style));
        TWindowStyle style(table.get());
        SetWindowPositionFromTable(window, style);
        EXPECT_EQ(window->Left(), c.x) << c.style;
        EXPECT_EQ(window->Top(), c.y) << c.style;
    }
    // A parent without size gives way to the root window (here 1024 x 768).
    auto* empty = new TWindow();
    screen->AddChild(empty, false);
    auto* inner = new TWindow();
    inner->SetSize(24, 8);
    empty->AddChild(inner, false);
    std::unique_ptr<TLuaTable> centre(Table("{ x = 80000, y = 80000 }"));
    TWindowStyle style(centre.get());
    SetWindowPositionFromTable(inner, style);
    // Centred in the root: (1024 - 24) / 2 = 500 and (768 - 8) / 2 = 380.
    EXPECT_EQ(inner->Left(), 500);
    EXPECT_EQ(inner->Top(), 380);
    SetWindowPositionFromTable(nullptr, style);
}

TEST_F(HelpersTest, ModalScriptsOpenUnderTheWindowsFolder) {
    EXPECT_EQ(DoModalScript("wndmessage.lua"), gui);
    EXPECT_EQ(SwapToModalScript("wndloading.lua"), gui);
    // A quote in a name stays part of the name.
    EXPECT_EQ(DoModalScript("it's\\odd.lua"), gui);
    // The helper adds the folder and passes the rest on unchanged, the quote and the single
    // backslash included.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"DoModal scripts/windows/wndmessage.lua",
                                                  "SwapToModal scripts/windows/wndloading.lua",
                                                  "DoModal scripts/windows/it's\\odd.lua"}));
    delete wm;
    // Cleared so that the fixture holds no pointer to the deleted manager. Without a manager the
    // helpers must answer null and false.
    wm = nullptr;
    EXPECT_EQ(DoModalScript("wndmessage.lua"), nullptr);
    EXPECT_FALSE(WindowExists("anything"));
}

TEST_F(HelpersTest, VisibilityAndImageLookup) {
    auto* image = new TImage();
    image->SetName("picture");
    auto* plain = new TWindow();
    plain->SetName("plain");
    screen->AddChild(plain, false);
    plain->AddChild(image, false);

    SetWindowVisible(false, image);
    EXPECT_FALSE(image->HasFlags(TWindow::kVisible));
    SetWindowVisible(true, image);
    EXPECT_TRUE(image->HasFlags(TWindow::kVisible));
    SetWindowVisible(false, nullptr);

    // The picture is found although it lies below another window, not directly under the root. The
    // name alone isn't enough: plain exists but is no TImage, so it gives null.
    EXPECT_EQ(FindImageWindow("picture", screen), image);
    EXPECT_EQ(FindImageWindow("plain", screen), nullptr);
    EXPECT_EQ(FindImageWindow("missing", screen), nullptr);
    EXPECT_EQ(FindImageWindow("picture", nullptr), nullptr);
    EXPECT_TRUE(WindowExists("picture"));
    // Window names are matched with their case.
    EXPECT_FALSE(WindowExists("Picture"));
}

TEST_F(HelpersTest, StringListsKeepStringsAndNumbersOnly) {
    Gui("gNames = { 'a', 2, true, { 'x' }, 'b', false, 2.5 } gHolder = { names = { 'c' }, other = 5 }");
    auto global = ReadScriptStringList("gNames");
    ASSERT_NE(global, nullptr);
    std::vector<std::string> names;
    for (const TString& s : *global) names.push_back(s.CStr());
    // Booleans and the inner table are skipped without ending the list, the order is kept, and
    // numbers arrive as text.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "2", "b", "2.5"}));

    std::unique_ptr<TLuaTable> holder(gui->GetGlobalTable("gHolder"));
    auto nested = ReadScriptStringList("names", holder.get());
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->size(), 1u);
    EXPECT_STREQ((*nested)[0].CStr(), "c");
    // A value that is no table gives null, not an empty list, just as a missing name does.
    EXPECT_EQ(ReadScriptStringList("other", holder.get()), nullptr);
    EXPECT_EQ(ReadScriptStringList("gMissing"), nullptr);
    std::unique_ptr<TLuaTable> sub(GetSubTable(holder.get(), "names"));
    EXPECT_NE(sub, nullptr);
    EXPECT_EQ(GetSubTable(holder.get(), "other"), nullptr);
    EXPECT_EQ(GetSubTable(nullptr, "names"), nullptr);
}

TEST_F(HelpersTest, ValuesBecomeTextAsTheLanguageConvertsThem) {
    struct Case {
        const char* value;
        const char* text;
    };
    // Only strings and numbers have a text; a table, a boolean and nil give an empty one.
    const Case cases[] = {{"'text'", "text"}, {"42", "42"}, {"0.5", "0.5"}, {"{}", ""}, {"true", ""}, {"nil", ""}};
    for (const Case& c : cases) {
        Gui(std::string("gValue = ") + c.value);
        lua_pushliteral(G, "gValue");
        lua_rawget(G, LUA_GLOBALSINDEX);
        const int top = lua_gettop(G);
        TLuaObjectWrapper handle(G);
        EXPECT_STREQ(LuaValueToString(&handle).CStr(), c.text) << c.value;
        // The wrapper took the value off the stack, leaving one less than before, and the
        // conversion must leave nothing behind.
        EXPECT_EQ(lua_gettop(G), top - 1) << c.value;
        // A number stays a number.
        handle.Push();
        // Lua's lua_tostring turns a number into a string in its own stack slot, so this makes
        // sure that the value held by the handle kept its type.
        EXPECT_EQ(lua_type(G, -1) == LUA_TNUMBER, std::string(c.value) == "42" || std::string(c.value) == "0.5");
        lua_pop(G, 1);
    }
    EXPECT_TRUE(LuaValueToString(nullptr).IsEmpty());
}

}  // namespace
