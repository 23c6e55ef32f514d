#pragma once

#include <span>
#include <string>

namespace kestrow {

// The content security policy of every page the shell serves: directives separated by "; ". A page's own
// script sources (hashes and nonces) go after the fixed sources of "script-src"; with none it is the base
// policy.
std::string content_security_policy(std::span<std::string const> page_script_sources = {});

} // namespace kestrow
