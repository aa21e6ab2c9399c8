// Every component class's registry record, in one file: the base's record is referenced by
// every component's class information, so linking any component brings all of them, and
// the registry knows every name even where a program uses only a few.

#include "game/components/AccleComponent.h"
#include "game/components/DistanceToTarget.h"
#include "game/components/DragFall.h"
#include "game/components/DragFryCommonent.h"
#include "game/components/InertiaComponent.h"
#include "game/components/MoveForeverComponent.h"
#include "game/components/MoveHideShade.h"
#include "game/components/MoveInVisibleRectComponent.h"
#include "game/components/PercentChangeComponent.h"
#include "game/components/TimerChangeComponent.h"
#include "game/components/TouchMoveRote.h"
#include "game/components/TouchNodeComponent.h"
#include "game/components/TouchScaleRoteComponent.h"

DYN_DEFINE_CLASS(QorvComponent)
DYN_DEFINE_CLASS(TouchComponent)
DYN_DEFINE_CLASS(TouchMoveComponent)
DYN_DEFINE_CLASS(TouchNodeComponent)
DYN_DEFINE_CLASS(TouchMoveRote)
DYN_DEFINE_CLASS(TouchScaleRoteComponent)
DYN_DEFINE_CLASS(TouchAccleRoteComponent)
DYN_DEFINE_CLASS(TouchLineComonent)
DYN_DEFINE_CLASS(AccleComponent)
DYN_DEFINE_CLASS(AccleMoveComponent)
DYN_DEFINE_CLASS(AccleRoteComponent)
DYN_DEFINE_CLASS(DistanceToTarget)
DYN_DEFINE_CLASS(DragFall)
DYN_DEFINE_CLASS(DragFryCommonent)
DYN_DEFINE_CLASS(InertiaComponent)
DYN_DEFINE_CLASS(MoveForeverComponent)
DYN_DEFINE_CLASS(MoveHideShade)
DYN_DEFINE_CLASS(MoveInVisibleRectComponent)
DYN_DEFINE_CLASS(PercentChangeComponent)
DYN_DEFINE_CLASS(TimerChangeComponent)
