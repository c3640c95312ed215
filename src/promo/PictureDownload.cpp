#include "promo/PictureDownload.h"

#include "platform/ImageDecoder.h"

std::shared_ptr<PictureDownload> PictureDownload::Start(std::string url) {
    auto d = std::make_shared<PictureDownload>();
    d->url = std::move(url);
    if (transport) transport(d);
    else d->Finish(0, {}, "no HTTP client");
    return d;
}

void PictureDownload::Finish(int status, std::string_view body, std::string_view transferError) {
    if (done) return;
    done = true;
    if (!transferError.empty()) {
        failure = "transfer error: " + std::string(transferError);
    } else if (status < 200 || status >= 300) {
        failure = "status " + std::to_string(status);
    } else if (auto decoded = ImageDecoder::Decode(body)) {
        texture = std::move(decoded.texture);
    } else {
        failure = std::string(ImageDecoder::FaultText(decoded.fault));
    }
    if (auto callback = std::move(onDone)) callback();
}
