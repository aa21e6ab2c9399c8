#pragma once
// Events handed to listeners: touches, keys and custom events by name.
//
// Touch locations are in world points (origin bottom-left). A listener may stop an event's
// propagation; the dispatcher then hands it to no further listener.

#include <string>

#include "engine/base/math_types.h"

namespace engine {

class Node;

// ESCAPE is the same key as BACK: desktop hosts deliver the escape key where phones
// deliver the back key, and the game listens for BACK.
enum class KeyCode {
    NONE = 0,
    BACK,
    ESCAPE = BACK,
    MENU,
    ENTER,
    SPACE,
    LEFT_ARROW,
    RIGHT_ARROW,
    UP_ARROW,
    DOWN_ARROW,
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class Touch {
public:
    Touch(int id, Vec2 location)
        : id_(id), start_(location), previous_(location), location_(location) {}

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }          // world points
    Vec2 getPreviousLocation() const { return previous_; }  // before the last move
    Vec2 getStartLocation() const { return start_; }        // where the touch began
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_;
    Vec2 start_, previous_, location_;
};

class Event {
public:
    enum class Type { Touch, Keyboard, Custom };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for listeners with a fixed priority).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* node) { currentTarget_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchPhase phase, Touch* touch) : Event(Type::Touch), phase_(phase), touch_(touch) {}
    TouchPhase getPhase() const { return phase_; }
    Touch* getTouch() const { return touch_; }

private:
    TouchPhase phase_;
    Touch* touch_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode key, bool pressed)
        : Event(Type::Keyboard), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& name, void* userData = nullptr)
        : Event(Type::Custom), name_(name), userData_(userData) {}
    const std::string& getEventName() const { return name_; }
    void* getUserData() const { return userData_; }  // not owned
    void setUserData(void* data) { userData_ = data; }

private:
    std::string name_;
    void* userData_;
};

}  // namespace engine
