/*
 * Turns a JSON object into a stored call on a component's operation, and later runs it. Loading
 * checks the shape, the component type and the argument count at once, but leaves the target to a
 * callback that gets the object once its path is resolved. Running looks up the component and
 * operation again by name and hands over the stored JSON arguments, with a fresh error list whose
 * entries go to the log.
 */
#include "platform/core/CallBinding.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace engine {

bool FieldTraits<CallBinding>::load(CallBinding& out, const Json& j, LoadContext& ctx) {
    LoadContext::SettingValue setting(ctx, &out);
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string()) {
        ctx.fail("expected {\"target\": PATH, \"call\": \"Component.Operation\"}");
        return false;
    }
    // Unknown keys are refused so that a misspelt "args" fails the load instead of quietly losing
    // the arguments.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "call" && it.key() != "arg" && it.key() != "args") {
            ctx.fail("unknown key '" + it.key() + "' in a call");
            return false;
        }
    }
    const std::string call = j["call"].get<std::string>();
    // The first dot splits the name, and both sides must be non-empty: "Marker.Move" gives
    // "Marker" and "Move", while ".Move" and "Marker." fail.
    const size_t dot = call.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == call.size()) {
        ctx.fail("call '" + call + "' is not Component.Operation");
        return false;
    }
    out.component = call.substr(0, dot);
    out.operation = call.substr(dot + 1);
    out.args.clear();
    // With both keys present, "arg" comes first and the "args" entries follow it.
    if (j.contains("arg")) out.args.push_back(j["arg"]);
    if (j.contains("args")) {
        if (!j["args"].is_array()) {
            ctx.fail("args must be an array");
            return false;
        }
        for (const auto& a : j["args"]) out.args.push_back(a);
    }
    const TypeInfo* type = TypeRegistry::instance().find(out.component);
    if (!type) {
        ctx.fail("unknown component type '" + out.component + "' in call");
        return false;
    }
    // The argument count is part of the lookup: "args": [1, "fast"] needs a Move that takes 2.
    if (!type->operation(out.operation, static_cast<int>(out.args.size()))) {
        ctx.fail(out.component + " has no operation '" + out.operation + "' taking " + std::to_string(out.args.size()) +
                 " argument(s)");
        return false;
    }
    if (!j.contains("target") || j["target"].is_null()) {
        ctx.fail("call " + call + " has no target");
        return false;
    }
    if (!j["target"].is_string()) {
        ctx.fail("call target must be an object path");
        return false;
    }
    // The callback writes through this address, so the binding must not move or die before its
    // reference resolves. The target is set only if the object has the component.
    CallBinding* binding = &out;
    ctx.resolveObject(j["target"].get<std::string>(), [binding, type](GameObject& object, std::string& error) {
        if (!object.getComponent(*type)) {
            error = "object " + object.path() + " has no " + type->name + " for call " + binding->describe();
            return false;
        }
        binding->target = Ref<GameObject>(object.shared_from_this());
        return true;
    });
    return true;
}

std::string CallBinding::describe() const {
    std::string s = component + "." + operation;
    for (const auto& a : args) s += " " + a.dump();
    GameObject* t = target.get();
    return (t ? t->path() : std::string("none")) + " " + s;
}

bool CallBinding::invoke() const {
    GameObject* object = target.get();
    if (!object) {
        log::warn("call " + component + "." + operation + ": its target is gone");
        return false;
    }
    const TypeInfo* type = TypeRegistry::instance().find(component);
    Component* c = type ? object->getComponent(*type) : nullptr;
    const OperationInfo* op = type ? type->operation(operation, static_cast<int>(args.size())) : nullptr;
    if (!c || !op) {
        log::warn("call " + describe() + ": no such component or operation");
        return false;
    }
    // The context points at this list, so the list must outlive the operation's call.
    std::vector<std::string> errors;
    LoadContext ctx;
    ctx.file = "call";
    ctx.where = component + "." + operation;
    ctx.errors = &errors;
    const bool ok = op->invoke(*c, args, ctx);
    for (const auto& e : errors) log::error(e);
    return ok;
}

void invokeAll(const std::vector<CallBinding>& calls) {
    // Copy: a call may reload the scene's data or change the list.
    const std::vector<CallBinding> copy = calls;
    // Results are ignored, so a failed call does not stop the later ones. If an earlier call
    // destroys a later one's target, that call only logs a warning.
    for (const auto& c : copy) c.invoke();
}

}  // namespace engine
