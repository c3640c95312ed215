#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Texture2D.h"

// One HTTP GET of a promo picture. It is done at a later frame, with either a decoded
// texture or the reason it failed.
class PictureDownload {
public:
    std::string url;
    bool done = false;
    std::shared_ptr<Texture2D> texture;
    // "status 404", "too large", "not an image", "damaged image", "transfer error: ...".
    std::string failure;
    // Runs once when the download is done.
    std::function<void()> onDone;

    static std::shared_ptr<PictureDownload> Start(std::string url);
    // The answer as the HTTP client reports it; status 0 with a message is a transfer error.
    void Finish(int status, std::string_view body, std::string_view transferError);

    // Hands the request to the HTTP client; without one every download fails.
    static inline std::function<void(std::shared_ptr<PictureDownload>)> transport;
};
