// WebKit's own allocator in the GUI process now and then holds the GUI thread a tenth of a second
// or more while it gives memory back under its heap lock; the system allocator has no such pauses.
// WebKit reads "Malloc" once, from a constructor of its own library, before main() runs. This
// library's constructor sets it first: the HTML view's library lists it after WebKit among what
// it loads, and the loader then runs its constructor before WebKit's. The web processes keep
// WebKit's allocator: the variable goes again once the web context is made (AfxGetWebContext).
#include "EngineAllocator.h"

#include <cstdlib>

namespace
{
bool s_bChosen = false;

__attribute__((constructor)) void ChooseEngineAllocator()
{
    // A choice made in the environment stays as it is.
    if (getenv("Malloc"))
        return;
    s_bChosen = setenv("Malloc", "1", 1) == 0;
}
}  // namespace

bool ParvelEngineAllocatorChosen()
{
    return s_bChosen;
}
