// Fuzz target: a level file as the game reads it, then built into a scene as the play scene builds it.
// Every input must be refused with a line or become a level; none may crash, hang or take the memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/level_json.h"
#include "content/levels.h"
#include "engine/settings/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    content::LevelData level;
    try {
        level = content::parseLevel(
            content::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size)));
    } catch (const content::DataError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    static eng::Engine* engine = [] {
        auto* e = new eng::Engine;
        static auto settings = eng::Settings::open(":memory:", e->log());
        e->setSettings(settings.get());
        return e;
    }();
    engine->registerScene("Fuzz", [&](eng::Engine& e) {
        content::BuiltLevel built = content::buildLevel(e, level, nullptr);
        built.root->setActive(true);  // into the physics world, as a layout does
    });
    engine->loadSceneNow("Fuzz");
    engine->tick(1.0 / 60);
    return 0;
}
