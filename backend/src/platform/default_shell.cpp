#include "platform/default_shell.h"

#include <cstdlib>
#include <unistd.h>

namespace kestrow {

std::string default_shell()
{
    for (char const* variable : {"KESTROW_SHELL", "SHELL"}) {
        if (char const* value = std::getenv(variable); value && *value)
            return value;
    }
    if (::access("/bin/bash", X_OK) == 0)
        return "/bin/bash";
    return "/bin/sh";
}

} // namespace kestrow
