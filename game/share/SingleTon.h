#pragma once
// One instance of T for the whole run, made on first use (thread-safe) and never destroyed,
// so call-backs arriving late at shutdown still find it. T keeps its constructor private
// and befriends SingleTon<T>.

template <class T>
class SingleTon {
public:
    static T* getInstance() {
        static T* instance = new T();
        return instance;
    }

protected:
    SingleTon() = default;
    ~SingleTon() = default;
};
