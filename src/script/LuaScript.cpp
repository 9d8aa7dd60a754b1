#include "script/LuaScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

#include <luabind/luabind.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "gcode/GCode.h"
#include "ports/Alerts.h"
#include "ports/GCodeText.h"
#include "script/ScriptHost.h"

namespace {

// The alerts of the run on this thread: the bound free functions and the
// panic handler have no other way to them.
thread_local Alerts* runningAlerts = nullptr;

class RunningAlerts {
public:
    explicit RunningAlerts(Alerts* alerts) : previous_(runningAlerts) { runningAlerts = alerts; }
    ~RunningAlerts() { runningAlerts = previous_; }
    RunningAlerts(const RunningAlerts&) = delete;
    RunningAlerts& operator=(const RunningAlerts&) = delete;

private:
    Alerts* previous_;
};

void PrintHello(int number) {
    if (runningAlerts) runningAlerts->Diagnostic("hello world " + std::to_string(number) + "\n");
}

// Lua places a userdata's payload 40 bytes into its block, and its blocks
// come 16-aligned from malloc, so payloads sit at 8 mod 16; luabind builds
// objects needing 16-byte alignment there.  Blocks placed at 8 mod 16 put
// the payloads on 16.
constexpr size_t BlockShift = 8;

void* ShiftedAllocate(void*, void* block, size_t oldSize, size_t newSize) {
    char* old = static_cast<char*>(block);
    if (newSize == 0) {
        if (old) std::free(old - BlockShift);
        return nullptr;
    }
    void* base = nullptr;
    if (posix_memalign(&base, 16, newSize + BlockShift) != 0) return nullptr;
    char* fresh = static_cast<char*>(base) + BlockShift;
    if (old) {
        std::memcpy(fresh, old, std::min(oldSize, newSize));
        std::free(old - BlockShift);
    }
    return fresh;
}

// An unprotected error: say so before Lua aborts.
int Panic(lua_State* lua) {
    const char* message = lua_tostring(lua, -1);
    if (runningAlerts)
        runningAlerts->ErrorDiagnostic(std::string("PANIC: unprotected error in call to Lua API (") +
                                       (message ? message : "?") + ")\n");
    return 0;
}

// One interpreter for one run.
class Interpreter {
public:
    Interpreter() : state_(lua_newstate(ShiftedAllocate, nullptr)) {
        if (state_) lua_atpanic(state_, Panic);
    }
    ~Interpreter() {
        if (state_) lua_close(state_);
    }
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;
    lua_State* get() const { return state_; }

private:
    lua_State* state_;
};

void Bind(lua_State* lua, ScriptHost& host) {
    luabind::open(lua);
    luaL_openlibs(lua);
    luabind::module(lua)[luabind::def("print_hello", &PrintHello),
                         luabind::class_<ScriptHost>("ModelViewController")
                             .def("ReadStl", &ScriptHost::ReadStl)
                             .def("ConvertToGCode", &ScriptHost::ConvertToGCode)
                             .def("ClearGCode", &ScriptHost::ClearGCode)
                             .def("AddText", &ScriptHost::AddText)
                             .def("Print", &ScriptHost::Print)];
    luabind::globals(lua)["base"] = &host;
}

// The error value as text, or nothing when it has none.
std::string ErrorText(lua_State* lua) {
    const char* text = lua_tostring(lua, -1);
    return text ? text : "";
}

}  // namespace

bool RunScript(const std::string& script, ScriptHost& host, GCode& gcode, GCodeText& text, Alerts* alerts,
               void (*beep)()) {
    RunningAlerts running(alerts);
    bool ran = true;
    try {
        Interpreter interpreter;
        lua_State* lua = interpreter.get();
        if (!lua) throw std::runtime_error("cannot create a Lua interpreter");
        Bind(lua, host);
        int status = luaL_loadbuffer(lua, script.data(), script.size(), script.c_str());
        if (status == LUA_OK) status = lua_pcall(lua, 0, LUA_MULTRET, 0);
        if (status != LUA_OK) {
            ran = false;
            if (beep) beep();
            if (alerts) alerts->Alert("Error: " + ErrorText(lua));
            lua_pop(lua, 1);
        }
    } catch (const std::exception& error) {
        ran = false;
        if (alerts) alerts->ErrorDiagnostic(std::string(error.what()) + "\n");
    }
    SaveResultText("./tmp.gcode", text, alerts);
    std::string unread = gcode.Read("./tmp.gcode", &text);
    if (!unread.empty() && alerts) alerts->Alert("Error reading file: ./tmp.gcode: " + unread);
    return ran && unread.empty();
}
