#pragma once
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Ref.h"
#include "platform/Texture2D.h"

// One game of the XML more-games list.
class MoreGameClass {
public:
    std::string marketUrl;
    std::string gameId;
    std::string comId;
    std::string appExtraImageName;
    // The downloaded image; empty when the download failed.
    std::shared_ptr<Texture2D> texture;
    Ref<Button> button;
};
