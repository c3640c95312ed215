#pragma once
#include <optional>
#include <string>

// The system share sheet stand-in. Open() puts the sheet over the game with what is to be
// shared and takes focus away, as the other app would on a phone; the player's return
// (AppFocus::Return: the panel's close button, the autopilot) closes it and gives focus back.
// The client draws it with a copy-to-clipboard button; headless runs log it.
//   ShareRequest r{"Zelvo Pursuit", link, "icon", ""};   // subject, text, picture, target app
//   if (!ShareSheet::Open(r)) { r.picture.clear(); ShareSheet::Open(r); }
struct ShareRequest {
    std::string subject;
    std::string text;
    // Name of the picture to attach; empty for none.
    std::string picture;
    // The app the share goes to (a package name); empty lets the player pick in the sheet.
    std::string targetApp;
};

class ShareSheet {
public:
    // False, and nothing opens, when a sheet is already up or the device cannot attach
    // the picture.
    static bool Open(const ShareRequest& request);
    static bool IsOpen() { return current_.has_value(); }
    // The request on screen; only while IsOpen().
    static const ShareRequest& Current() { return *current_; }
    // Takes the sheet down without touching focus; AppFocus::Return calls it.
    static void Dismiss();

    // Device setting: whether shares may carry a picture.
    static inline bool picturesSupported = true;
    // Sheets opened since the process started.
    static inline int openedCount = 0;

private:
    static inline std::optional<ShareRequest> current_;
};
