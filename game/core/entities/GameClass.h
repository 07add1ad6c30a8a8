#pragma once
// Run-time class tests of the game's own class families (entities,
// activities): a class id is the address of the class's static ClassId
// function; IsA(id) answers true for the class's own id and its bases' ids;
// GameCast gives the pointer when the object IsA the target class, else null.
//
// A family root declares by hand:
//     static GameClassId ClassId();
//     virtual const char* GetClassName() const;
//     virtual bool IsA(GameClassId id) const;
// and every derived class puts QVR_GAME_CLASS(Class, Base) first in its body.

namespace QVR::Core {

using GameClassId = const void*;

// The id of a class: the address of a function that exists once per class.
template <class F>
GameClassId MakeGameClassId(F* function) {
    return reinterpret_cast<GameClassId>(function);
}

// Null for null, or when p is not a T.
template <class T, class From>
T* GameCast(From* p) {
    return p && p->IsA(T::ClassId()) ? static_cast<T*>(p) : nullptr;
}
template <class T, class From>
const T* GameCast(const From* p) {
    return p && p->IsA(T::ClassId()) ? static_cast<const T*>(p) : nullptr;
}

}  // namespace QVR::Core

// Class id, class name and IsA of a class derived from Base in one of the
// game's class families. Leaves the access public.
#define QVR_GAME_CLASS(Class, Base)                                                              \
public:                                                                                          \
    static ::QVR::Core::GameClassId ClassId() { return ::QVR::Core::MakeGameClassId(&Class::ClassId); } \
    const char* GetClassName() const override { return #Class; }                                 \
    bool IsA(::QVR::Core::GameClassId id) const override { return id == ClassId() || Base::IsA(id); }
