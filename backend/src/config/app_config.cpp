#include "config/app_config.h"

#include "platform/app_dirs.h"

namespace kestrow {

namespace {

    // The release feed's manifest and the key that signs releases belong to whoever publishes them: they are
    // settings of the build. The key is the Base64 text of a two-line minisign public-key file.
    constexpr std::string_view update_endpoint
        = "https://github.com/kestrow/kestrow/releases/latest/download/latest.json";
    // The REST API that the update check reads the latest release from, and the repository that publishes
    // it.
    constexpr std::string_view release_api_origin = "https://api.github.com";
    constexpr std::string_view release_owner = "kestrow";
    constexpr std::string_view release_repository = "kestrow";
    constexpr std::string_view update_public_key = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgQUE5Q"
                                                   "jAzMjFBM0UxNDgyRQpSV1F1U09HaklRT2JxcllONUlZVW"
                                                   "xZem4vNWJDY3lwTjVRcy9SSFNNUmU4VFZvNnNBNzdYK2dJSAo=";

} // namespace

Identity const& app_identity()
{
    static constexpr Identity identity {
        .product_name = "Kestrow",
        .version = "1.0.1",
        .identifier = app_identifier,
    };
    return identity;
}

PackageInfo const& package_info()
{
    static constexpr PackageInfo info {
        .name = "Kestrow",
        .version = "1.0.1",
        .authors = "The Kestrow developers",
        .description = "A desktop workspace for developers who code with command-line AI agents",
        .short_name = "kestrow",
    };
    return info;
}

WindowOptions const& main_window_options()
{
    static constexpr WindowOptions options {
        .label = "main",
        .page = "index.html",
        .title = "Kestrow",
        .size = {1200, 800},
        .min_size = LogicalSize {800, 600},
    };
    return options;
}

ReleaseFeed release_feed()
{
    return {
        .api_origin = std::string(release_api_origin),
        .owner = std::string(release_owner),
        .repository = std::string(release_repository),
    };
}

nlohmann::json plugin_settings()
{
    // The update check hands the updater a manifest served on a loopback http port, hence plain http.
    nlohmann::json updater;
    updater["dangerousInsecureTransportProtocol"] = true;
    updater["endpoints"] = nlohmann::json::array({update_endpoint});
    updater["pubkey"] = update_public_key;
    return {{"updater", std::move(updater)}};
}

} // namespace kestrow
