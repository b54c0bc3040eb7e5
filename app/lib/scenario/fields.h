#pragma once
// The described fields and handlers of one component, gathered into a list that the scenario
// runner, the state report and the inspector read and write through.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/describe.h"
#include "engine/core/object.h"

namespace app::scenario {

struct Field {
    enum class Kind { Ref, Refs, Int, Float, Flag, Text, Handler, HandlerInt };
    std::string name;
    Kind kind = Kind::Int;
    eng::RefBase* ref = nullptr;
    std::optional<eng::RefList> refs;
    int* i = nullptr;
    float* f = nullptr;
    bool* b = nullptr;
    std::string* s = nullptr;
    std::function<void()> handler;
    std::function<void(int)> handlerInt;

    bool isHandler() const { return kind == Kind::Handler || kind == Kind::HandlerInt; }
};

/// Every field and handler the component describes, in its description's order. The pointers stay
/// valid while the component lives.
std::vector<Field> fieldsOf(eng::Component& c);
/// The first described field or handler of this name.
std::optional<Field> fieldOf(eng::Component& c, const std::string& name);

/// The object a handle names (its owner object for a component), or null when empty.
eng::GameObject* refObject(const eng::RefBase& r);
/// "Canvas/MainPanel" for a set handle, "" for an empty one.
std::string refPath(const eng::RefBase& r);

}  // namespace app::scenario
