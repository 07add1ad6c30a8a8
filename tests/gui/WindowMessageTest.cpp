// Messages as Lua values: only values carrying the message metatable are
// taken as messages, Lua owns what is pushed, wrappers carry Lua messages.

#include "support/WindowTestSupport.h"

namespace {

// Checks how messages cross between C++ and Lua: pushed as values, told apart from other userdata,
// and carried by wrappers. The message type below adds one to a counter in the test when it is
// destroyed, so a test can force a collection and see whether Lua has let the message go. The
// counter must outlive the message, because the destructor writes through the pointer.
struct CountedMessage : TMessage {
    CountedMessage(int type, const char* name, int* deaths) : TMessage(type, name, nullptr), deaths(deaths) {}
    ~CountedMessage() override { ++*deaths; }
    int* deaths;
};

class WindowMessageTest : public ScriptTest {
protected:
    WindowMessageTest() { InstallMessageMetatable(L); }
};

TEST_F(WindowMessageTest, LuaMessagesReadTypeAndNameAndDieWithTheirValue) {
    int deaths = 0;
    // The key goes on the stack before the value, as lua_rawset expects. It pops both, leaving the
    // global m as the only reference to the message.
    lua_pushliteral(L, "m");
    PushLuaMessage(L, new CountedMessage(1005, "mine", &deaths));
    lua_rawset(L, LUA_GLOBALSINDEX);
    Run("t, n, other = m.type, m.name, m.other");
    EXPECT_EQ(Number("t"), 1005);
    EXPECT_EQ(String("n"), "mine");
    Run("assert(other == nil)");
    Run("m = nil");
    // A threshold of zero makes Lua collect at once, so the count can be checked on the next line.
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(deaths, 1);
}

TEST_F(WindowMessageTest, OnlyValuesWithTheMessageMetatableAreMessages) {
    // This message lives on the C++ stack, so Lua must never come to own it; none of the values
    // below is made with PushLuaMessage.
    TMessage message(TMessage::kGeneric, "x", nullptr);
    // A boxed pointer without the metatable, a plain userdata, a light
    // userdata and a table with the metatable's fields are all refused.
    lua_boxpointer(L, &message);
    EXPECT_EQ(ToLuaMessage(L, -1), nullptr);
    lua_pop(L, 1);
    *static_cast<TMessage**>(lua_newuserdata(L, sizeof(TMessage*))) = &message;
    EXPECT_EQ(ToLuaMessage(L, -1), nullptr);
    lua_pop(L, 1);
    lua_pushlightuserdata(L, &message);
    EXPECT_EQ(ToLuaMessage(L, -1), nullptr);
    lua_pop(L, 1);
    Run("fake = setmetatable({}, {__index = function() return 1 end})");
    lua_pushliteral(L, "fake");
    lua_rawget(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(ToLuaMessage(L, -1), nullptr);
    lua_pop(L, 1);

    auto* owned = new TMessage(TMessage::kButtonPress, "b", nullptr);
    PushLuaMessage(L, owned);
    EXPECT_EQ(ToLuaMessage(L, -1), owned);
    EXPECT_EQ(ToLuaMessage(L, lua_gettop(L)), owned);
    lua_pop(L, 1);
}

TEST_F(WindowMessageTest, WrappersCopyTheLuaMessageAndKeepItAlive) {
    int deaths = 0;
    TWindow target;
    auto* inner = new CountedMessage(1005, "held", &deaths);
    inner->target = &target;
    PushLuaMessage(L, inner);
    // The constructor takes the value off the stack, so from here only the wrapper's reference
    // keeps inner from being collected.
    auto* wrapper = new TLuaMessageWrapper(L);
    EXPECT_EQ(lua_gettop(L), 0);
    EXPECT_EQ(wrapper->type, 1005);
    EXPECT_EQ(std::string(wrapper->name.CStr()), "held");
    EXPECT_EQ(wrapper->target, &target);
    EXPECT_EQ(wrapper->GetLuaMessage().GetMessage(), inner);
    EXPECT_TRUE(wrapper->IsKindOf(TMessage::ClassId()));
    EXPECT_TRUE(wrapper->IsKindOf(TLuaMessageWrapper::ClassId()));
    EXPECT_FALSE(TMessage(0, "", nullptr).IsKindOf(TLuaMessageWrapper::ClassId()));
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(deaths, 0) << "the wrapper holds the Lua message";
    // Deleting the wrapper only gives up its reference; the next forced collection destroys the
    // message, and inner dangles after that.
    delete wrapper;
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(deaths, 1);

    // Not a message on top: an empty wrapper.
    lua_pushnumber(L, 3);
    TLuaMessageWrapper none(L);
    EXPECT_EQ(none.GetLuaMessage().GetMessage(), nullptr);
    EXPECT_EQ(none.type, TMessage::kGeneric);
}

}  // namespace
