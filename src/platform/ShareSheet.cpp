/*
 * Holds at most one share request: Open stores and logs it before giving up focus, and Dismiss
 * clears it so that another can open.
 */
#include "platform/ShareSheet.h"

#include "platform/AppFocus.h"
#include "platform/Log.h"

bool ShareSheet::Open(const ShareRequest& request) {
    if (IsOpen()) return false;
    // Refused before anything is stored or counted, so the caller can retry without the picture.
    if (!request.picture.empty() && !picturesSupported) {
        Log("Share sheet: cannot attach the picture " + request.picture);
        return false;
    }
    current_ = request;
    ++openedCount;
    std::string line = "Share sheet: \"" + request.subject + "\" \"" + request.text + "\"";
    if (!request.picture.empty()) line += " picture " + request.picture;
    if (!request.targetApp.empty()) line += " to " + request.targetApp;
    Log(line);
    AppFocus::Leave(AppFocus::Away::ShareSheet);
    return true;
}

void ShareSheet::Dismiss() { current_.reset(); }
