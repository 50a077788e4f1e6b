// Which allocator WebKit runs on in this process (see EngineAllocator.cpp).
#pragma once

// True when this process chose the system allocator for WebKit before WebKit started.
extern "C" bool ParvelEngineAllocatorChosen();
