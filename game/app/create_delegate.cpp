// Glimmerpop as the programs' delegate.
#include <memory>

#include "game/app/AppDelegate.h"
#include "registered_classes.inc"

namespace {
// Referencing each registered class keeps it in the program, so the registry can make it.
// The count is stored where the optimiser cannot see it unused, so the references stay.
const void* const kRegisteredClasses[] = {GLIMMER_REGISTERED_CLASSES};
volatile size_t registeredCount = 0;
}  // namespace

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate() {
    size_t kept = 0;
    for (const void* info : kRegisteredClasses) kept += info != nullptr;
    registeredCount = kept;
    return std::make_unique<AppDelegate>();
}
