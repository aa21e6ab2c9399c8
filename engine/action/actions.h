#pragma once
// Everything a screen needs to build and run actions, in one include.

#include "engine/action/action.h"
#include "engine/action/action_compose.h"
#include "engine/action/action_ease.h"
#include "engine/action/action_instant.h"
#include "engine/action/action_interval.h"
#include "engine/action/action_manager.h"
#include "engine/action/ease.h"
