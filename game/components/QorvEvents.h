#pragma once
// The names of the events behaviour components send. Each key is one process-wide constant
// whose text is its own name, so screens and components compare the same spelling.

#define QORV_EVENT_KEY(key) inline constexpr char key[] = #key;

QORV_EVENT_KEY(ComponentTouchBegan)
QORV_EVENT_KEY(ComponentTouchMove)
QORV_EVENT_KEY(ComponentTouchMoveALL)
QORV_EVENT_KEY(ComponentTouchEnd)
QORV_EVENT_KEY(ComponentTouchCancle)
QORV_EVENT_KEY(FallThingstartFall)
QORV_EVENT_KEY(FallThingfallEnd)
QORV_EVENT_KEY(MoveDistancePercent)
QORV_EVENT_KEY(FrameChange)
QORV_EVENT_KEY(FrameChangeeEnd)
QORV_EVENT_KEY(InertiaInvoking)
QORV_EVENT_KEY(Inertiaing)
QORV_EVENT_KEY(InertiaStop)
QORV_EVENT_KEY(removeNode)
// Keys of components that no screen attaches.
QORV_EVENT_KEY(FallThingMoveEnd)
QORV_EVENT_KEY(FallThingResume)
QORV_EVENT_KEY(FallThingPause)
QORV_EVENT_KEY(MoveForeverCallBack)
QORV_EVENT_KEY(cutDountFailed)
QORV_EVENT_KEY(cutDountSuccess)
QORV_EVENT_KEY(cutDountEnd)
QORV_EVENT_KEY(FryOperateStart)
QORV_EVENT_KEY(FryOperatePause)
QORV_EVENT_KEY(fryOperateing)
QORV_EVENT_KEY(fryOperateOk)
QORV_EVENT_KEY(fryOperateFailed)
QORV_EVENT_KEY(FryOperateEnd)
QORV_EVENT_KEY(ACCLE_ROTE_END)
QORV_EVENT_KEY(ACCLE_ROTE_BACK)
QORV_EVENT_KEY(ACCLE_ROTE_NULL)

#undef QORV_EVENT_KEY
