#pragma once
// The pool behind Ref::autorelease(). The frame loop calls drain() once after every
// frame; objects that nobody retained by then are deleted.

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();  // the single pool of the main thread

    void add(Ref* object);        // releases `object` once at the next drain()
    void drain();                 // releases everything added so far (objects added meanwhile wait)
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
