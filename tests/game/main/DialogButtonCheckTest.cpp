// Every dialog's buttons say what they do. The window scripts under
// scripts/windows are run with stand-ins that record the window trees they
// give MakeDialog; labels are read through the string table. A dialog is
// checked as scripted and in the states its window class puts it in (the
// shop's confirmation asks other questions, or says the cash is short and
// leaves one button). In each state:
// - a button shown alone must not answer a question ("Yes", "No"): it says
//   what it does ("OK", "Back", "Close" ...);
// - two or more buttons with "Yes" or "No" need a text of the dialog that
//   asks (a "?"), or a text made at run time;
// - a question (buttons that answer yes or no, or a default and a cancel
//   button apart) takes no press in its first moments: the click that
//   opened it is no answer;
// - where a button goes on ("OK", "Close", "Continue", "Yes") Enter presses
//   a default button, and where one goes back or closes ("Cancel", "Back",
//   "No", "OK", "Close", "Continue") Escape presses a cancel button.
// A failure lists every fault found.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fs/FileIndex.h"
#include "fs/TStringTable.h"
#include "game/spa/upgrades/WndPurchaseConfirm.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "support/ScriptTestSupport.h"
#include "support/VfsFixture.h"

namespace {

namespace fs = std::filesystem;
using QVR::Tovereld2::WndPurchaseConfirm;

// Stand-ins for the window script's globals: a capitalised name builds a
// window of that kind (the table, tagged with its kind), or, called with
// anything else, answers 0 as a value made at run time; a constant ("k...")
// reads 0; any other global is a text made at run time, marked "\1".
// gDescribe lists what the recorded dialogs hold, a line each.
const char* const kRecorder = R"lua(
gDialogs = {}
gGuarded = false
MakeDialog = function(t) table.insert(gDialogs, t) return t end
SetPressGuard = function(ms) gGuarded = ms ~= nil end
setmetatable(_G, { __index = function(_, name)
  local first = string.byte(name, 1)
  if first and first >= 65 and first <= 90 then
    return function(t) if type(t) == "table" then t.__kind = name return t end return 0 end
  end
  if first == 107 then return 0 end
  return "\1"
end })

function gDescribe()
  local out = {}
  local function labelOf(t)
    if type(t) ~= "table" then return nil end
    local label = rawget(t, "label")
    if type(label) == "string" and not string.find(label, "\1", 1, true) then return label end
    if label ~= nil then return "?" end
    return nil
  end
  local function walk(t)
    if type(t) ~= "table" then return end
    local kind = rawget(t, "__kind")
    if kind then table.insert(out, "kind\t" .. kind) end
    if kind and string.find(kind, "Button") then
      local label = labelOf(t)
      for _, child in ipairs(t) do label = label or labelOf(child) end
      local shown = "1"
      if rawget(t, "enableVisibility") == false then shown = "0" end
      local keys = (rawget(t, "default") and "d" or "") .. (rawget(t, "cancel") and "c" or "")
      table.insert(out, "button\t" .. tostring(rawget(t, "name") or "") .. "\t" .. (label or "") .. "\t" .. shown ..
                   "\t" .. keys)
      return
    end
    if (kind == "Text" or kind == "QvrText") and labelOf(t) then
      table.insert(out, "text\t" .. tostring(rawget(t, "name") or "") .. "\t" .. labelOf(t))
    end
    for _, child in ipairs(t) do walk(child) end
  end
  for _, dialog in ipairs(gDialogs) do
    table.insert(out, gGuarded and "dialog\tguarded" or "dialog")
    walk(dialog)
  end
  gDialogs = {}
  gGuarded = false
  return table.concat(out, "\n")
end
)lua";

struct Button {
    std::string name, label;
    bool shown = true;
    bool isDefault = false;  // Enter presses it
    bool isCancel = false;   // Escape presses it
};

struct Dialog {
    std::string script;
    bool guarded = false;  // takes no press in its first moments on screen
    std::vector<std::string> kinds;
    std::vector<Button> buttons;
    std::vector<std::pair<std::string, std::string>> texts;  // {window name, label}
};

// A state of a dialog: the buttons shown and the labels of the texts shown.
struct State {
    std::string what;
    std::vector<const Button*> buttons;
    std::vector<std::string> texts;
};

class DialogButtonCheckTest : public ScriptTest {
protected:
    void Scan(const fs::path& folder) {
        root = folder;
        ScanAssetFolder(root.c_str(), ".");
        strings.Load("strings.xml");
        ASSERT_EQ(script->DoLuaString(kRecorder), 0) << log.Text();
    }

