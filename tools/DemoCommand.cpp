#include "tools/Cli.h"

#include <cstdio>

namespace Tools {

void RegisterDemoCommand(CliContext& cli) {
    auto* demo = cli.App.add_subcommand("demo", "load the content, fight one wave headless and tell the story");
    demo->callback([&cli] {
        cli.Action = [] {
            std::printf("Crownline demo: nothing to show yet\n");
            return 0;
        };
    });
}

} // namespace Tools
