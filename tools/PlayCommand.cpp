/*
 * Replaces the running process with the game window's executable. Parsing the command line only
 * stores an action; when that action runs, it works out this program's own path, takes the game's
 * path from the same folder and hands the extra arguments to execv. After a successful execv
 * nothing here runs again, so the messages and return codes cover failures alone.
 */
#include "tools/PlayCommand.h"

#include "tools/Cli.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace Tools {

namespace fs = std::filesystem;

fs::path ThisExecutable(const std::string& argv0) {
    std::error_code ec;
    // This Linux link names the running binary whatever argv[0] holds. A failed read sets `ec`
    // instead of throwing, and the search goes on with argv0.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self;
    // A name with a slash was not looked up on PATH, so it is resolved against the current folder.
    if (argv0.find('/') != std::string::npos)
        return fs::absolute(argv0, ec);
    if (argv0.empty())
        return {};
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    std::size_t start = 0;
    // For PATH "/a:/b" the entries are [0,2) and [3,5); then start becomes 6, past the size of 5,
    // and the loop ends.
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / argv0;
        // An empty entry has end == start and is skipped, so the bare name is not tried in the
        // current folder.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

fs::path GameExecutableBeside(const fs::path& self) {
    return self.parent_path() / "crownline-game";
}

int RunPlay(const fs::path& self, const std::vector<std::string>& args, std::ostream& errors) {
    if (self.empty()) {
        errors << "crownline play: cannot tell where crownline lies, so not where crownline-game is\n";
        return 1;
    }
    const fs::path game = GameExecutableBeside(self);
    std::error_code ec;
    if (!fs::is_regular_file(game, ec)) {
        errors << "crownline play: " << game.string()
               << " is missing: build the game window (the crownline-game target) beside crownline\n";
        return 1;
    }
    // argv will point into these strings, so the vector must be complete before the first pointer
    // is taken: growing it later could move them.
    std::vector<std::string> owned{game.string()};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : owned)
        argv.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    // A successful execv drops text still held in this process's stream buffers, so it is written
    // out first.
    errors.flush();
    std::cout.flush();
    ::execv(game.c_str(), argv.data());
    errors << "crownline play: cannot start " << game.string() << ": " << std::strerror(errno) << "\n";
    return 1;
}

void RegisterPlayCommand(CliContext& cli) {
    auto* play = cli.App.add_subcommand(
        "play", "open the game window (crownline-game beside this program) with the arguments given");
    // Everything after `play` is the window's, its --help included.
    play->prefix_command();
    // With no name given, the help flag is removed, and --help stays among the extras.
    play->set_help_flag();
    play->allow_extras();
    play->callback([&cli, play] {
        const std::vector<std::string> args = play->remaining();
        cli.Action = [&cli, args] { return RunPlay(ThisExecutable(cli.Options.Program), args, std::cerr); };
    });
}

} // namespace Tools
