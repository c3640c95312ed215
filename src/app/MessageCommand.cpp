/*
 * Hands one text to the messaging inbox in the service data folder; a refusal goes to `err` with
 * exit code 2, success prints the inbox path to `out`.
 */
#include "app/MessageCommand.h"

#include <ostream>

#include "platform/Messaging.h"
#include "platform/ServiceData.h"

int SendMessage(const std::string& text, const std::string& from, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Messaging::Send(ServiceData::Folder(), text, from, error)) {
        err << "zelvo: message send: " << error << "\n";
        return 2;
    }
    out << "message from " << from << " waiting in " << (ServiceData::Folder() / Messaging::kInboxName).string()
        << "\n";
    return 0;
}
