/*
 * Builds a listener and returns it autoreleased, so a caller that keeps it must retain it.
 */
#include "game/components/OperateListner.h"

OperateListner* OperateListner::create(const std::string& key, CallBack callBack) {
    auto* l = new OperateListner();
    l->key_ = key;
    l->callBack_ = std::move(callBack);
    return static_cast<OperateListner*>(l->autorelease());
}
