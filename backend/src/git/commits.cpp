/*
 * Reads commit history by running git log with a fixed record format and turning its output into
 * CommitInfo values, which can be serialised as a JSON tree or directly as text. git_lens_commits
 * opens the repository, builds the arguments and passes the output to collect_commits, which
 * splits it into records and parses them one by one. The format string, the field count given to
 * split_records and the order of names in parse_commit_record describe the same layout, so they
 * have to change together.
 */
#include "git/commits.h"

#include "base/json_text.h"
#include "base/text.h"
#include "git/git_runner.h"
#include "git/record_fields.h"
#include "git/repository.h"

#include <algorithm>

namespace kestrow {

namespace {

    constexpr std::uint32_t default_limit = 120;
    constexpr std::uint32_t max_limit = 500;

    // Every field ended by a NUL and every record by a line feed (split_records): a subject or a name may
    // hold any other character.
    constexpr std::string_view log_format = "--pretty=tformat:%H%x00%P%x00%an%x00%ae%x00%cr%x00%s%x00%D%x00";

    // A full commit hash: 40 hexadecimal digits, or 64 in a repository that uses SHA-256.
    bool is_commit_hash(std::string_view text)
    {
        // Lower case only, as git prints its hashes; an abbreviated hash or one with capitals
        // fails.
        return (text.size() == 40 || text.size() == 64)
            && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
    }

    std::optional<CommitInfo> parse_commit_record(std::array<std::string_view, 7> const& fields)
    {
        // The names bind by position, in the order of the placeholders in log_format. The fields
        // are views into git's output, so what is kept below is copied into strings that outlive
        // it.
        auto [hash, parents, author_name, author_email, relative_time, subject, decorations] = fields;
        if (!is_commit_hash(hash))
            return std::nullopt;
        auto parent_hashes = split_at_blanks(parents);
        return CommitInfo {
            .hash = std::string(hash),
            // Hashes are hexadecimal, so 7 bytes are 7 characters.
            .short_hash = std::string(hash.substr(0, 7)),
            .parents = std::vector<std::string>(parent_hashes.begin(), parent_hashes.end()),
            .author_name = std::string(author_name),
            .author_email = std::string(author_email),
            .relative_time = std::string(relative_time),
            .subject = std::string(subject),
            .refs = parse_decorations(decorations),
        };
    }

} // namespace

void to_json(nlohmann::ordered_json& json, CommitInfo const& commit)
{
    json = nlohmann::ordered_json::object();
    json["hash"] = commit.hash;
    json["shortHash"] = commit.short_hash;
    json["parents"] = commit.parents;
    json["authorName"] = commit.author_name;
    json["authorEmail"] = commit.author_email;
    json["relativeTime"] = commit.relative_time;
    json["subject"] = commit.subject;
    json["refs"] = commit.refs;
}

// Keys are written by hand, each after the first with its leading comma, so a member added or
// renamed here needs the same change in to_json.
void write_json(std::string& out, CommitInfo const& commit)
{
    out += R"({"hash":)";
    append_json_string(out, commit.hash);
    out += R"(,"shortHash":)";
    append_json_string(out, commit.short_hash);
    out += R"(,"parents":)";
    append_json_array(out, commit.parents, append_json_string);
    out += R"(,"authorName":)";
    append_json_string(out, commit.author_name);
    out += R"(,"authorEmail":)";
    append_json_string(out, commit.author_email);
    out += R"(,"relativeTime":)";
    append_json_string(out, commit.relative_time);
    out += R"(,"subject":)";
    append_json_string(out, commit.subject);
    out += R"(,"refs":)";
    append_json_array(out, commit.refs, append_json_string);
    out += '}';
}

std::vector<std::string> parse_decorations(std::string_view text)
{
    std::vector<std::string> refs;
    while (true) {
        // "HEAD -> main, tag: v1" is cut at the comma into "HEAD -> main" and " tag: v1", whose
        // blank is then trimmed. Without a comma, end is npos and the piece is all the remaining
        // text, so empty input gives one empty piece and no refs.
        auto end = text.find(',');
        auto piece = trim_whitespace(text.substr(0, end));
        if (!piece.empty() && piece != "HEAD")
            refs.push_back(short_ref_name(piece));
        // Tested after the piece is stored, so the last one is kept, and before the cut: npos + 1
        // wraps to 0, which would remove nothing and loop forever.
        if (end == std::string_view::npos)
            return refs;
        text.remove_prefix(end + 1);
    }
}

std::vector<CommitInfo> collect_commits(std::string_view output)
{
    std::vector<CommitInfo> commits;
    for (auto const& fields : split_records<7>(output)) {
        if (auto commit = parse_commit_record(fields))
            commits.push_back(std::move(*commit));
    }
    return commits;
}

std::expected<std::vector<CommitInfo>, std::string> git_lens_commits(
    std::string root_path, bool all_branches, std::optional<std::uint32_t> limit)
{
    auto repository = open_project_repository(root_path);
    if (!repository)
        return std::unexpected(std::move(repository.error()));
    // No limit gives 120, 0 becomes 1 and 2000 becomes 500.
    auto count = std::clamp(limit.value_or(default_limit), std::uint32_t {1}, max_limit);

    GitArgs args {"log"};
    if (all_branches)
        args.emplace_back("--all");
    // Without these the user's log.showSignature would put signature checks into the records, log.decorate
    // full ref names into the decorations, and i18n.logOutputEncoding another encoding into the text.
    args.insert(args.end(),
        {"--topo-order", "--date=relative", "--no-show-signature", "--decorate=short", "--encoding=UTF-8",
            std::string(log_format), "-n", std::to_string(count)});
    auto output = git_stdout_or_error(repository->root, args, "Failed to read commit history");
    if (!output)
        return std::unexpected(std::move(output.error()));
    return collect_commits(*output);
}

} // namespace kestrow
