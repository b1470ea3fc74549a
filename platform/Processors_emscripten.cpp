#include "Processors.h"

// The page's list module is built without threads: WebAssembly threads need
// memory shared between workers, which a browser gives only to a page
// served with cross-origin isolation headers, never to one opened from
// disk. The batch then computes on the thread that calls it, itself a worker
// of the page.
unsigned usableProcessors()
{
    return 1;
}
