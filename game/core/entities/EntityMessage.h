#pragma once
// A small integer message from one entity to another; the meaning of a code
// is the receiver's. MessageDispatcher delivers it.

#include <cstdint>

namespace QVR::Core {

class Entity;

struct EntityMessage {
    int message = 0;
    // Clock ms; 0 for an immediate message.
    uint32_t deliveryTime = 0;
    // One argument; pointer-sized, as some codes carry an entity.
    intptr_t extra = 0;
    // Usually the sending entity; not owned, may be null.
    void* sender = nullptr;
    Entity* receiver = nullptr;
};

}  // namespace QVR::Core
