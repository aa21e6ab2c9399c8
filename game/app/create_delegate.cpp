// Glimmerpop as the programs' delegate.
#include <memory>

#include "game/app/AppDelegate.h"

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate() {
    return std::make_unique<AppDelegate>();
}
