#include "game/play/zire_fail_script.h"

void ZireFailScript::describe(eng::Describer& d) {
    d.field("inst", inst);
    d.handler("Resetbike1", [this] { Resetbike1(); });
}

void ZireFailScript::Resetbike1() {}
