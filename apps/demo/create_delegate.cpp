// The demo as the program's delegate. The game's app library defines this function instead.
#include "demo/demo_app.h"

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate() {
    return std::make_unique<DemoApplication>();
}
