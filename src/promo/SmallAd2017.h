#pragma once
#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/FieldDecl.h"
#include "platform/Image.h"
#include "platform/Ref.h"
#include "platform/Sprite.h"

// The small promo banner: one game of the more-games list, another random one after each
// close of the overlay.
class SmallAd2017 : public Component {
public:
    static inline Ref<SmallAd2017> instance;

    bool canShow = false;
    int currentMoreGameCount = 0;
    Ref<Image> adPic;

    void Awake() override;

    void SetPics(std::shared_ptr<const Sprite> newSprite, const std::string& urlToOpen);
    void GetANewPic();
    void Close();
    void DeTween();
    void OpenUrl(const std::string& url);

    static void Describe(Fields<SmallAd2017>& f);
};
