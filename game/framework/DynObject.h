#pragma once
// The class registry: objects made by class name. Each registered class owns one static
// DynClassInfo (`_classInfo`) whose constructor registers it at program load; the first
// registration of a name wins. The registry is never emptied.
//
//   class HomeLayer : public BaseStepLayer { DYN_DECLARE_CLASS(HomeLayer) ... };
//   DYN_DEFINE_CLASS(HomeLayer)                      // in HomeLayer.cpp
//   auto* layer = dynamic_cast<HomeLayer*>(DynObject::createDynObject("HomeLayer"));

#include <functional>
#include <map>
#include <string>

class DynObject;

class DynClassInfo {
public:
    using Creator = DynObject* (*)();
    // Registers itself under `className` (ignored when the name is already taken).
    DynClassInfo(const std::string& className, Creator creator);
    virtual ~DynClassInfo() = default;

    const std::string& getClassName() const { return className_; }
    Creator getCreator() const { return creator_; }

private:
    std::string className_;
    Creator creator_;
};

class DynObject {
public:
    virtual ~DynObject() = default;
    virtual const DynClassInfo* getClassInfo() const { return &_classInfo; }

    static DynObject* createObject() { return nullptr; }   // the base makes nothing
    static void Register(DynClassInfo* info);               // null ignored; first name wins
    // A new object of the named class, or null when unknown or without a creator.
    static DynObject* createDynObject(const std::string& name);
    static const DynClassInfo* findClassInfo(const std::string& name);

    static DynClassInfo _classInfo;

private:
    static std::map<std::string, DynClassInfo*>& registry();
};

// Inside the class body: the static record and the creator over the class's create().
#define DYN_DECLARE_CLASS(ClassName)                                            \
public:                                                                         \
    static DynClassInfo _classInfo;                                             \
    static DynObject* createObject() { return ClassName::create(); }            \
    const DynClassInfo* getClassInfo() const override { return &_classInfo; }   \
                                                                                \
private:

// In the class's .cpp file.
#define DYN_DEFINE_CLASS(ClassName) \
    DynClassInfo ClassName::_classInfo(#ClassName, &ClassName::createObject);
