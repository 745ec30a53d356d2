#include "tools/Cli.h"

namespace Tools {

void RegisterContentCommands(CliContext&) {}

} // namespace Tools
