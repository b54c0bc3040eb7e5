/*
 * Draws a window with the tree of scene objects above and the details of the selected one below.
 * Nothing is cached but the selection and the typed handler arguments, which live in one static
 * state; the rest is read from the engine again in each frame. A click in the tree sets the
 * selection, and the lower pane turns each component's described fields into widgets that edit the
 * running game directly. Without SKY_WINDOWED both entry points are empty, so callers need no
 * condition of their own.
 */
#include "app/lib/inspector.h"

#if SKY_WINDOWED
#include <imgui.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "app/lib/scenario/fields.h"

namespace app {

namespace {
using app::scenario::Field;

// What stays selected and typed between frames; handles so a scene load never leaves it dangling.
struct InspectorState {
    eng::Ref<eng::GameObject> selected;
    // The key is the component's address plus the handler's name, so the same handler on two
    // components keeps two numbers. A number starts at 0 when its handler is first drawn.
    std::map<std::pair<const void*, std::string>, int> args;  ///< argument of each one-number handler
};
InspectorState& state() {
    static InspectorState s;
    return s;
}

// Draws one object and, if its node is open, calls itself for the children. The object's address
// serves as the ImGui id, so siblings of the same name stay apart.
void objectNode(eng::GameObject& g) {
    auto& st = state();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (g.transform().childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (st.selected.get() == &g) flags |= ImGuiTreeNodeFlags_Selected;
    if (!g.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.6f, 1));
    bool openNode = ImGui::TreeNodeEx(static_cast<void*>(&g), flags, "%s", g.name().c_str());
    if (!g.activeInHierarchy()) ImGui::PopStyleColor();
    // A click on the arrow only opens or closes the node; a click elsewhere on the row selects the
    // object.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) st.selected = g;
    // A closed node has pushed nothing, so TreePop must be called only past this point.
    if (!openNode) return;
    for (auto* child : g.transform().children())
        if (!child->gameObject().destroyed()) objectNode(child->gameObject());
    ImGui::TreePop();
}

// At most 511 bytes are shown. The value is written back only after an edit, so a longer text that
// nobody touches stays whole.
void textField(std::string& value, const char* label) {
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s", value.c_str());
    if (ImGui::InputText(label, buf, sizeof buf)) value = buf;
}

void fieldRow(eng::Engine& e, eng::Component& c, Field& f) {
    const char* n = f.name.c_str();
    // Each one-number handler uses the same "##arg" label, and this id keeps their inputs apart.
    ImGui::PushID(n);
    switch (f.kind) {
        case Field::Kind::Ref: {
            std::string p = app::scenario::refPath(*f.ref);
            ImGui::Text("%s: %s", n, p.empty() ? "(none)" : p.c_str());
            break;
        }
        case Field::Kind::Refs:
            if (ImGui::TreeNode(n, "%s [%zu]", n, f.refs->size())) {
                for (std::size_t i = 0; i < f.refs->size(); ++i) {
                    std::string p = app::scenario::refPath(f.refs->at(i));
                    ImGui::Text("[%zu] %s", i, p.empty() ? "(none)" : p.c_str());
                }
                ImGui::TreePop();
            }
            break;
        // The number and flag widgets write through the field's pointer straight into the
        // component; no setter is called.
        case Field::Kind::Int:
            ImGui::InputInt(n, f.i);
            break;
        case Field::Kind::Float:
            ImGui::DragFloat(n, f.f, 0.05f);
            break;
        case Field::Kind::Flag:
            ImGui::Checkbox(n, f.b);
            break;
        case Field::Kind::Text:
            textField(*f.s, n);
            break;
        case Field::Kind::Handler:
            if (ImGui::Button(n)) e.guard(&c, n, f.handler);
            break;
        case Field::Kind::HandlerInt: {
            // A reference into the map, so the number typed below is still there in the next
            // frame.
            int& arg = state().args[{&c, f.name}];
            if (ImGui::Button(n)) e.guard(&c, n, [&] { f.handlerInt(arg); });
            ImGui::SameLine();
            ImGui::SetNextItemWidth(100);
            ImGui::InputInt("##arg", &arg);
            break;
        }
    }
    ImGui::PopID();
}

void objectDetails(eng::Engine& e, eng::GameObject& g) {
    ImGui::Text("%s", g.path().c_str());
    ImGui::Text("tag %s, layer %d", g.tag().c_str(), g.layer());
    // The widgets work on local copies, and the setters are called only when something was
    // changed. DragFloat3 writes three floats starting at x, so Vec3 must keep x, y and z side by
    // side.
    bool active = g.activeSelf();
    if (ImGui::Checkbox("active", &active)) g.setActive(active);
    eng::Vec3 p = g.transform().position();
    if (ImGui::DragFloat3("position", &p.x, 0.1f)) g.transform().setPosition(p);
    eng::Vec3 r = g.transform().eulerAngles();
    if (ImGui::DragFloat3("euler", &r.x, 1.0f)) g.transform().setEulerAngles(r);
    for (auto& comp : g.components()) {
        // Two components of the same class would otherwise share the ids of their check box and
        // header.
        ImGui::PushID(comp.get());
        bool enabled = comp->enabled();
        if (ImGui::Checkbox("##enabled", &enabled)) comp->setEnabled(enabled);
        ImGui::SameLine();
        if (ImGui::CollapsingHeader(comp->className(), ImGuiTreeNodeFlags_DefaultOpen)) {
            auto fields = app::scenario::fieldsOf(*comp);
            for (auto& f : fields) fieldRow(e, *comp, f);
        }
        ImGui::PopID();
    }
}
}  // namespace

void inspectorSelect(eng::GameObject* g) { state().selected = g; }

void drawInspector(eng::Engine& engine, bool* open) {
    if (open && !*open) return;
    ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
    // Begin returns false for a collapsed window, yet ImGui still wants the matching End.
    if (!ImGui::Begin("Inspector", open)) {
        ImGui::End();
        return;
    }
    ImGui::Text("scene %s, frame %llu, time scale %.3f", engine.sceneName().c_str(),
                static_cast<unsigned long long>(engine.time().frameCount), engine.timeScale());
    // The tree takes 40% of the height that is left, and the second child, with size 0, takes the
    // rest.
    ImGui::BeginChild("objects", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.4f), true);
    // Only objects without a parent start here; objectNode reaches the others through their
    // parents.
    for (auto& g : engine.objects())
        if (!g->parent() && !g->destroyed()) objectNode(*g);
    ImGui::EndChild();
    ImGui::BeginChild("selected", ImVec2(0, 0), true);
    if (auto* g = state().selected.get(); g && !g->destroyed())
        objectDetails(engine, *g);
    else
        ImGui::TextUnformatted("click an object above");
    ImGui::EndChild();
    ImGui::End();
}

}  // namespace app

#else

namespace app {
void drawInspector(eng::Engine&, bool*) {}
void inspectorSelect(eng::GameObject*) {}
}  // namespace app

#endif
