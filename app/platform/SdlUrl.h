#pragma once
// Opening a link (the feedback mail's mailto: link) with the system's handler through SDL.
#include "engine/Log.h"

#include <string>

namespace App {

// Answers whether SDL handed the link to a handler; a failure is logged with SDL's reason.
bool OpenUrlWithSdl(const std::string& url, const Engine::Logger& log);

} // namespace App
