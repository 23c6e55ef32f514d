#include "assets/content_policy.h"

#include <array>
#include <string_view>

namespace kestrow {

namespace {

    enum class PageSources {
        None,
        Script,
    };

    struct Directive {
        std::string_view text;
        PageSources page_sources;
    };

    // No public CDN is admitted: the pages load nothing from one, and admitting one would let injected script
    // pull code into a page that can type into shells. The loopback sources serve local development tools.
    constexpr std::array<Directive, 8> directives {{
        {"default-src 'self' blob: data:", PageSources::None},
        {"script-src 'self' 'unsafe-inline' 'unsafe-eval'", PageSources::Script},
        // A nonce or hash here would switch 'unsafe-inline' off, and with it every style attribute the code
        // editor writes into its lines: the page's styles are admitted by 'unsafe-inline' alone.
        {"style-src 'self' 'unsafe-inline'", PageSources::None},
        {"font-src 'self' data:", PageSources::None},
        {"img-src 'self' blob: data:", PageSources::None},
        {"worker-src 'self' blob: data:", PageSources::None},
        {"child-src 'self' blob: data:", PageSources::None},
        {"connect-src 'self' http://localhost:* ws://localhost:*", PageSources::None},
    }};

} // namespace

std::string content_security_policy(std::span<std::string const> page_script_sources)
{
    std::string policy;
    for (auto const& directive : directives) {
        if (!policy.empty())
            policy += "; ";
        policy += directive.text;
        auto extra = directive.page_sources == PageSources::Script ? page_script_sources
                                                                   : std::span<std::string const> {};
        for (auto const& source : extra) {
            policy += ' ';
            policy += source;
        }
    }
    return policy;
}

} // namespace kestrow
