// project_file_snapshot on a generated repository of about 20,000 files, beside find over the same tree with
// the same folders pruned, printing the same three fields per file.

#include "generated_repo.h"
#include "harness.h"

int main()
{
    using namespace kestrow::bench;
    GeneratedRepo repo;
    auto root = repo.root();
    std::vector<std::string> find {"find", ".", "(", "-type", "d", "("};
    for (auto name : {"node_modules", ".git", "dist", "build", ".next", "out", "target", ".turbo"}) {
        if (find.back() != "(")
            find.push_back("-o");
        find.insert(find.end(), {"-name", name});
    }
    find.insert(find.end(),
        {")", "-prune", ")", "-o", "(", "-type", "f", "!", "-name", ".DS_Store", "-printf", "%P %s %T@\\n",
            ")"});

    auto app = median_time(15, [&] {
        answer_command("project_file_snapshot", {{"rootPath", root.string()}});
    });
    auto bound = median_time(15, [&] { run_tool(find, root); });
    report("project_file_snapshot, 20,000 files", app, "find -printf '%P %s %T@'", bound);
}
