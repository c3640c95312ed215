#pragma once
#include <memory>
#include <string>

#include "platform/Button.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

// One promoted game of the catalogue at run time.
class JMoreGameClass {
public:
    std::string marketUrl;          // opened when the game is tapped
    std::string gameId;             // first part of every image file name
    std::string comId;
    std::string appExtraImageName;  // suffix of the list image name
    std::shared_ptr<const Sprite> texture;
    Ref<Button> button;
    std::string url;
};
