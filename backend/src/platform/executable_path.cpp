/*
 * Asks Linux's /proc for the running program's path, reporting failure without throwing.
 */
#include "platform/executable_path.h"

namespace kestrow {

std::filesystem::path running_executable_path()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : path;
}

} // namespace kestrow
