#pragma once
// Opening a link (the feedback mail's mailto: link) with the system's handler through SDL.
#include "engine/Log.h"

#include <string>

namespace App {

// Answers whether SDL could hand the link on (the handler then runs on its own, so what it does
// with the link is not seen here); a failure is logged with SDL's reason.
bool OpenUrlWithSdl(const std::string& url, const Engine::Logger& log);

} // namespace App
