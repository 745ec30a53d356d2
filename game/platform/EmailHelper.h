#pragma once
// EmailHelper: the feedback mail. It opens the device's mail handler on the link
// "mailto:{0}?subject={1}&body={2}", subject and body URL-escaped (spaces as "%20"), through the
// device. The short form writes to the feedback address of the device settings.
#include "engine/Log.h"
#include "game/platform/Device.h"

#include <string>
#include <string_view>

namespace Game::Platform {

// Every byte but ASCII letters, digits and "-_.~" as "%XX" (upper-case hexadecimal), a space as "%20".
std::string EscapeURL(std::string_view text);
// Local part of letters, digits and "._+-", one "@", a domain of letters, digits, "-" and inner dots:
// nothing that could end the address or add a field to the link.
bool IsPlainMailAddress(std::string_view address);
std::string MailtoLink(std::string_view email, std::string_view subject, std::string_view body);

class EmailHelper {
public:
    EmailHelper(IDevice& device, std::string feedbackAddress, const Engine::Logger& log)
        : _device(device), _feedbackAddress(std::move(feedbackAddress)), _log(log) {}

    const std::string& FeedbackAddress() const { return _feedbackAddress; }

    // Answers whether a mail handler took the link; an address that is not plain opens nothing.
    bool SendMailExternal(std::string_view email, std::string_view subject, std::string_view body);
    bool SendMailExternal(std::string_view subject, std::string_view body) {
        return SendMailExternal(_feedbackAddress, subject, body);
    }

private:
    IDevice& _device;
    std::string _feedbackAddress;
    const Engine::Logger& _log;
};

} // namespace Game::Platform
