/*
 * Sets up the allocator before anything else runs, then hands over to kestrow::run, whose result
 * is the exit code.
 */
#include "platform/allocator_settings.h"
#include "shell/run.h"

int main(int, char** argv)
{
    kestrow::keep_freed_memory_briefly();
    return kestrow::run(argv);
}
