#pragma once
// OperateListner: one listener for one named event of a behaviour component. Its callback
// gets the component that fired and the listener itself (so a handler can disable its own
// listener to make it one-shot). A disabled listener is skipped. Events with data store a
// copy in the listener just before its callback runs.

#include <functional>
#include <string>

#include "engine/base/ref.h"
#include "game/components/DynAny.h"

class QorvComponent;

class OperateListner : public engine::Ref {
public:
    using CallBack = std::function<void(QorvComponent*, OperateListner*)>;

    static OperateListner* create(const std::string& key, CallBack callBack);

    const std::string& getKey() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }
    const CallBack& getCallBack() const { return callBack_; }
    void setCallBack(CallBack callBack) { callBack_ = std::move(callBack); }
    bool getEnable() const { return enable_; }          // true when created
    void setEnable(bool enable) { enable_ = enable; }
    const DynAny& getData() const { return data_; }     // the data of the event being handled
    void setData(const DynAny& data) { data_ = data; }

private:
    OperateListner() = default;
    std::string key_;
    CallBack callBack_;
    bool enable_ = true;
    DynAny data_;
};
