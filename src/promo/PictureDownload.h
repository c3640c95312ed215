#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/Http.h"
#include "platform/Texture2D.h"

// One HTTP GET of a promo picture, answered at a later frame with either a decoded texture
// or the reason it failed.
class PictureDownload {
public:
    std::string url;
    std::shared_ptr<Texture2D> texture;
    // "status 404", "too large", "not an image", "damaged image", "transfer error: ...".
    std::string failure;
    // Runs once when the download is done.
    std::function<void()> onDone;

    static std::shared_ptr<PictureDownload> Start(std::string url);
    // True once the answer is in; the first such call decodes it.
    bool Done();
    // Classifies an answer; tools use it on answers they fetched themselves.
    void Finish(const HttpResult& result);

private:
    HttpHandle request_;
    bool finished_ = false;
};
