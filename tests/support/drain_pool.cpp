// Linked into every test binary: releases what tests left in the autorelease pool once all
// tests ran, while the engine's singletons still exist. Without it the pool's storage goes
// away with the other statics and leak checking reports every autoreleased test object.

#include <gtest/gtest.h>

#include "engine/base/autorelease_pool.h"

namespace {

class DrainPool : public ::testing::Environment {
public:
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }
};

const bool kRegistered = (::testing::AddGlobalTestEnvironment(new DrainPool), true);

}  // namespace