    // The dialogs a window script gives MakeDialog; a script that cannot run
    // with the stand-ins is a fault.
    std::vector<Dialog> Record(const std::string& file, std::vector<std::string>& faults) {
        std::vector<Dialog> dialogs;
        const std::string text = vfstest::ReadFile(root / file);
        const std::string chunk = "@" + file;
        if (luaL_loadbuffer(L, text.data(), text.size(), chunk.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            const char* why = lua_tostring(L, -1);
            faults.push_back(file + ": does not run: " + (why ? why : "?"));
            lua_settop(L, 0);
            return dialogs;
        }
        lua_settop(L, 0);
        lua_pushstring(L, "gDescribe");
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (lua_pcall(L, 0, 1, 0) != 0 || !lua_isstring(L, -1)) {
            faults.push_back(file + ": its dialogs cannot be read");
            lua_settop(L, 0);
            return dialogs;
        }
        std::istringstream lines(lua_tostring(L, -1));
        lua_settop(L, 0);
        for (std::string line; std::getline(lines, line);) {
            std::vector<std::string> fields;
            std::istringstream cells(line);
            for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
            if (fields.empty()) continue;
            if (fields[0] == "dialog") {
                dialogs.push_back(Dialog{file, fields.size() > 1 && fields[1] == "guarded", {}, {}, {}});
            } else if (dialogs.empty()) {
                continue;
            } else if (fields[0] == "kind" && fields.size() > 1) {
                dialogs.back().kinds.push_back(fields[1]);
            } else if (fields[0] == "button" && fields.size() > 3) {
                const std::string keys = fields.size() > 4 ? fields[4] : "";
                dialogs.back().buttons.push_back(Button{fields[1], fields[2], fields[3] == "1",
                                                        keys.find('d') != std::string::npos,
                                                        keys.find('c') != std::string::npos});
            } else if (fields[0] == "text" && fields.size() > 2) {
                dialogs.back().texts.emplace_back(fields[1], fields[2]);
            }
        }
        return dialogs;
    }

    // The text a label shows; "?" for one made at run time.
    std::string Shown(const std::string& label) const {
        if (label.empty() || label == "?") return "?";
        if (label[0] == '#') return label.substr(1);
        return strings.GetString(label.c_str()).CStr();
    }

    // "yes" or "no" when the label answers a question and says no more.
    std::string Answer(const std::string& label) const {
        std::string word;
        for (char c : Shown(label))
            if (std::isalpha(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(c));
        return word == "yes" || word == "no" ? word : std::string();
    }

    // The states the dialog is shown in.
    static std::vector<State> States(const Dialog& d) {
        State scripted{"", {}, {}};
        for (const Button& b : d.buttons)
            if (b.shown) scripted.buttons.push_back(&b);
        for (const auto& [name, label] : d.texts) scripted.texts.push_back(label);
        std::vector<State> states = {scripted};
        if (std::find(d.kinds.begin(), d.kinds.end(), "WndPurchaseConfirm") == d.kinds.end()) return states;
        // The confirmation's class writes its description.
        auto saying = [&](const char* label, bool shortCash) {
            State s{std::string(", with \"") + label + "\"", {}, {label}};
            for (const Button* b : scripted.buttons)
                if (!shortCash || b->name != WndPurchaseConfirm::kShortCashHidden) s.buttons.push_back(b);
            for (const auto& [name, text] : d.texts)
                if (name != "txtDescription") s.texts.push_back(text);
            return s;
        };
        for (const char* label : WndPurchaseConfirm::kQuestionLabels) states.push_back(saying(label, false));
        for (const char* label : WndPurchaseConfirm::kShortCashLabels) states.push_back(saying(label, true));
        return states;
    }

    std::vector<std::string> Check(int* dialogCount = nullptr) {
        std::vector<std::string> faults;
        std::vector<std::string> scripts;
        for (const auto& entry : fs::recursive_directory_iterator(root / "scripts" / "windows"))
            if (entry.is_regular_file() && entry.path().extension() == ".lua")
                scripts.push_back(fs::relative(entry.path(), root).generic_string());
        std::sort(scripts.begin(), scripts.end());
        int count = 0;
        for (const std::string& file : scripts) {
            for (const Dialog& dialog : Record(file, faults)) {
                ++count;
                for (const State& state : States(dialog)) {
                    const std::string where = file + state.what + ": ";
                    if (state.buttons.size() == 1 && !Answer(state.buttons[0]->label).empty())
                        faults.push_back(where + "the only button, \"" + state.buttons[0]->name + "\", reads \"" +
                                         Shown(state.buttons[0]->label) + "\": it should say what it does");
                    bool answers = false, asks = false;
                    for (const Button* b : state.buttons) answers = answers || !Answer(b->label).empty();
                    for (const std::string& label : state.texts) {
                        const std::string text = Shown(label);
                        asks = asks || text == "?" || text.find('?') != std::string::npos;
                    }
                    if (answers && !asks && state.buttons.size() > 1) faults.push_back(where + "buttons answer yes or no, but no text asks");
                    // Answered two ways: Enter and Escape press different buttons.
                    const Button *onward = nullptr, *back = nullptr;
                    for (const Button* b : state.buttons) {
                        if (b->isDefault) onward = b;
                        if (b->isCancel) back = b;
                    }
                    const bool question = (answers && state.buttons.size() > 1) || (onward && back && onward != back);
                    if (question && !dialog.guarded)
                        faults.push_back(where + "a question that takes presses at once: the click that opened it "
                                                 "could answer it (SetPressGuard)");
                    CheckKeys(dialog, state, where, faults);
                }
            }
        }
        if (dialogCount) *dialogCount = count;
        return faults;
    }

    // The letters of what a label shows, in lower case.
    std::string Word(const std::string& label) const {
        std::string word;
        for (char c : Shown(label))
            if (std::isalpha(static_cast<unsigned char>(c))) word += static_cast<char>(std::tolower(c));
        return word;
    }

    // Enter presses the button that goes on and Escape the one that goes
    // back, the same way in every dialog: where a button reads so, a shown
    // default (or cancel) button must be there. The classes that take the
    // keys themselves answer them their own way, and the windows an activity
    // shows in its own level (the shop's, the dress-up's) leave the keys to
    // it: Escape pauses it.
    void CheckKeys(const Dialog& d, const State& state, const std::string& where,
                   std::vector<std::string>& faults) const {
        static const std::vector<std::string> kOn = {"ok", "close", "continue", "yes", "done"};
        static const std::vector<std::string> kBack = {"ok", "close", "continue", "cancel", "back", "no"};
        static const std::vector<std::string> kOwnEnter = {"WndUserName", "WndStoryActivity"};
        static const std::vector<std::string> kOwnEscape = {"WndOptions", "WndUserName", "WndStoryActivity"};
        // Drawn over an activity in its level: the activity takes the keys.
        static const std::vector<std::string> kInActivity = {
            "scripts/windows/wndgame.lua", "scripts/windows/wndupgradeactivity.lua",
            "scripts/windows/wndpurchaseitem.lua", "scripts/windows/wndpurchaseitemdepends.lua",
            "scripts/windows/wndpurchaseitemvariation.lua", "scripts/windows/customizebuttons.lua"};
        if (std::find(kInActivity.begin(), kInActivity.end(), d.script) != kInActivity.end()) return;
        const auto any = [&](const std::vector<std::string>& kinds) {
            for (const std::string& kind : d.kinds)
                if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) return true;
            return false;
        };
        const auto reads = [&](const std::vector<std::string>& words, const char* keyed) {
            std::string names;
            bool has = false;
            for (const Button* b : state.buttons) {
                if (std::find(words.begin(), words.end(), Word(b->label)) != words.end()) names += " \"" + b->name + "\"";
                has = has || (std::string(keyed) == "d" ? b->isDefault : b->isCancel);
            }
            return has ? std::string() : names;
        };
        const std::string on = any(kOwnEnter) ? std::string() : reads(kOn, "d");
        const std::string back = any(kOwnEscape) ? std::string() : reads(kBack, "c");
        if (!on.empty()) faults.push_back(where + "Enter presses none of" + on + ": no default button");
        if (!back.empty()) faults.push_back(where + "Escape presses none of" + back + ": no cancel button");
    }

    static std::string List(const std::vector<std::string>& faults) {
        std::string list;
        for (const std::string& fault : faults) list += fault + "\n";
        return list;
    }

    fs::path root;
    TStringTable strings;
};

TEST_F(DialogButtonCheckTest, TheShippedDialogsButtonsSayWhatTheyDoAndAnswerTheKeys) {
    Scan(QVR_ASSETS_DIR);
    int dialogs = 0;
    const std::vector<std::string> faults = Check(&dialogs);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << List(faults);
    EXPECT_GT(dialogs, 20) << "the window scripts' dialogs are read";
}

// A small tree with each fault: a notice whose only button reads "No", a
// statement answered with yes or no, a shop confirmation whose "btnNo"
// reads "No", left alone when the cash is short, a question that takes
// presses at once, and an "OK" that neither Enter nor Escape presses. A
// question with yes and no, a lone "OK" and a question made at run time
// pass.
TEST_F(DialogButtonCheckTest, EachKindOfFaultIsFound) {
    Scan(fs::path(QVR_TEST_DATA_DIR) / "dialoglabels");
    const std::vector<std::string> faults = Check();
    const std::vector<std::string> expected = {
        "scripts/windows/keyless.lua: Enter presses none of \"btnOk\": no default button",
        "scripts/windows/keyless.lua: Escape presses none of \"btnOk\": no cancel button",
        "scripts/windows/notice.lua: the only button, \"btnNo\", reads \"No\": it should say what it does",
        "scripts/windows/statement.lua: buttons answer yes or no, but no text asks",
        "scripts/windows/unguarded.lua: a question that takes presses at once: the click that opened it could "
        "answer it (SetPressGuard)",
        "scripts/windows/wndpurchaseconfirm.lua, with \"not_enough_money_to_hire\": the only button, \"btnNo\", "
        "reads \"No\": it should say what it does",
        "scripts/windows/wndpurchaseconfirm.lua, with \"not_enough_money_to_purchase\": the only button, \"btnNo\", "
        "reads \"No\": it should say what it does",
        "scripts/windows/wndpurchaseconfirm.lua, with \"not_enough_money_for_tech\": the only button, \"btnNo\", "
        "reads \"No\": it should say what it does",
        "scripts/windows/wndpurchaseconfirm.lua, with \"not_enough_money_for_eco\": the only button, \"btnNo\", "
        "reads \"No\": it should say what it does",
    };
    EXPECT_EQ(faults, expected) << List(faults);
}

}  // namespace
