// Glimmerpop as the programs' delegate.
#include <memory>

#include "game/app/AppDelegate.h"
#include "registered_classes.inc"

namespace {
// Referencing each registered class keeps it in the program, so the registry can make it.
const void* const kRegisteredClasses[] = {GLIMMER_REGISTERED_CLASSES};
}  // namespace

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate() {
    size_t kept = 0;
    for (const void* info : kRegisteredClasses) kept += info != nullptr;
    static volatile size_t registered = 0;
    registered = kept;
    return std::make_unique<AppDelegate>();
}
