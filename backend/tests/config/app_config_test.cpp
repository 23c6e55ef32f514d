/*
 * Pins the values compiled into the application and the rules for reading updater settings.
 * Identity, main window, icon size and content policy are compared with literals, so a deliberate
 * change to one of them has to be made here too. The updater tests start from the compiled-in
 * settings, first showing that they are accepted and then altering copies of them. A refusal
 * therefore comes from the altered part, as long as the first of these tests passes.
 */
#include "assets/content_policy.h"
#include "base/base64.h"
#include "config/app_config.h"
#include "config/app_context.h"
#include "config/updater_settings.h"

#include <gtest/gtest.h>

namespace kestrow {
namespace {

    TEST(AppConfig, HoldsTheIdentityAndTheMainWindow)
    {
        EXPECT_EQ(app_identity().product_name, "Kestrow");
        EXPECT_EQ(app_identity().version, "1.0.1");
        EXPECT_EQ(app_identity().identifier, "com.kestrow.app");
        EXPECT_EQ(package_info().version, "1.0.1");
        EXPECT_EQ(package_info().short_name, "kestrow");

        auto const& main = main_window_options();
        EXPECT_EQ(main.label, "main");
        EXPECT_EQ(main.page, "index.html");
        EXPECT_EQ(main.title, "Kestrow");
        EXPECT_EQ(main.size.width, 1200);
        EXPECT_EQ(main.size.height, 800);
        // The size is optional, so the test has to stop here if it is missing, before the two
        // reads through it.
        ASSERT_TRUE(main.min_size);
        EXPECT_EQ(main.min_size->width, 800);
        EXPECT_EQ(main.min_size->height, 600);
        EXPECT_FALSE(main.position);
        EXPECT_TRUE(main.resizable && main.decorations && main.visible && main.focused && main.focusable);
        EXPECT_FALSE(main.transparent || main.always_on_top || main.skip_taskbar);
    }

    TEST(AppConfig, DefaultWindowIconIs32By32Rgba)
    {
        // 32 x 32 pixels of four bytes each are 4096 bytes.
        EXPECT_EQ(default_window_icon_rgba().size(), 4096u);
    }

    TEST(ContentPolicy, ListsTheDirectivesWithoutACdn)
    {
        // The whole text is compared, so the order of the directives and the spacing between them
        // count as well.
        EXPECT_EQ(content_security_policy(),
            "default-src 'self' blob: data:; script-src 'self' 'unsafe-inline' 'unsafe-eval'; "
            "style-src 'self' 'unsafe-inline'; font-src 'self' data:; img-src 'self' blob: data:; "
            "worker-src 'self' blob: data:; child-src 'self' blob: data:; "
            "connect-src 'self' http://localhost:* ws://localhost:*");
    }

    TEST(ContentPolicy, AddsAPagesSourcesToScriptsOnly)
    {
        std::vector<std::string> scripts {"'sha256-a'", "'nonce-b'"};
        auto policy = content_security_policy(scripts);
        // The match runs from the start of script-src into font-src. It shows that the page's
        // sources come last in script-src, in the order given, and that style-src between them
        // gains nothing.
        EXPECT_NE(
            policy.find("script-src 'self' 'unsafe-inline' 'unsafe-eval' 'sha256-a' 'nonce-b'; style-src "
                        "'self' 'unsafe-inline'; font-src"),
            std::string::npos)
            << policy;
    }

    TEST(UpdaterSettings, AcceptsTheCompiledInSettings)
    {
        auto settings = read_updater_settings(plugin_settings());
        ASSERT_TRUE(settings) << settings.error();
        // The compiled-in flag allows plain http, although the one endpoint uses https.
        EXPECT_TRUE(settings->insecure_transport);
        ASSERT_EQ(settings->endpoints.size(), 1u);
        EXPECT_TRUE(settings->endpoints[0].starts_with("https://"));
        EXPECT_TRUE(settings->endpoints[0].ends_with("/kestrow/releases/latest/download/latest.json"));
        EXPECT_EQ(settings->pubkey.size(), 152u);
    }

    TEST(UpdaterSettings, RefusesBrokenSettings)
    {
        auto const good = plugin_settings()["updater"];
        // Copies the good section and changes one key, so each case built with it breaks a single
        // thing. A discarded value stands for removing the key.
        auto with = [&](char const* key, nlohmann::json value) {
            auto section = good;
            if (value.is_discarded())
                section.erase(key);
            else
                section[key] = std::move(value);
            return nlohmann::json {{"updater", section}};
        };
        // The public key setting is the base64 of a key file's text. Encoding the bad files here
        // gets them past the base64 check, so that what is refused is their content.
        auto key_file = [](std::string_view text) {
            return base64_encode({reinterpret_cast<unsigned char const*>(text.data()), text.size()});
        };
        // Serves as the mark for removal because no setting can hold it; null would be an ordinary
        // JSON value.
        auto const discarded = nlohmann::json(nlohmann::json::value_t::discarded);
        struct Case {
            char const* name;
            nlohmann::json settings;
        };
        // A braced value such as {7} becomes a one-element array, so the endpoint cases reach the
        // check of the element and not the one for an array.
        Case const cases[] = {
            {"no updater section", nlohmann::json::object()},
            {"section not an object", {{"updater", 3}}},
            {"no endpoints", with("endpoints", discarded)},
            {"empty endpoints", with("endpoints", nlohmann::json::array())},
            {"endpoint not a string", with("endpoints", {7})},
            {"relative endpoint", with("endpoints", {"releases/latest.json"})},
            {"endpoint without host", with("endpoints", {"https:///latest.json"})},
            {"ftp endpoint", with("endpoints", {"ftp://example.com/latest.json"})},
            {"flag not a boolean", with("dangerousInsecureTransportProtocol", "yes")},
            {"no pubkey", with("pubkey", discarded)},
            {"pubkey not base64", with("pubkey", "not base64!")},
            {"pubkey not a key file", with("pubkey", key_file("hello\nworld\n"))},
            {"pubkey with a short key", with("pubkey", key_file("untrusted comment: x\nRWQ=\n"))},
        };
        for (auto const& [name, settings] : cases) {
            auto read = read_updater_settings(settings);
            EXPECT_FALSE(read) << name;
            // The error may be read only when there is one; a wrongly accepted case has already
            // been reported above.
            if (!read) {
                EXPECT_TRUE(read.error().starts_with("invalid updater settings: ")) << read.error();
            }
        }

        // The same plain http endpoint is refused with the flag off and accepted with it on, so
        // the flag alone decides.
        auto secure_only = with("dangerousInsecureTransportProtocol", false);
        secure_only["updater"]["endpoints"] = {"http://127.0.0.1:4000/latest.json"};
        EXPECT_FALSE(read_updater_settings(secure_only));
        secure_only["updater"]["dangerousInsecureTransportProtocol"] = true;
        EXPECT_TRUE(read_updater_settings(secure_only));
    }

} // namespace
} // namespace kestrow
