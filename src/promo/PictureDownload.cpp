/*
 * Turns one HTTP answer into a texture or a failure text. A started request is not decoded until
 * its owner polls Done, which passes the answer to Finish.
 */
#include "promo/PictureDownload.h"

#include "platform/ImageDecoder.h"

std::shared_ptr<PictureDownload> PictureDownload::Start(std::string url) {
    auto d = std::make_shared<PictureDownload>();
    d->url = std::move(url);
    d->request_ = Http::Get(d->url, Http::kImageCap);
    return d;
}

bool PictureDownload::Done() {
    if (finished_) return true;
    if (!request_ || !request_->done) return false;
    // Keeps the answer alive while Finish reads it.
    const HttpHandle answered = std::move(request_);
    Finish(answered->result);
    return true;
}

void PictureDownload::Finish(const HttpResult& result) {
    if (finished_) return;
    // Set before the callback runs, so a callback that asks Done gets true and the answer is not
    // handled twice.
    finished_ = true;
    if (!result.ok) {
        // The client's own words for an answer over the cap.
        if (result.error.rfind("answer larger than", 0) == 0) failure = "too large";
        else if (result.status >= 400) failure = "status " + std::to_string(result.status);
        else failure = "transfer error: " + result.error;
    } else if (auto decoded = ImageDecoder::Decode(result.body)) {
        texture = std::move(decoded.texture);
    } else {
        failure = std::string(ImageDecoder::FaultText(decoded.fault));
    }
    if (auto callback = std::move(onDone)) callback();
}
