#include "tools/Cli.h"

namespace Tools {

void RegisterSaveCommands(CliContext&) {}

} // namespace Tools
