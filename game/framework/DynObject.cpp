/*
 * Maps class names to creator functions. Constructing a static DynClassInfo enters it in the map,
 * and createDynObject later looks the name up and calls the stored creator.
 */
#include "game/framework/DynObject.h"

DynClassInfo::DynClassInfo(const std::string& className, Creator creator)
    : className_(className), creator_(creator) {
    DynObject::Register(this);
}

std::map<std::string, DynClassInfo*>& DynObject::registry() {
    // Made on first registration, whichever static initialiser comes first.
    static auto* classes = new std::map<std::string, DynClassInfo*>();
    return *classes;
}

// The base class registers too, but its creator returns null, so asking for "DynObject" by name
// yields null.
DynClassInfo DynObject::_classInfo("DynObject", &DynObject::createObject);

void DynObject::Register(DynClassInfo* info) {
    if (!info) return;
    // The map stores the pointer, not a copy, so a record must live as long as lookups can happen;
    // static records do.
    registry().emplace(info->getClassName(), info);  // keeps an existing entry
}

const DynClassInfo* DynObject::findClassInfo(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : it->second;
}

DynObject* DynObject::createDynObject(const std::string& name) {
    const DynClassInfo* info = findClassInfo(name);
    if (!info || !info->getCreator()) return nullptr;
    return info->getCreator()();
}
